# SPDX-License-Identifier: MIT
"""glimber-catch: a breakpoint on the libcob function that reports a runtime
error, raises an exception condition or ends the run unit, whose stop is
shown at the COBOL statement it is about.

GDB 13's Python has no catchpoints of its own kinds, so each catch is a
gdb.Breakpoint on the libcob function. Its stop() only decides (reading the
call's arguments, never selecting a frame or touching a breakpoint); the
stop handler then selects the nearest COBOL frame and says what happened
there. libcob has no debug information: the arguments are read where the
calling convention leaves them (entry_arguments)."""

import os

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.generated import outlines
from glimber_gdb.inferior import entry_arguments, frame_program, items_near, module_statement, source_path
from glimber_gdb.libcob import exceptions, printf_format
from glimber_gdb.rw import tool
from glimber_gdb.session import events, settings
from glimber_gdb.session.guard import NotCobol, guarded, internal_error, quiet
from glimber_gdb.session.output_options import write_lines

RUNTIME_ERROR = "runtime-error"
EXCEPTION = "exception"
STOP_RUN = "stop-run"
KINDS = (RUNTIME_ERROR, EXCEPTION, STOP_RUN)

# The libcob function each kind stops in.
_FUNCTIONS = {RUNTIME_ERROR: "cob_runtime_error", EXCEPTION: "cob_set_exception", STOP_RUN: "cob_stop_run"}
_INT_MASK = 0xFFFFFFFF

# The catch being made, for _make(), which runs under gdb.execute so that
# GDB's own words on a pending breakpoint can be replaced by the command's.
_making = []


class CatchBreakpoint(gdb.Breakpoint):
    """One glimber-catch: a breakpoint on a libcob function that stops at
    every call of it (so GDB's own "condition" may be put on it)."""

    def __init__(self, kind, names=()):
        super().__init__(_FUNCTIONS[kind], gdb.BP_BREAKPOINT)
        # Read by the stop handler of any later version of this module too.
        self.glimber_catch = kind
        self.names = tuple(names)
        self.numbers = frozenset().union(*(exceptions.numbers_named(n) for n in names)) if names else None

    def described(self):
        return " ".join(("glimber-catch", self.glimber_catch) + self.names)


class ChoosingCatch(CatchBreakpoint):
    """A glimber-catch that stops at some calls only: of the exception
    conditions named, or of STOP RUN (libcob also ends the run unit itself
    after a runtime error, which is no STOP RUN)."""

    def stop(self):
        # Reads registers and frames only: a stop() must not select a frame
        # or add, change or delete a breakpoint.
        try:
            newest = gdb.newest_frame()
            if self.glimber_catch == EXCEPTION:
                number = entry_arguments.Arguments(newest).integer(0) & _INT_MASK
                return number in self.numbers
            caller = newest.older()
            return caller is not None and frame_program.made_by_cobc(caller)
        except Exception:  # noqa: BLE001 - a stop that cannot be told is a stop rather than a miss
            return True


def _make():
    kind, names = _making[0]
    chooses = kind == STOP_RUN or bool(names)
    _making[:] = [(ChoosingCatch if chooses else CatchBreakpoint)(kind, names)]


