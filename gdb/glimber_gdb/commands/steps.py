# SPDX-License-Identifier: MIT
"""Running a COBOL program statement by statement: glimber-step, glimber-next
and glimber-finish, and GDB's own next, step and finish in a COBOL frame.

A step is one resume of the program: internal breakpoints go where it may
stop (stop_plan reads them from the machine code: the statements it can reach
next, and the places it returns to), each of them deciding in its stop()
whether this is the stop (the frame, the PERFORM depth); the others return
False, which costs a breakpoint hit and is reported to no one. A PERFORM is a
jump in the generated C, not a call: stepping over one takes where it returns
to from its code, so its paragraphs run with no breakpoint in them. A front
end therefore sees one *running and one *stopped for each step. GDB's next,
step and finish are replaced, since a front end's -exec-next runs them: in a
COBOL frame they are these steps, elsewhere (or with `set glimber stepping c`)
c_steps does what GDB's own would."""

import gdb

from glimber_gdb.commands import breaks, c_steps, stop_plan, watch
from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, perform_stack, source_path
from glimber_gdb.session.guard import guarded, own_prefix

NOT_RUNNING = "The program is not being run."


def frame_outline(frame):
    """The ProgramOutline of the program the frame's function belongs to, or None."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None
    found = outlines.outline_of(source_path.fullname(function.symtab))
    return found.functions.get(function.name) if found is not None else None


# (function name, C file) -> whether it is a COBOL program's body
_program_functions = {}


def _is_program_frame(frame):
    """A frame of a COBOL program's body: the function with the PERFORM stack."""
    if frame.type() == gdb.INLINE_FRAME:
        # One of cobc's inline helpers (cob_cmp_u32 of <stem>.c.h, say): it
        # sees the body's frame_ptr, but the body is the frame below it.
        return False
    function = frame.function()
    if function is None or function.symtab is None:
        return False
    key = (function.name, function.symtab.filename)
    known = _program_functions.get(key)
    if known is None:
        try:
            perform_stack.innermost(frame)
            known = frame_program.made_by_cobc(frame)
        except (ValueError, RuntimeError, gdb.error):
            known = False
        _program_functions[key] = known
    return known


def _made_by_cobc(frame):
    function = frame.function()
    if function is None or function.symtab is None:
        return frame_program.made_by_cobc(frame)
    key = (function.name, function.symtab.filename, "cobc")
    known = _program_functions.get(key)
    if known is None:
        known = _program_functions[key] = frame_program.made_by_cobc(frame)
    return known


def _line_of(frame):
    sal = frame.find_sal()
    if sal.symtab is None:
        return None
    return (source_path.filename(sal.symtab), sal.line)


def _caller(frame):
    """The frame a program returns to: the COBOL program that CALLed it, or
    the first frame outside the C that cobc generated (the entry wrappers and
    main are skipped); ("cobol"|"c"|None, frame)."""
    current = frame.older()
    while current is not None:
        if _is_program_frame(current):
            return "cobol", current
        if not _made_by_cobc(current):
            return "c", current
        current = current.older()
    return None, None


def _program_frame(name, frame=None):
    """The COBOL program's frame stepping starts from: `frame` or the first
    program frame up from the newest (an inline helper or libcob beneath it)."""
    frame = frame or gdb.newest_frame()
    while frame is not None:
        if _is_program_frame(frame):
            return frame
        frame = frame.older()
    raise gdb.GdbError("%s: no COBOL program on the stack" % name)


def cobol_frame():
    """The program frame the newest frame belongs to (itself, or the body an
    inline helper of cobc's is in), or None: where next and step are COBOL's."""
    frame = gdb.newest_frame()
    while frame is not None and frame.type() == gdb.INLINE_FRAME and not _is_program_frame(frame):
        frame = frame.older()
    return frame if frame is not None and _is_program_frame(frame) else None


def _print_frame(header):
    text = gdb.execute("frame", to_string=True)
    lines = text.split("\n", 1)
    first = lines[0]
    if first.startswith("#0"):
        first = first[2:].lstrip()
    if header or len(lines) < 2 or not lines[1].strip():
        gdb.write(first + "\n" + (lines[1] if len(lines) > 1 else ""))
    else:
        gdb.write(lines[1])


