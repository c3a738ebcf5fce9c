# SPDX-License-Identifier: MIT
"""Running a COBOL program statement by statement: glimber-step, glimber-next
and glimber-finish.

GDB's own step and next run the generated C line by line; these run them with
GDB's stop printing held back until a COBOL statement is reached, so that one
command is one stop on a COBOL line. A PERFORM is a jump in the generated C,
not a call: stepping over one uses the program's PERFORM stack (frame_ptr, a
local of the program's function, and the return_address_ptr of its entry) to
put a breakpoint where the PERFORM returns, rather than stepping through the
paragraph."""

import os

import gdb

from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, perform_stack, source_path, statement
from glimber_gdb.session.guard import guarded, own_prefix


def frame_outline(frame):
    """The ProgramOutline of the program the frame's function belongs to, or None."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None
    found = outlines.outline_of(source_path.fullname(function.symtab))
    return found.functions.get(function.name) if found is not None else None


def at_statement(frame, sal):
    """Whether the frame is at the start of a COBOL statement's line."""
    if not statement.on_cobol_line(frame, sal):
        return False
    outline = frame_outline(frame)
    if outline is None:
        return True
    name = os.path.basename(source_path.filename(sal.symtab))
    return any((file, sal.line) in outline.statements
               for file in (name, source_path.filename(sal.symtab)))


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


def _on_stack(frame):
    current = gdb.newest_frame()
    while current is not None:
        if current == frame:
            return True
        current = current.older()
    return False


def _line_of(frame):
    sal = frame.find_sal()
    if sal.symtab is None:
        return None
    return (source_path.filename(sal.symtab), sal.line)


class _Stop(Exception):
    """The run ended somewhere else than at a COBOL statement: a breakpoint,
    watchpoint, signal or exit; GDB has said so (or _Session did)."""


class _Internal(gdb.Breakpoint):
    """A silent breakpoint of the stepping engine, where `wanted` says."""

    def __init__(self, address, wanted):
        super().__init__("*%#x" % address, gdb.BP_BREAKPOINT, internal=True)
        self.silent = True
        self.wanted = wanted

    def stop(self):
        try:
            return bool(self.wanted())
        except (gdb.error, RuntimeError, ValueError):
            return False


class _Session:
    """One glimber stepping command: GDB's stop printing is held back, the
    glimber-auto display waits for the final stop, and the engine's
    breakpoints go away whatever happens."""

    def __init__(self, name, auto_display):
        self.name = name
        self.auto_display = auto_display
        self.ours = []
        self.event = None
        self.hits = []
        self.exited = False

    def __enter__(self):
        try:
            gdb.selected_thread().ptid
            gdb.newest_frame()
        except (gdb.error, AttributeError):
            raise gdb.GdbError(own_prefix(self.name, frame_program.NOT_BEING_RUN)) from None
        self.suppressed = gdb.parameter("suppress-cli-notifications")
        gdb.events.stop.connect(self._on_stop)
        gdb.events.exited.connect(self._on_exit)
        gdb.events.breakpoint_modified.connect(self._on_hit)
        self.auto_display.held = True
        return self

    def __exit__(self, *exc):
        for breakpoint in self.ours:
            if breakpoint.is_valid():
                breakpoint.delete()
        gdb.events.stop.disconnect(self._on_stop)
        gdb.events.exited.disconnect(self._on_exit)
        gdb.events.breakpoint_modified.disconnect(self._on_hit)
        self._suppress(self.suppressed)
        self.auto_display.held = False
        return False

    @staticmethod
    def _suppress(on):
        gdb.execute("set suppress-cli-notifications %s" % ("on" if on else "off"), to_string=True)

    def _on_stop(self, event):
        self.event = event

    def _on_exit(self, event):
        self.exited = True

    def _on_hit(self, breakpoint):
        # A user's breakpoint or watchpoint counts its hit before GDB prints
        # the stop: GDB's own report of it (old and new values) is let through.
        if breakpoint.visible and breakpoint not in self.ours:
            self.hits.append(breakpoint)
            self._suppress(False)

    def breakpoint(self, address, wanted):
        made = _Internal(address, wanted)
        self.ours.append(made)
        return made

    def drop(self, breakpoint):
        if breakpoint is not None and breakpoint in self.ours:
            self.ours.remove(breakpoint)
            if breakpoint.is_valid():
                breakpoint.delete()

    def resume(self, command):
        """Runs GDB's `command`; returns the internal breakpoint that stopped
        it, or None at the end of a step; raises _Stop for anything else."""
        self.event = None
        self.hits = []
        self._suppress(True)
        try:
            gdb.execute(command, to_string=True)
        except gdb.error as error:
            if self.exited:
                raise _Stop() from None
            raise gdb.GdbError("%s: %s" % (self.name, error)) from None
        finally:
            self._suppress(self.suppressed)
        event = self.event
        if self.exited or event is None:
            raise _Stop()
        if isinstance(event, gdb.SignalEvent):
            self._report_signal(event.stop_signal)
            raise _Stop()
        if isinstance(event, gdb.BreakpointEvent):
            # A stop lists every breakpoint GDB looked at there: a software
            # watchpoint whose value did not change is one. Only a hit counts.
            if any(b in self.hits for b in event.breakpoints):
                raise _Stop()
            mine = [b for b in event.breakpoints if b in self.ours]
            if mine:
                return mine[0]
            if self.hits:
                raise _Stop()
        return None

    @staticmethod
    def _report_signal(name):
        # GDB says which signal whatever is held back; the frame it would
        # show after that is held back with the rest.
        _print_frame(True)

    def return_to(self, frame):
        """Runs until `frame`, an older frame, is the newest again."""
        # An inlined function has no return address of its own: a breakpoint
        # at the caller's pc is in it, and its frame is the newest there.
        while gdb.newest_frame() != frame and gdb.newest_frame().type() == gdb.INLINE_FRAME:
            self.resume("finish")
        if gdb.newest_frame() == frame:
            return
        back = self.breakpoint(frame.pc(), lambda: gdb.newest_frame() == frame)
        try:
            while self.resume("continue") is not back:
                pass
        finally:
            self.drop(back)

    def finish_display(self):
        self.auto_display.held = False
        self.auto_display.on_stop(None)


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