class GlimberCatchCommand(gdb.Command):
    """Stop where libcob reports a runtime error, raises an exception condition or ends the run unit.
Usage: glimber-catch runtime-error
       glimber-catch exception [EC-NAME...]
       glimber-catch stop-run
Each catch is one GDB breakpoint on a libcob function ("info breakpoints"
lists it by that function; "delete", "disable", "commands" work on it, and
"condition" on runtime-error and on exception without EC-NAMEs), pending
until the program has loaded libcob. At its stop GDB says it stopped in
libcob; glimber then selects the nearest COBOL frame (the program whose
statement it is, so no libcob frame is left selected; an MI front end is
told with =thread-selected), says what happened, and shows the statement
libcob recorded as the program's last (the one its messages name), its file
and line, and what "glimber" shows there. Met inside glimber-step, -next or
-finish, that is what the command's stop shows.

runtime-error  where libcob reports an error it then ends the run unit for
               (cob_runtime_error): a subscript out of range (cobc -debug or
               -fec=EC-BOUND-SUBSCRIPT), a CALL of a program that is not
               found, a file status the program has no FILE STATUS or
               declarative for, and the others libcob reports. The stop is
               before libcob prints its message; glimber shows that message
               ("libcob's runtime error: ..."), read from libcob's arguments
               on x86-64 and AArch64 (elsewhere, only that there is one);
               "continue" lets libcob print it and end the run unit.
exception      where libcob raises a COBOL exception condition
               (cob_set_exception), handled by the program or not: with
               EC-NAMEs only those (EC-I-O stands for every EC-I-O-...,
               EC-ALL for all). A size overflow is no runtime error for
               libcob 3.1 (the result is cut and the program goes on):
               "glimber-catch exception EC-SIZE-OVERFLOW" stops at it.
stop-run       where STOP RUN ends the run unit, or where the main program
               has returned (GOBACK) to the main function cobc -x writes,
               which ends it: with the RETURN-CODE it ends with. After a
               GOBACK the program's frame is gone: main is selected, and the
               line of the program's last statement is said."""

    _name = "glimber-catch"

    def __init__(self):
        super().__init__("glimber-catch", gdb.COMMAND_BREAKPOINTS)

    @guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if not words or words[0] not in KINDS:
            raise gdb.GdbError("glimber-catch: usage: glimber-catch runtime-error|exception [EC-NAME...]|stop-run")
        kind, names = words[0], [word.upper() for word in words[1:]]
        if names and kind != EXCEPTION:
            raise gdb.GdbError("glimber-catch: %s takes no argument" % kind)
        for name in names:
            try:
                exceptions.numbers_named(name)
            except KeyError:
                raise gdb.GdbError("glimber-catch: libcob has no exception condition %s" % name) from None
        if names and not entry_arguments.known(gdb.selected_inferior().architecture()):
            raise gdb.GdbError("glimber-catch: the condition libcob raises is read on x86-64 and AArch64 only; "
                               '"glimber-catch exception" with no name stops at every one')
        _making[:] = [(kind, names)]
        try:
            said = gdb.execute('python __import__("glimber_gdb.commands.catch", fromlist=["_make"])._make()',
                               to_string=True)
            made = _making[0]
        finally:
            _making[:] = []
        if not isinstance(made, CatchBreakpoint):
            raise gdb.GdbError("glimber-catch: %s" % (said.strip() or "no breakpoint was made"))
        pending = made.pending
        gdb.write("Breakpoint %d: %s, on libcob's %s%s\n" % (
            made.number, made.described(), _FUNCTIONS[kind], " (pending until libcob is loaded)" if pending else ""))

    @quiet
    def complete(self, text, word):
        words = text.split()
        typed = "" if not words or text.endswith(" ") else words[-1]
        done = words[:-1] if typed else words
        if not done:
            choices = KINDS
        elif done[0] == EXCEPTION:
            choices = exceptions.names()
        else:
            return []
        return completions(choices, typed, word)


def completions(choices, typed, word):
    """The choices that start with `typed` (any case, given in the case it
    was typed in), each from where `word` starts: GDB breaks words at
    hyphens, so `word` may be only the end of what is typed."""
    word = word or ""
    if not typed.endswith(word):
        return []
    wanted = typed.upper()
    lower = typed != wanted and typed == typed.lower()
    cut = len(typed) - len(word)
    found = [choice for choice in choices if choice.upper().startswith(wanted)]
    return [(choice.lower() if lower or choice.islower() else choice)[cut:] for choice in found]


def _on_stop(event, auto_display):
    """Shows the glimber-catch that stopped the program; it never lets an
    exception out, this runs at every stop of every session."""
    if not isinstance(event, gdb.BreakpointEvent):
        return
    try:
        catches = [b for b in event.breakpoints if getattr(b, "glimber_catch", None) in KINDS]
    except RuntimeError:
        return
    if not catches:
        return
    if auto_display.held:
        # A glimber stepping command met it: what is written now would be
        # lost in the command's own output; it is shown as the final stop.
        auto_display.deferred.append(lambda: _report_guarded(catches[0]))
        return
    _report_guarded(catches[0])


def _report_guarded(catch):
    try:
        _report(catch)
    except KeyboardInterrupt:
        gdb.write("glimber-catch: interrupted\n")
    except Exception as error:  # noqa: BLE001 - a stop handler must never throw into GDB
        if not isinstance(error, (gdb.GdbError, GlimberError, NotCobol)):
            error = internal_error("glimber-catch", error)
        gdb.write(printable("%s\n" % error))


def _report(catch):
    newest = gdb.newest_frame()
    kind = catch.glimber_catch
    try:
        arguments = entry_arguments.Arguments(newest)
    except entry_arguments.Unknown:
        arguments = None
    frame = _cobol_frame(newest)
    if frame is None:
        write_lines([_what_happened(kind, arguments),
                     "glimber-catch: no COBOL program is on the stack; the frame stays in libcob"])
        return
    _select(frame)
    module = module_statement.module_of(frame)
    if module is None:
        _report_outside(kind, arguments, frame)
        return
    what = _what_happened(kind, arguments)
    place = module_statement.recorded(module)
    sal = module_statement.statement_sal(frame, *place) if place is not None else None
    if sal is None:
        # No statement recorded (or GDB finds no line of it): the frame as
        # GDB shows it, and glimber says which statement it takes it for.
        write_lines([what, gdb.execute("frame", to_string=True).rstrip("\n")])
        _show_items(frame, frame.find_sal())
        return
    path, line = source_path.fullname(sal.symtab), sal.line
    lines = [what, "#%d  %s at %s:%d" % (frame.level(), _title(frame, sal, line), path, line)]
    text = _source_line(path, line)
    if text is not None:
        lines.append("%d\t%s" % (line, text))
    write_lines(lines)
    _show_items(frame, sal)