def _print_stop(header):
    """Where a step's own breakpoint stopped, on the command line (a front
    end has GDB's stop record)."""
    if not _front_end():
        _print_frame(header)


def _function_name(frame):
    function = frame.function()
    return function.name if function is not None else frame.name()


def _front_end():
    # A front end needs GDB's own stop record (reason, frame, thread), which
    # a silent breakpoint leaves out; on the command line the step prints
    # where it stopped itself, as GDB's next does.
    return not watch._SILENT_STOPS


class _Place(gdb.Breakpoint):
    """An internal breakpoint where a step may stop; its plan says whether it does."""

    def __init__(self, address, plan):
        super().__init__("*%#x" % address, gdb.BP_BREAKPOINT, internal=True)
        self.silent = not _front_end()
        self.plan = plan
        self.address = address

    def stop(self):
        try:
            return self.plan.wanted(self.address)
        except Exception:  # a stop callback must never throw into GDB
            return False


class _FirstStatement(gdb.Breakpoint):
    """An internal breakpoint, pending until libcob loads the module, on the
    first statement of a program a step goes into."""

    def __init__(self, file, line):
        super().__init__(source=file, line=line, internal=True)
        self.silent = not _front_end()


class Resume:
    """One resume of the program (GDB's `command`, continue by default)
    with a plan's places set: ends "reached" (a place of the plan stopped
    it), "other" (a breakpoint, watch, signal: GDB has said so) or "exited"."""

    def __init__(self, name, plan):
        self.name = name
        self.plan = plan
        self.places = []
        self.event = None
        self.exited = False

    def _on_stop(self, event):
        self.event = event

    def _on_exit(self, event):
        self.exited = True

    def run(self, command="continue", to_string=False):
        # A breakpoint that stops the program counts a hit (a software
        # watchpoint whose value stayed is listed at a stop too, uncounted).
        counts = [(b, b.hit_count) for b in _others()]
        gdb.events.stop.connect(self._on_stop)
        gdb.events.exited.connect(self._on_exit)
        output = ""
        try:
            for address in self.plan.tests:
                self.places.append(_Place(address, self.plan))
            for file, line in self.plan.pending:
                self.places.append(_FirstStatement(file, line))
            output = gdb.execute(command, to_string=to_string) or ""
        except gdb.error as error:
            if not self.exited:
                raise gdb.GdbError("%s: %s" % (self.name, error)) from None
        finally:
            for place in self.places:
                try:
                    if place.is_valid():
                        place.delete()
                except (gdb.error, RuntimeError):
                    pass
            gdb.events.stop.disconnect(self._on_stop)
            gdb.events.exited.disconnect(self._on_exit)
        self.output = output
        if self.exited or self.event is None:
            return "exited" if self.exited else "other"
        if isinstance(self.event, gdb.SignalEvent) or any(
                b.is_valid() and b.hit_count != count for b, count in counts):
            return "other"
        if isinstance(self.event, gdb.BreakpointEvent):
            if any(b in self.places for b in self.event.breakpoints):
                return "reached"
            return "other"
        return "done"


def _others():
    """The breakpoints whose hit may end a step: the user's, and the hidden
    ones of glimber-watch (a watch's report is a stop of its own)."""
    found = list(gdb.breakpoints())
    for each in list(getattr(watch, "_watches", ())):
        found.extend(b for b in [each.visible] + list(each.stops) if b is not None and b.is_valid())
    return found


def _known_caller(frame):
    return _caller(frame)


def _level_plan(frame, start):
    """The places of a COBOL next from `frame`: its next statement at its
    PERFORM depth or shallower, or its caller's, or where it returns to."""
    plan = stop_plan.Plan()
    code = stop_plan.code_of(frame)
    if code is None:
        raise gdb.GdbError("glimber: the program's code cannot be read")
    depth = stop_plan.depth_of(frame)
    passes = _passes(code, start)
    stop_plan.add_walk(plan, code, frame, frame.pc(), False, stop_plan.perform_returns(frame),
                       stop_plan.at_level(frame, depth), passes,
                       callers=lambda: stop_plan.add_callers(plan, frame, False, _known_caller))
    return plan


