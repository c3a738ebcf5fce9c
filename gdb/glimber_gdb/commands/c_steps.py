# SPDX-License-Identifier: MIT
"""GDB's next, step and finish where they are not COBOL's, once the
extension has replaced them (a front end's -exec-next runs the command named
next, so the COBOL steps must be that command).

GDB's own cannot be called any more, so they are rebuilt from what is left:
- next is GDB's `until`, which steps as next does (over calls, out of the
  function to the caller's next line, with GDB's own stop record) but does
  not stop at a line before the current one: internal breakpoints at the
  function's line starts below the current line add those stops;
- step is the same, with an internal breakpoint after the prologue of each
  function with line information that the line calls directly;
- finish is `until` to the caller's resume address, from the selected frame
  (GDB stops there when that frame returns), with a finish breakpoint that
  only reads the value returned, printed as GDB prints it.
What differs from GDB's own: a call through a pointer is stepped over; next N
and step N print each line on the way; GDB's front-end records name the
reason "end-stepping-range" where until stops by itself, "breakpoint-hit"
where one of these breakpoints stops it, and "location-reached" for finish
(GDB's own says "function-finished" and gives the value returned); in a
function without line information they run until it returns."""

import gdb

from glimber_gdb.commands import code_walk
from glimber_gdb.inferior.function_block import function_block


def _count(argument):
    if not argument.strip():
        return 1
    return int(gdb.parse_and_eval(argument))


def _in_frame(frame):
    def test():
        return gdb.newest_frame() == frame
    return test


def _called_from(frame):
    def test():
        older = gdb.newest_frame().older()
        return older is not None and older == frame
    return test


def next_or_step(argument, from_tty, into, plan_class, resume, print_stop):
    """GDB's next (into False) or step, N times or until something else
    stops it; print_stop(header) prints where a breakpoint of ours stopped it."""
    count = _count(argument)
    name = "step" if into else "next"
    for _ in range(count):
        if not _one(name, into, plan_class, resume, print_stop):
            return


def _one(name, into, plan_class, resume, _print_stop):
    frame = gdb.newest_frame()
    sal = frame.find_sal()
    plan = plan_class()
    block = None
    try:
        block = function_block(frame.block())
    except RuntimeError:
        pass
    if frame.function() is None or sal.symtab is None or sal.line <= 0 or block is None:
        gdb.write("Single stepping until exit from function %s,\nwhich has no line number information.\n"
                  % (frame.name() or "??"))
        older = frame.older()
        if older is not None:
            plan.add(older.pc(), _in_frame(older))
        outcome = resume(name, plan).run("continue")
        if outcome == "reached":
            _print_stop(True)
        return outcome == "reached"
    try:
        table = list(sal.symtab.linetable())
    except RuntimeError:
        table = []
    # Where `until` keeps stepping but next stops: a line start before the
    # current line's code, in this function.
    for entry in table:
        if block.start <= entry.pc < sal.pc and entry.line != sal.line and entry.line > 0:
            plan.add(entry.pc, _in_frame(frame))
    if into:
        for entry in table:
            if entry.line == sal.line and block.start <= entry.pc < block.end:
                _add_callees(plan, frame, entry.pc, _end(gdb.find_pc_line(entry.pc)))
    outcome = resume(name, plan).run("until")
    if outcome == "reached":
        _print_stop(gdb.newest_frame() != frame)
    return outcome in ("reached", "done")


def _add_callees(plan, frame, start, end):
    """An internal breakpoint after the prologue of each function with line
    information called directly between `start` and `end`."""
    try:
        listing = frame.architecture().disassemble(start, end - 1) if end > start else []
    except (gdb.error, RuntimeError, ValueError):
        return
    for entry in listing:
        instruction = code_walk.decode(entry["addr"], entry["length"], entry["asm"])
        if instruction.kind != "call" or instruction.target is None:
            continue
        address = _after_prologue(instruction.target, code_walk.plain_name(instruction.symbol))
        if address is not None:
            plan.add(address, _called_from(frame))


def _after_prologue(target, name):
    block = None
    try:
        block = function_block(gdb.block_for_pc(target))
    except RuntimeError:
        pass
    if (block is None or block.function is None or block.function.symtab is None) and name:
        # Through the PLT: the function of that name, if it has line information.
        symbol = gdb.lookup_global_symbol(name) or gdb.lookup_static_symbol(name)
        if symbol is None or symbol.symtab is None or symbol.type.code != gdb.TYPE_CODE_FUNC:
            return None
        try:
            block = function_block(gdb.block_for_pc(int(symbol.value().address)))
        except (RuntimeError, gdb.error):
            return None
    if block is None or block.function is None or block.function.symtab is None:
        return None
    first = gdb.find_pc_line(block.start)
    if first.symtab is None or first.line <= 0:
        return None
    # GDB's prologue analysis on code without optimisation: the second row
    # of the line table.
    end = _end(first)
    return end if block.start < end < block.end else block.start


def _end(sal):
    """The address after a line's code."""
    return sal.last + 1 if sal.last is not None else sal.pc


class _Returned(gdb.FinishBreakpoint):
    """Reads the value the function returns; stops nothing."""

    def __init__(self, frame):
        super().__init__(frame, internal=True)
        self.silent = True
        self.value = None

    def stop(self):
        try:
            self.value = self.return_value
        except Exception:  # a stop callback must never throw into GDB
            self.value = None
        return False

    def out_of_scope(self):
        pass


def finish(argument, from_tty, plan_class, resume):
    """GDB's finish, from the selected frame."""
    if argument.strip():
        raise gdb.GdbError('The "finish" command does not take any arguments.')
    frame = gdb.selected_frame()
    older = frame.older()
    if older is None:
        raise gdb.GdbError('"finish" not meaningful in the outermost frame.')
    if from_tty:
        where = gdb.execute("frame", to_string=True).split("\n", 1)[0]
        gdb.write("Run till exit from %s\n" % where)
    returned = None
    try:
        returned = _Returned(frame)
    except (ValueError, RuntimeError, gdb.error):
        pass
    try:
        outcome = resume("finish", plan_class()).run("until *%#x" % older.pc())
    finally:
        try:
            if returned is not None and returned.is_valid():
                returned.delete()
        except (gdb.error, RuntimeError):
            pass
    if outcome == "done" and returned is not None and returned.value is not None:
        number = gdb.add_history(returned.value)
        gdb.write("Value returned is $%d = %s\n" % (number, returned.value.format_string()))