def _select(frame):
    """Selects the frame through the "frame" command, so that an MI front end
    is told (=thread-selected); the console is not: the report says more."""
    suppressed = gdb.parameter("suppress-cli-notifications")
    gdb.execute("set suppress-cli-notifications on", to_string=True)
    try:
        gdb.execute("frame %d" % frame.level(), to_string=True)
    finally:
        if not suppressed:
            gdb.execute("set suppress-cli-notifications off", to_string=True)


def _what_happened(kind, arguments):
    if kind == RUNTIME_ERROR:
        message = _message(arguments) if arguments is not None else None
        if message is None:
            return "glimber-catch: libcob's runtime error (libcob prints its message when the program goes on)"
        return "glimber-catch: libcob's runtime error: %s" % message
    if kind == EXCEPTION:
        name = None
        if arguments is not None:
            try:
                name = exceptions.name_of(arguments.integer(0) & _INT_MASK)
            except (gdb.error, RuntimeError):
                name = None
        return "glimber-catch: libcob raises %s" % (name or "an exception condition")
    return "glimber-catch: STOP RUN ends the run unit%s" % _with_return_code(_status(arguments))


def _message(arguments):
    try:
        form = arguments.text(arguments.integer(0))
        return printf_format.formatted(form, lambda n: arguments.integer(n + 1), arguments.text)
    except (printf_format.Unformattable, gdb.error, RuntimeError):
        return None


def _status(arguments):
    if arguments is None:
        return None
    try:
        number = arguments.integer(0) & _INT_MASK
    except (gdb.error, RuntimeError):
        return None
    return number - (1 << 32) if number >> 31 else number


def _with_return_code(status):
    return "" if status is None else " with RETURN-CODE %d" % status


def _cobol_frame(newest):
    """The nearest frame up from libcob's that is in C cobc generated (a
    program's body, or the main function of cobc -x), or None."""
    frame = newest
    while frame is not None:
        if frame.type() != gdb.INLINE_FRAME and frame_program.made_by_cobc(frame):
            return frame
        frame = frame.older()
    return None


def _report_outside(kind, arguments, frame):
    """A stop whose COBOL frame is cobc's main, after the program it calls returned."""
    if kind == STOP_RUN:
        program, place, ran = _returned_program(frame)
        at = ""
        if place:
            at = " (its last statement: %s:%d)" % place if ran else " (at the end of its PROCEDURE DIVISION)"
        what = "glimber-catch: %s has returned to main%s, which ends the run unit%s" % (
            program or "the program", at, _with_return_code(_status(arguments)))
    else:
        what = _what_happened(kind, arguments)
    write_lines([what, gdb.execute("frame", to_string=True).rstrip("\n")])


def _returned_program(frame):
    """(PROGRAM-ID, (source name, line) libcob last recorded or None, whether
    that is a statement's) of the program cobc's main at `frame` calls: the
    first of its unit. A program that ran off its end records the line after it."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None, None, False
    unit = outlines.outline_of(source_path.fullname(function.symtab))
    if unit is None or not unit.programs:
        return None, None, False
    first = unit.programs[0]
    for name, program in unit.functions.items():
        if program is not first:
            continue
        symbol = gdb.lookup_symbol(name, frame.block())[0]
        module = module_statement.module_of_function(symbol) if symbol is not None else None
        if module is not None:
            place = module_statement.recorded(module)
            return first.name, place, place is not None and (
                place in first.statements or (os.path.basename(place[0]), place[1]) in first.statements)
    return first.name, None, False


def _title(frame, sal, line):
    """"PROGRAM-ID PARAGRAPH" of the line, as the frames show it; else the function's name."""
    function = frame.function()
    if function is not None and function.symtab is not None and sal.symtab is not None:
        unit = outlines.outline_of(source_path.fullname(function.symtab))
        if unit is not None:
            name = source_path.filename(sal.symtab)
            found = unit.title(name, line) or unit.title(os.path.basename(name), line)
            if found:
                return found
    return frame.name() or "??"


def _source_line(path, line):
    try:
        with open(path, "rb") as handle:
            for number, text in enumerate(handle, 1):
                if number == line:
                    return text.rstrip(b"\r\n").decode("utf-8", "surrogateescape")
    except OSError:
        pass
    return None


def _show_items(frame, sal):
    try:
        lines, _, message = items_near.frame_report(frame, sal, settings.range_.value)
    except (GlimberError, NotCobol, gdb.GdbError, tool.ToolTimeout) as error:
        lines, message = [], str(error)
    write_lines(lines + ([message] if message else []))


def register(auto_display):
    """The command and its stop handler."""
    def on_stop(event):
        _on_stop(event, auto_display)
    events.connect("stop", on_stop)
    GlimberCatchCommand()