def _passes(code, start):
    """The statement starts a step from the line `start` goes through: that
    line's own, run again at once."""
    if start is None:
        return None
    return lambda address: code.line(address) == start


def _start_line(frame):
    """The COBOL line the step starts at, when the program's frame is the
    newest and on one; None in the middle of a statement's C."""
    if gdb.newest_frame() != frame:
        return None
    sal = frame.find_sal()
    if not frame_program.in_cobol(frame, sal) or sal.symtab is None:
        return None
    return source_path.filename(sal.symtab), sal.line


def _step_plan(frame, start):
    """The places of a COBOL step: the next statement wherever it is, in a
    PERFORMed paragraph, in a CALLed program, or after the program returns."""
    plan = stop_plan.Plan()
    code = stop_plan.code_of(frame)
    if code is None:
        raise gdb.GdbError("glimber: the program's code cannot be read")
    found = stop_plan.add_walk(plan, code, frame, frame.pc(), True, stop_plan.perform_returns(frame),
                               stop_plan.in_frame(frame), _passes(code, start),
                               callers=lambda: stop_plan.add_callers(plan, frame, True, _known_caller))
    for body in stop_plan.called_programs(found.calls, frame):
        if body is code:
            continue
        name = body.function.name
        test = _in_function(name)
        for address in body.all_starts():
            plan.add(address, test)
    # A CALL of a module not loaded yet: its first statement, where its
    # generated C says, once libcob has loaded it during the step.
    for name in stop_plan.unloaded_callees(found.calls):
        plan.pending.extend(breaks.first_statement_unloaded(name))
    return plan


def _any_program_plan(name):
    """The places of a step from C with no COBOL program on the stack: the
    first statement of any COBOL program."""
    plan = stop_plan.Plan()
    for body in stop_plan.all_programs():
        test = _in_function(body.function.name)
        for address in body.all_starts():
            plan.add(address, test)
    if not plan.tests:
        raise gdb.GdbError("%s: no COBOL program on the stack" % name)
    return plan


def _in_function(name):
    def test():
        function = gdb.newest_frame().function()
        return function is not None and function.name == name
    return test


def _finish_plan(frame):
    """The places of a COBOL finish: after the running PERFORM returns, its
    next statement one level up; outside any PERFORM, after the program returns."""
    plan = stop_plan.Plan()
    code = stop_plan.code_of(frame)
    if code is None:
        raise gdb.GdbError("glimber: the program's code cannot be read")
    returns = stop_plan.perform_returns(frame)
    depth = perform_stack.innermost(frame)
    if perform_stack.in_perform(frame, depth):
        stop_plan.add_walk(plan, code, frame, returns[0], False, returns[1:],
                           stop_plan.at_level(frame, int(depth - 1)), None,
                           callers=lambda: stop_plan.add_callers(plan, frame, False, _known_caller))
    else:
        stop_plan.add_callers(plan, frame, False, _known_caller)
    return plan


def _running():
    try:
        thread = gdb.selected_thread()
        if thread is None or not thread.is_valid():
            return False
        gdb.newest_frame()
        return True
    except (gdb.error, AttributeError, RuntimeError):
        return False


class CobolStep:
    """One COBOL stepping command: the glimber-auto display waits for its
    final stop, which it prints on the command line."""

    def __init__(self, name, auto_display):
        self.name = name
        self.auto_display = auto_display

    def run(self, count, make_plan, command="continue"):
        if not _running():
            raise gdb.GdbError(own_prefix(self.name, frame_program.NOT_BEING_RUN))
        start = gdb.newest_frame()
        function = _function_name(start)
        self.auto_display.held = True
        reached = False
        try:
            for _ in range(count):
                reached = Resume(self.name, make_plan()).run(command) == "reached"
                if not reached:
                    break
        except KeyboardInterrupt:
            gdb.write("%s: interrupted\n" % self.name)
            return False
        finally:
            self.auto_display.held = False
        if reached and not _front_end():
            newest = gdb.newest_frame()
            same = newest == start and _function_name(newest) == function
            _print_frame(not same)
        self.auto_display.on_stop(None)
        return reached

    def next_plan(self):
        frame = _program_frame(self.name)
        return _level_plan(frame, _start_line(frame))

    def step_plan(self):
        try:
            frame = _program_frame(self.name)
        except gdb.GdbError:
            return _any_program_plan(self.name)
        return _step_plan(frame, _start_line(frame))

    def finish_plan(self, frame=None):
        return _finish_plan(_program_frame(self.name, frame))


