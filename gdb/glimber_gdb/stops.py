# SPDX-License-Identifier: MIT
"""What happens when the program stops: with `set glimber auto on`, the data
items near a COBOL line are shown, marked (was OLD) where they changed since
the previous stop on a COBOL line."""

import gdb

from glimber_gdb import GlimberError, frames, printable, settings
from glimber_gdb.frame_report import frame_report
from glimber_gdb.guard import internal_error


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

    @property
    def enabled(self):
        return bool(settings.auto.value)

    @property
    def range(self):
        return settings.range_.value

    def connect(self):
        if not self.connected:
            gdb.events.stop.connect(self.on_stop)
            self.connected = True

    def disconnect(self):
        if self.connected:
            gdb.events.stop.disconnect(self.on_stop)
            self.connected = False

    def remember(self, seen):
        """Values shown at this stop, by glimber-auto or glimber."""
        if self.shown_at != self.cobol_stops:
            self.shown_at, self.shown = self.cobol_stops, {}
        self.shown.update(seen)

    def previous(self):
        """The values shown at the stop before this one, if it was on a COBOL line."""
        return self.shown if self.shown_at == self.cobol_stops - 1 else {}

    def on_stop(self, event):
        # An exception here would reach gdb as a traceback at every stop, and
        # this runs at every stop of every session, COBOL or not: while off,
        # it stays silent whatever happens.
        if getattr(self, "held", False):
            return
        try:
            frame, sal = frames.selected()
            # In libcob, the C library or generated C: nothing of the program to show.
            if sal.symtab is None or not frames.in_cobol(frame, sal):
                return
            self.cobol_stops += 1
        except (Exception, KeyboardInterrupt):
            return
        if not self.enabled:
            return
        try:
            lines, seen, message = frame_report(frame, sal, self.range, self.previous())
        except frames.NotCobol:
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
        write_lines(lines + ([message] if message else []))


def write_lines(lines):
    if lines:
        gdb.write(printable("\n".join(lines) + "\n"))