def _function_name(frame):
    function = frame.function()
    return function.name if function is not None else frame.name()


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


# The last frame whose caller was looked up, and what it was: the caller of a
# frame stays the same while it lives, and unwinding costs at every step.
_last_caller = [None, None]


def _known_caller(frame):
    try:
        caller = _last_caller[1][1] if _last_caller[1] else None
        if (_last_caller[0] is not None and _last_caller[0] == frame
                and (caller is None or caller.is_valid())):
            return _last_caller[1]
    except (gdb.error, RuntimeError, ValueError):
        pass
    found = _caller(frame)
    _last_caller[:] = [frame, found]
    return found


def _program_frame(name):
    frame = gdb.newest_frame()
    while frame is not None:
        if _is_program_frame(frame):
            return frame
        frame = frame.older()
    raise gdb.GdbError("%s: no COBOL program on the stack" % name)


class _Level:
    """A program's frame and the PERFORM depth the stepping stays at."""

    def __init__(self, session, frame, start):
        self.session = session
        self.frame = frame
        self.depth = perform_stack.innermost(frame)
        self.start = start      # (file, line) not to stop on again, or None
        self.kind, self.caller = _known_caller(frame)
        self.back = None

    def arm(self):
        """Puts a breakpoint where the program returns to, for a run that
        may end the program (one continue costs less than one more breakpoint
        in each step)."""
        if self.back is None and self.caller is not None:
            caller = self.caller
            self.back = self.session.breakpoint(caller.pc(), lambda: gdb.newest_frame() == caller)

    def close(self):
        self.session.drop(self.back)


def _to_caller(session, level):
    """The level's program has returned: the stepping goes on at its caller's
    level when the caller is a COBOL program, else it ends (None) where the
    program returned to."""
    level.close()
    if level.kind != "cobol":
        return None
    return _Level(session, level.caller, None)


def _next_at_level(session, level):
    """Steps the generated C in the level's frame until a COBOL statement of
    its PERFORM depth (or shallower); a PERFORM runs to its return address.
    Returns the level stepping ended at (the caller's, when the program ended),
    or None when it ended where the program returned to outside COBOL."""
    command = "next"
    while level is not None:
        hit = session.resume(command)
        command = "next"
        if hit is not None and hit is level.back:
            level = _to_caller(session, level)
            continue
        newest = gdb.newest_frame()
        if newest != level.frame:
            if _on_stack(level.frame):
                session.return_to(level.frame)
            elif level.caller is not None:
                # Through the entry wrapper to the caller.
                level.arm()
                while session.resume("continue") is not level.back:
                    pass
                level = _to_caller(session, level)
            continue
        pointer = perform_stack.innermost(newest)
        sal = newest.find_sal()
        if int(pointer) > int(level.depth):
            if not statement.on_cobol_line(newest, sal):
                continue    # the PERFORM has not recorded its return address yet
            entry = level.depth + 1
            level.arm()
            if not _until_perform_returns(session, level, perform_stack.returns_to(entry), int(entry)):
                # The program ended inside the PERFORM (GOBACK, EXIT PROGRAM).
                level = _to_caller(session, level)
            continue
        if int(pointer) < int(level.depth):
            level.depth = pointer
        if at_statement(newest, sal) and _line_of(newest) != level.start:
            return level
    return None


def _until_perform_returns(session, level, address, depth):
    """Runs on until the PERFORM at `depth` of `level`'s frame returns to
    `address` (True), or until the program returns first (False)."""
    frame = level.frame
    returned = session.breakpoint(
        address, lambda: gdb.newest_frame() == frame
        and int(perform_stack.innermost(gdb.newest_frame())) == depth)
    try:
        while True:
            hit = session.resume("continue")
            if hit is returned:
                return True
            if hit is level.back:
                return False
    finally:
        session.drop(returned)


