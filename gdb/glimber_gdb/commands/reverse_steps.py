# SPDX-License-Identifier: MIT
"""Going back by COBOL statement in a recording: glimber-reverse-next,
glimber-reverse-step, glimber-reverse-finish and glimber-last-change.

Each is one reverse-continue with internal breakpoints at the statement
starts of the frame's program, as the forward steps are one continue: going
back, a statement's start is reached with the memory of the moment before it
ran, and each breakpoint's stop() decides from that moment's PERFORM depth
(or the item's bytes) whether this is the stop."""

import gdb

from glimber_gdb.commands import record, steps, stop_plan
from glimber_gdb.commands.name_completion import data_name_completions
from glimber_gdb.inferior import item_storage, perform_stack
from glimber_gdb.session.guard import guarded, quiet

LAST_CHANGE_USAGE = "glimber-last-change: usage: glimber-last-change NAME [OF RECORD]..."


def _run_back(step, count, make_plan):
    """The steps, and where the program is shown when the recording's start
    (or end) stopped them, which GDB tells of without the frame."""
    stops = []
    gdb.events.stop.connect(stops.append)
    try:
        reached = step.run(count, make_plan, "reverse-continue")
    finally:
        gdb.events.stop.disconnect(stops.append)
    if not reached and stops and not isinstance(stops[-1], (gdb.BreakpointEvent, gdb.SignalEvent)) \
            and gdb.selected_inferior().pid and not steps._front_end():
        steps._print_frame(True)
    return reached


def _back_plan(frame, test):
    """Every statement start of the frame's program but those of the line it
    is on (a loop on one line is one stop, as going forward)."""
    code = stop_plan.code_of(frame)
    if code is None:
        raise gdb.GdbError("glimber: the program's code cannot be read")
    start = steps._start_line(frame)
    plan = stop_plan.Plan()
    for address in code.all_starts():
        if start is None or code.line(address) != start:
            plan.add(address, test)
    return plan


class _ReverseCommand(gdb.Command):
    _name = None

    def __init__(self, auto_display):
        super().__init__(self._name, gdb.COMMAND_RUNNING)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        count = steps._count(self._name, argument) if self._counted else self._no_argument(argument)
        record.recording(self._name)
        step = steps.CobolStep(self._name, self.auto_display)
        steps._program_frame(self._name)
        _run_back(step, count, self._plan)

    _counted = True

    def _no_argument(self, argument):
        if argument.strip():
            raise gdb.GdbError("%s: usage: %s" % (self._name, self._name))
        return 1


class GlimberReverseNextCommand(_ReverseCommand):
    """Go back to the previous COBOL statement at this PERFORM level.
Usage: glimber-reverse-next [N]
In a recording (glimber-record), goes back over a PERFORM as glimber-next
goes forward over it: the paragraphs it ran are gone back through with no
stop. It stops before the statement ran: its values are those of then. A
breakpoint met on the way stops it, and so does the start of the recording.
With N, does it N times."""

    _name = "glimber-reverse-next"

    def _plan(self):
        frame = steps._program_frame(self._name)
        return _back_plan(frame, stop_plan.at_level(frame, stop_plan.depth_of(frame)))


class GlimberReverseStepCommand(_ReverseCommand):
    """Go back to the previous COBOL statement of this program, wherever it is.
Usage: glimber-reverse-step [N]
In a recording (glimber-record), goes back into a PERFORMed paragraph: the
statement it stops at is the one the program ran last before this one. It
stops before the statement ran: its values are those of then. A breakpoint
met on the way stops it, and so does the start of the recording. With N,
does it N times."""

    _name = "glimber-reverse-step"

    def _plan(self):
        frame = steps._program_frame(self._name)
        return _back_plan(frame, stop_plan.in_frame(frame))


class GlimberReverseFinishCommand(_ReverseCommand):
    """Go back to the PERFORM statement that ran the current paragraph.
Usage: glimber-reverse-finish
In a recording (glimber-record), stops at the PERFORM, before it ran."""

    _name = "glimber-reverse-finish"
    _counted = False

    def _plan(self):
        frame = steps._program_frame(self._name)
        depth = perform_stack.innermost(frame)
        if not perform_stack.in_perform(frame, depth):
            raise gdb.GdbError("glimber-reverse-finish: the program is in no PERFORM here")
        return _back_plan(frame, stop_plan.at_level(frame, int(depth - 1)))


class GlimberLastChangeCommand(gdb.Command):
    """Go back to the statement that last changed a COBOL data item.
Usage: glimber-last-change NAME [OF RECORD]... [(SUBSCRIPTS)] [(START:[LENGTH])]
In a recording (glimber-record), goes back to the start of the last
statement of this program after which the item's bytes were what they are
now, and shows the value before it and after it. A change made in another
program (a CALL) shows at the CALL. When the item did not change in the
recording, it goes back to its start and says so."""

    _name = "glimber-last-change"

    def __init__(self, auto_display):
        super().__init__(self._name, gdb.COMMAND_RUNNING)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        if not argument.strip():
            raise gdb.GdbError(LAST_CHANGE_USAGE)
        record.recording(self._name)
        located = item_storage.locate(argument, LAST_CHANGE_USAGE)
        inferior = gdb.selected_inferior()
        now = bytes(inferior.read_memory(located.address, located.size))
        after = item_storage.shown(located)
        frame = steps._program_frame(self._name, located.frame)

        def changed():
            return bytes(inferior.read_memory(located.address, located.size)) != now

        plan = stop_plan.Plan()
        code = stop_plan.code_of(frame)
        if code is None:
            raise gdb.GdbError("glimber: the program's code cannot be read")
        for address in code.all_starts():
            plan.add(address, changed)
        step = steps.CobolStep(self._name, self.auto_display)
        if _run_back(step, 1, lambda: plan):
            gdb.write("%s = %s before this statement, %s after it\n" % (
                located.text, item_storage.shown(located), after))
        elif not changed():
            gdb.write("%s did not change in the recording: %s\n" % (located.text, after))

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


def register(auto_display):
    GlimberReverseNextCommand(auto_display)
    GlimberReverseStepCommand(auto_display)
    GlimberReverseFinishCommand(auto_display)
    GlimberLastChangeCommand(auto_display)