def _count(name, argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return 1
    if len(words) != 1 or not words[0].isdigit() or not words[0].isascii() or int(words[0]) == 0:
        raise gdb.GdbError("%s: N must be a positive integer, not %r" % (name, argument.strip()))
    return int(words[0])


def _gdb_count(argument):
    """A repeat count as GDB's next and step read it: an expression."""
    if not argument.strip():
        return 1
    return int(gdb.parse_and_eval(argument))


class _SteppingCommand(gdb.Command):
    _name = None

    def __init__(self, auto_display):
        super().__init__(self._name, gdb.COMMAND_RUNNING)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        count = self._count(argument)
        if not _running():
            raise gdb.GdbError(own_prefix(self._name, frame_program.NOT_BEING_RUN))
        # Stepping there would find no COBOL line to stop on, and the
        # program would run to its end.
        built_without_g = frame_program.compiled_without_g(gdb.newest_frame())
        if built_without_g:
            raise frame_program.without_g(self._name, built_without_g)
        step = CobolStep(self._name, self.auto_display)
        if self._plan != "step_plan":
            _program_frame(self._name)
        step.run(count, getattr(step, self._plan))

    def _count(self, argument):
        return _count(self._name, argument)


class GlimberStepCommand(_SteppingCommand):
    """Run to the next COBOL statement, wherever it is.
Usage: glimber-step [N]
Goes into a PERFORMed paragraph, into a CALLed COBOL program (its first
statement) and back to the caller when a program ends; never stops in the
generated C or in libcob. A breakpoint, watchpoint, signal or the program's
exit met on the way stops it as it stops GDB's "step". The same statement
run again at once (a loop on one line) is not a new stop. With N, does it N
times. A CALL through a data item whose program is not loaded yet is run
in full. GDB's "step" does the same in a COBOL program's frame."""

    _name = "glimber-step"
    _plan = "step_plan"


class GlimberNextCommand(_SteppingCommand):
    """Run to the next COBOL statement at this PERFORM level of this program.
Usage: glimber-next [N]
Every paragraph a PERFORM runs and every program a CALL runs, run in full.
At the end of a PERFORMed range, it stops where the PERFORM continues; at the
end of the program, at the caller's next COBOL statement, or where the
program returns to when its caller is not COBOL. A breakpoint, watchpoint,
signal or the program's exit met on the way stops it as it stops GDB's
"next". With N, does it N times. GDB's "next" does the same in a COBOL
program's frame."""

    _name = "glimber-next"
    _plan = "next_plan"


class GlimberFinishCommand(_SteppingCommand):
    """Run until the current PERFORM returns, or the program does.
Usage: glimber-finish
Inside a PERFORM, stops at the next COBOL statement where that PERFORM
continues (a PERFORM that repeats runs all its repetitions). Outside any
PERFORM, runs until the program returns: it stops at the caller's next COBOL
statement, or where the program returns to when its caller is not COBOL.
GDB's "finish" does the same in a COBOL program's frame."""

    _name = "glimber-finish"
    _plan = "finish_plan"

    def _count(self, argument):
        if argument.strip():
            raise gdb.GdbError("glimber-finish: usage: glimber-finish")
        return 1


class SteppingParameter(gdb.Parameter):
    """How next, step and finish run in a COBOL program's frame.
cobol (the default): by COBOL statement, as glimber-next, glimber-step and
glimber-finish do. c: by line of the C that cobc generated, as GDB steps
any C program. In every other frame they are GDB's own either way."""

    set_doc = "Set how next, step and finish run in a COBOL program's frame."
    show_doc = "Show how next, step and finish run in a COBOL program's frame."

    def __init__(self):
        super().__init__("glimber stepping", gdb.COMMAND_RUNNING, gdb.PARAM_ENUM, ["cobol", "c"])
        self.value = "cobol"

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "Stepping in a COBOL program's frame is by %s." % (
            "COBOL statement" if svalue == "cobol" else "line of the generated C")


stepping = None


def _cobol_stepping():
    return stepping is None or stepping.value == "cobol"


class _GdbStepCommand(gdb.Command):
    """next, step or finish: COBOL's in a COBOL frame, GDB's elsewhere."""

    _name = None
    _glimber = None

    def __init__(self, auto_display):
        super().__init__(self._name, gdb.COMMAND_RUNNING)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        if not _running():
            raise gdb.GdbError(NOT_RUNNING)
        # MI's -exec-next under mi-async (as the CDT adapter runs it), and
        # `next &`, ask for the step in the background with a trailing "&":
        # these steps run to their stop either way.
        argument = argument.rstrip()
        if argument.endswith("&"):
            argument = argument[:-1]
        frame = self._cobol_frame() if _cobol_stepping() else None
        if frame is None:
            self._gdb(argument, from_tty)
            return
        count = self._cobol_count(argument)
        if count <= 0:
            return
        step = CobolStep(self._glimber, self.auto_display)
        self._cobol(step, frame, count)

    def _cobol_frame(self):
        return cobol_frame()

    def _cobol_count(self, argument):
        return _gdb_count(argument)


class NextCommand(_GdbStepCommand):
    """Step program, proceeding through subroutine calls.
Usage: next [N]
Unlike "step", if the current source line calls a subroutine,
this command does not enter the subroutine, but instead steps over
the call, in effect treating it as a single source line.
In a COBOL program's frame it runs to the next COBOL statement at this
PERFORM level of this program, as glimber-next does (set glimber stepping
c: by line of the generated C instead)."""

    _name = "next"
    _glimber = "next"

    def _cobol(self, step, frame, count):
        step.run(count, step.next_plan)

    def _gdb(self, argument, from_tty):
        c_steps.next_or_step(argument, from_tty, False, stop_plan.Plan, Resume, _print_stop)


class StepCommand(_GdbStepCommand):
    """Step program until it reaches a different source line.
Usage: step [N]
Argument N means step N times (or till program stops for another reason).
In a COBOL program's frame it runs to the next COBOL statement wherever it
is, as glimber-step does (set glimber stepping c: by line of the generated
C instead)."""

    _name = "step"
    _glimber = "step"

    def _cobol(self, step, frame, count):
        step.run(count, step.step_plan)

    def _gdb(self, argument, from_tty):
        c_steps.next_or_step(argument, from_tty, True, stop_plan.Plan, Resume, _print_stop)


class FinishCommand(_GdbStepCommand):
    """Execute until selected stack frame returns.
Usage: finish
Upon return, the value returned is printed and put in the value history.
In a COBOL program's frame it runs until the current PERFORM returns, or
the program does, as glimber-finish does (set glimber stepping c: GDB's
finish instead)."""

    _name = "finish"
    _glimber = "finish"

    def _cobol_frame(self):
        try:
            frame = gdb.selected_frame()
        except gdb.error:
            return None
        while frame is not None and frame.type() == gdb.INLINE_FRAME and not _is_program_frame(frame):
            frame = frame.older()
        return frame if frame is not None and _is_program_frame(frame) else None

    def _cobol_count(self, argument):
        if argument.strip():
            raise gdb.GdbError('The "finish" command does not take any arguments.')
        return 1

    def _cobol(self, step, frame, count):
        step.run(1, lambda: _finish_plan(frame))

    def _gdb(self, argument, from_tty):
        c_steps.finish(argument, from_tty, plan_class=stop_plan.Plan, resume=Resume)


def register(auto_display):
    global stepping
    stepping = SteppingParameter()
    GlimberStepCommand(auto_display)
    GlimberNextCommand(auto_display)
    GlimberFinishCommand(auto_display)
    NextCommand(auto_display)
    StepCommand(auto_display)
    FinishCommand(auto_display)