def _step_once(session):
    start_frame = gdb.newest_frame()
    start = _line_of(start_frame)
    while True:
        frame = gdb.newest_frame()
        command = "step"
        if not _made_by_cobc(frame) and frame.older() is not None:
            command = "finish"   # C with line information that a CALL reached
        session.resume(command)
        frame = gdb.newest_frame()
        sal = frame.find_sal()
        if at_statement(frame, sal) and not (frame == start_frame and _line_of(frame) == start):
            return


def _count(name, argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return 1
    if len(words) != 1 or not words[0].isdigit() or not words[0].isascii() or int(words[0]) == 0:
        raise gdb.GdbError("%s: N must be a positive integer, not %r" % (name, argument.strip()))
    return int(words[0])


class _SteppingCommand(gdb.Command):
    _name = None

    def __init__(self, auto_display):
        super().__init__(self._name, gdb.COMMAND_RUNNING)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        count = self._count(argument)
        with _Session(self._name, self.auto_display) as session:
            start = gdb.newest_frame()
            # Stepping there would find no COBOL line to stop on, and the
            # program would run to its end.
            built_without_g = frame_program.compiled_without_g(start)
            if built_without_g:
                raise frame_program.without_g(self._name, built_without_g)
            function = _function_name(start)
            try:
                for _ in range(count):
                    self.once(session)
            except _Stop:
                session.finish_display()
                return
            except KeyboardInterrupt:
                gdb.write("%s: interrupted\n" % self._name)
                return
            newest = gdb.newest_frame()
            same = newest == start and _function_name(newest) == function
            _print_frame(not same)
            session.finish_display()

    def _count(self, argument):
        return _count(self._name, argument)

    def once(self, session):
        raise NotImplementedError


class GlimberStepCommand(_SteppingCommand):
    """Run to the next COBOL statement, wherever it is.
Usage: glimber-step [N]
Goes into a PERFORMed paragraph, into a CALLed COBOL program (its first
statement) and back to the caller when a program ends; never stops in the
generated C or in libcob. A breakpoint, watchpoint, signal or the program's
exit met on the way stops it as it stops GDB's "step". The same statement
run again at once (a loop on one line) is not a new stop. With N, does it N
times."""

    _name = "glimber-step"

    def once(self, session):
        _step_once(session)


class GlimberNextCommand(_SteppingCommand):
    """Run to the next COBOL statement at this PERFORM level of this program.
Usage: glimber-next [N]
Every paragraph a PERFORM runs and every program a CALL runs, run in full.
At the end of a PERFORMed range, it stops where the PERFORM continues; at the
end of the program, at the caller's next COBOL statement, or where the
program returns to when its caller is not COBOL. A breakpoint, watchpoint,
signal or the program's exit met on the way stops it as it stops GDB's
"next". With N, does it N times."""

    _name = "glimber-next"

    def once(self, session):
        frame = _program_frame(self._name)
        session.return_to(frame)
        level = _Level(session, frame, _line_of(frame))
        try:
            level = _next_at_level(session, level)
        finally:
            if level is not None:
                level.close()


class GlimberFinishCommand(_SteppingCommand):
    """Run until the current PERFORM returns, or the program does.
Usage: glimber-finish
Inside a PERFORM, stops at the next COBOL statement where that PERFORM
continues (a PERFORM that repeats runs all its repetitions). Outside any
PERFORM, runs until the program returns: it stops at the caller's next COBOL
statement, or where the program returns to when its caller is not COBOL."""

    _name = "glimber-finish"

    def _count(self, argument):
        if argument.strip():
            raise gdb.GdbError("glimber-finish: usage: glimber-finish")
        return 1

    def once(self, session):
        frame = _program_frame(self._name)
        session.return_to(frame)
        level = _Level(session, frame, None)
        level.arm()
        try:
            pointer = level.depth
            if perform_stack.in_perform(frame, pointer):
                # Out of the PERFORM first, then on to its next statement
                # one level up, which may be the PERFORM repeating.
                if _until_perform_returns(session, level, perform_stack.returns_to(pointer), int(pointer)):
                    level.depth = pointer - 1
                else:
                    level = _to_caller(session, level)
                    if level is None:
                        return
                if _at_level_statement(level):
                    return
                level = _next_at_level(session, level)
                return
            # Outside any PERFORM: until the program returns.
            while session.resume("continue") is not level.back:
                pass
            level = _to_caller(session, level)
            if level is None:
                return
            level.arm()
            level = _next_at_level(session, level)
        finally:
            if level is not None:
                level.close()


def _at_level_statement(level):
    newest = gdb.newest_frame()
    return newest == level.frame and newest.pc() == newest.find_sal().pc and \
        at_statement(newest, newest.find_sal()) and \
        int(perform_stack.innermost(newest)) <= int(level.depth)


def register(auto_display):
    GlimberStepCommand(auto_display)
    GlimberNextCommand(auto_display)
    GlimberFinishCommand(auto_display)

