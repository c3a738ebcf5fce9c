# SPDX-License-Identifier: MIT
"""glimber-auto's display at each stop: with `set glimber auto on`, the data
items near a COBOL line are shown, marked (was OLD) where they changed since
the previous stop on a COBOL line."""

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.inferior import frame_program, statement
from glimber_gdb.rw import tool
from glimber_gdb.session import events, settings
from glimber_gdb.inferior.items_near import frame_report
from glimber_gdb.session.guard import internal_error
from glimber_gdb.session.output_options import write_lines


class AutoDisplay:
    """The stop handler and what it remembers of the values shown.

    Kept on the gdb module so that sourcing the extension again carries it
    over; its attribute names are those older versions had."""

    def __init__(self):
        self.connected = False
        # Stops on a COBOL line are counted even while off, so that what
        # "glimber" showed just before "glimber-auto on" counts as the previous stop's.
        self.cobol_stops = 0
        self.shown_at = None
        self.shown = {}
        # While a glimber stepping command runs the program through generated
        # C, its own stops are not the user's: it shows its final stop itself.
        self.held = False
        # The run the values shown belong to: (inferior number, process id).
        self.shown_run = None
        # Set when the tool did not answer at a stop; no stop asks it again
        # until the user does.
        self.tool_stalled = False
        # GDB turns pagination off while it handles a stop; what the user set
        # is read when their command resumes the program (the first resume
        # after a stop: the later ones of a step happen inside the stop).
        self.user_pagination = None
        self.pagination_armed = True
        # (file, line) of the statement of the last stop in one.
        self.last_statement = None
        # What a stop that came while held shows instead (a glimber-catch
        # report), when the stepping command shows its final stop.
        self.deferred = []

    @property
    def enabled(self):
        return bool(settings.auto.value)

    @property
    def range(self):
        return settings.range_.value

    def connect(self):
        if not self.connected:
            events.connect("stop", self.on_stop)
            events.connect("exited", self.on_exited)
            events.connect("cont", self.on_cont)
            self.connected = True

    def disconnect(self):
        if self.connected:
            events.disconnect("stop", self.on_stop)
            events.disconnect("exited", self.on_exited)
            events.disconnect("cont", self.on_cont)
            self.connected = False

    def on_cont(self, event):
        if not self.held:
            self.deferred = []
        if self.pagination_armed:
            try:
                self.user_pagination = bool(gdb.parameter("pagination"))
            except (gdb.error, RuntimeError):
                self.user_pagination = None
            self.pagination_armed = False

    def on_exited(self, event):
        self.shown_at, self.shown, self.shown_run = None, {}, None

    def remember(self, seen):
        """Values shown at this stop, by glimber-auto or glimber."""
        run = current_run()
        if self.shown_at != self.cobol_stops or self.shown_run != run:
            self.shown_at, self.shown, self.shown_run = self.cobol_stops, {}, run
        self.shown.update(seen)

    def previous(self):
        """The values shown at the stop before this one, if it was on a COBOL
        line of the same run of the same inferior."""
        if self.shown_at == self.cobol_stops - 1 and self.shown_run == current_run():
            return self.shown
        return {}

    def ask_again(self):
        """The user asked for the tool: stops may ask it again."""
        self.tool_stalled = False

    def on_stop(self, event):
        # An exception here would reach gdb as a traceback at every stop, and
        # this runs at every stop of every session, COBOL or not: while off,
        # it stays silent whatever happens.
        if getattr(self, "held", False):
            return
        deferred, self.deferred = getattr(self, "deferred", []), []
        if deferred:
            for show in deferred:
                show()
            return
        self.pagination_armed = True
        try:
            frame, sal = frame_program.selected()
            # In libcob or the C library, or in generated C outside any
            # statement: nothing of the program to show.
            if sal.symtab is None:
                return
            at = (sal.symtab.filename, sal.line)
            if not frame_program.in_cobol(frame, sal):
                # Looking for a statement costs a symbol look-up, which no
                # session that is not showing anything should pay at every stop.
                if not self.enabled:
                    return
                # The generated C lines "next" passes through within the
                # statement just shown add nothing; another statement (the
                # caller of a CALL after "finish") is shown.
                statement_sal = statement.statement_sal(frame)
                if statement_sal is None:
                    return
                at = (statement_sal.symtab.filename, statement_sal.line)
                if at == self.last_statement:
                    return
            self.last_statement = at
            self.cobol_stops += 1
        except (Exception, KeyboardInterrupt):
            return
        if not self.enabled or self.tool_stalled:
            return
        try:
            lines, seen, message = frame_report(frame, sal, self.range, self.previous())
        except frame_program.NotCobol:
            return
        except tool.ToolTimeout as error:
            self.tool_stalled = True
            gdb.write(printable('%s; glimber-auto asks it no more at stops: "glimber" or '
                                '"glimber-auto on" asks again\n' % error))
            return
        except KeyboardInterrupt:
            gdb.write("glimber: interrupted\n")
            return
        except Exception as error:
            if not isinstance(error, (gdb.GdbError, GlimberError)):
                error = internal_error("glimber", error)
            gdb.write(printable("%s\n" % error))
            return
        self.remember(seen)
        write_paged(lines + ([message] if message else []), self.user_pagination)


def current_run():
    try:
        inferior = gdb.selected_inferior()
        return inferior.num, inferior.pid
    except (gdb.error, RuntimeError):
        return None


def write_paged(lines, pagination):
    """write_lines with the pager on when the user has it on, as for the
    output of a command; "q" at its prompt ends the output, nothing more."""
    if not pagination or gdb.parameter("pagination"):
        write_lines(lines)
        return
    gdb.execute("set pagination on", to_string=True)
    try:
        write_lines(lines)
    except KeyboardInterrupt:
        pass
    finally:
        gdb.execute("set pagination off", to_string=True)
