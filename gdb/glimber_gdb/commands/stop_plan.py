# SPDX-License-Identifier: MIT
"""Where a COBOL step may stop, decided before the program resumes.

A step is one resume: internal breakpoints are put at the statement starts
the program can reach next (code_walk reads them from the machine code) and at
the places a program returns to, each with a test its stop() makes (the
frame, the PERFORM depth): the first place whose test holds is the stop, and
every other hit returns False, which GDB reports to no one. A PERFORM
stepped over has no breakpoint inside its paragraphs: where it returns to is
read from the code, and its statements run at full speed."""

import os

import gdb

from glimber_gdb.commands import code_walk
from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, perform_stack, source_path
from glimber_gdb.inferior.function_block import function_block
from glimber_gdb.system.bounded import Bounded

# Instructions disassembled at once: a statement's code is a few dozen.
_CHUNK = 48
# How many programs up the stack a program's return is followed through.
_MAX_CALLERS = 8


class Code:
    """The machine code of one function cobc generated, read as the steps
    need it: instructions, and which addresses begin a COBOL statement."""

    def __init__(self, block, architecture):
        self.block = block
        self.function = block.function
        self.span = (block.start, block.end)
        self.architecture = architecture
        self.instructions = {}
        self.starts = {}
        self.c_path = source_path.fullname(self.function.symtab)
        self.own_file = source_path.filename(self.function.symtab)
        outline = outlines.outline_of(self.c_path)
        self.program = outline.functions.get(self.function.name) if outline is not None else None
        self.readable = architecture.name().startswith(("i386", "x86-64"))
        self._all = None

    def fetch(self, address):
        found = self.instructions.get(address)
        if found is not None or not self.readable:
            return found
        try:
            listing = self.architecture.disassemble(address, self.span[1] - 1, _CHUNK)
        except (gdb.error, gdb.MemoryError, RuntimeError, ValueError):
            return None
        for entry in listing:
            at = entry["addr"]
            if at not in self.instructions:
                self.instructions[at] = code_walk.decode(at, entry["length"], entry["asm"])
        return self.instructions.get(address)

    def line(self, address):
        """(file, line) of the COBOL line that begins at `address`, or None."""
        sal = gdb.find_pc_line(address)
        if sal.pc != address or sal.symtab is None or sal.line <= 0:
            return None
        name = source_path.filename(sal.symtab)
        extension = os.path.splitext(name)[1].lower()
        if extension in frame_program.OTHER_EXTENSIONS:
            return None
        if extension not in frame_program.COBOL_EXTENSIONS and name == self.own_file:
            return None
        return name, sal.line

    def is_start(self, address):
        known = self.starts.get(address)
        if known is None:
            known = self.starts[address] = self._statement(self.line(address))
        return known

    def _statement(self, place):
        if place is None:
            return False
        if self.program is None:
            return True
        name, line = place
        return (name, line) in self.program.statements or (os.path.basename(name), line) in self.program.statements

    def all_starts(self):
        """Every statement start of the function, from the line tables."""
        if self._all is not None:
            return self._all
        found = set()
        tables = {}
        files = {label.file for label in (self.program.labels if self.program else ()) if label.file}
        folder = os.path.dirname(self.c_path)
        for name in files:
            path = name if os.path.isabs(name) else os.path.join(folder, name)
            try:
                sals = gdb.decode_line("%s:1" % path)[1] or ()
            except gdb.error:
                sals = ()
            for sal in sals:
                if sal.symtab is not None:
                    tables[source_path.fullname(sal.symtab)] = sal.symtab
        for symtab in tables.values():
            try:
                entries = list(symtab.linetable())
            except RuntimeError:
                continue
            for entry in entries:
                if self.span[0] <= entry.pc < self.span[1] and self.is_start(entry.pc):
                    found.add(entry.pc)
        self._all = found
        return found


# function block start -> Code
_codes = Bounded(64)


def code_of(frame_or_pc):
    """The Code of the function a frame (or a pc) is in, or None when it is
    no function cobc generated with debugging information."""
    try:
        if isinstance(frame_or_pc, gdb.Frame):
            block = function_block(frame_or_pc.block())
            architecture = frame_or_pc.architecture()
        else:
            block = function_block(gdb.block_for_pc(frame_or_pc))
            architecture = gdb.selected_inferior().architecture()
    except (RuntimeError, gdb.error):
        return None
    if block is None or block.function is None or block.function.symtab is None:
        return None
    key = (block.start, block.function.symtab.filename)
    found = _codes.get(key)
    if found is None:
        try:
            if not frame_program.function_made_by_cobc(block.function, block):
                return None
        except RuntimeError:
            return None
        found = _codes[key] = Code(block, architecture)
    return found


def all_programs():
    """The Code of every COBOL program body of the loaded units: each unit
    cobc generated defines cob_module_path, in the header beside its .c."""
    found = []
    try:
        marks = gdb.lookup_static_symbols(frame_program.COBC_MARK_SYMBOL)
    except (gdb.error, RuntimeError, AttributeError):
        return found
    for mark in marks:
        symtab = mark.symtab
        if symtab is None or not symtab.filename.endswith(".h"):
            continue
        c_path = source_path.fullname(symtab)[:-2]
        outline = outlines.outline_of(c_path)
        if outline is None:
            continue
        block = symtab.static_block()
        for name in outline.functions:
            try:
                symbol = gdb.lookup_symbol(name, block)[0]
            except (gdb.error, RuntimeError):
                continue
            if symbol is None or symbol.type is None or symbol.type.code != gdb.TYPE_CODE_FUNC:
                continue
            code = code_of(int(symbol.value().address))
            if code is not None and _has_perform_stack(code) and code not in found:
                found.append(code)
    return found


def perform_returns(frame):
    """The return addresses of the frame's running PERFORMs, innermost first,
    entry 0's (the program's own) last."""
    pointer = perform_stack.innermost(frame)
    bottom = int(frame.read_var("frame_stack")[0].address)
    found = []
    entry = pointer
    while int(entry) >= bottom and len(found) < 1 << 16:
        found.append(perform_stack.returns_to(entry))
        entry = entry - 1
    return found


class Plan:
    """The places a step may stop at: address -> [test]."""

    def __init__(self):
        self.tests = {}
        self.notes = []
        # (source file, line) of the first statements of CALLed programs not
        # loaded yet: GDB's pending breakpoints, resolved as libcob loads one.
        self.pending = []

    def add(self, address, test):
        self.tests.setdefault(address, []).append(test)

    def wanted(self, address):
        for test in self.tests.get(address, ()):
            try:
                if test():
                    return True
            except (gdb.error, RuntimeError, ValueError):
                continue
        return False


def depth_of(frame):
    return int(perform_stack.innermost(frame))


def at_level(frame, depth):
    """A test: the newest frame is `frame`, at PERFORM depth `depth` or shallower."""
    def test():
        newest = gdb.newest_frame()
        return newest == frame and depth_of(newest) <= depth
    return test


def in_frame(frame):
    def test():
        return gdb.newest_frame() == frame
    return test


def add_walk(plan, code, frame, start, into, returns, test, passes=None, callers=None, callees=False):
    """The statement starts reachable from `start` in `code`, each with
    `test`; where the code may leave the function, the callers' next places
    too (callers: a function adding them)."""
    found = code_walk.walk(start, code.fetch, code.is_start, code.span, into, returns,
                           passes or (lambda address: False))
    if found.unknown is not None:
        plan.notes.append(found.unknown)
        targets = code.all_starts()
        found.returns = True
    else:
        targets = found.stops
    for address in targets:
        plan.add(address, test)
    if found.returns and callers is not None:
        callers()
    return found


def add_callers(plan, frame, into, known_caller, depth=0):
    """Where the program of `frame` returns to: the next statement of the
    COBOL program that CALLed it, or the first frame outside cobc's C."""
    if depth >= _MAX_CALLERS:
        return
    kind, caller = known_caller(frame)
    if caller is None:
        return
    if kind == "c":
        plan.add(caller.pc(), in_frame(caller))
        return
    code = code_of(caller)
    if code is None:
        plan.add(caller.pc(), in_frame(caller))
        return
    level = depth_of(caller)
    add_walk(plan, code, caller, caller.pc(), into, perform_returns(caller),
             at_level(caller, level) if not into else in_frame(caller),
             callers=lambda: add_callers(plan, caller, into, known_caller, depth + 1))


# function address -> the program body it reaches (or None): libcob's
# functions, called at every statement, are asked about once.
_bodies = Bounded(1024)


def program_body(function_address):
    """The Code of the COBOL program body a CALL reaches at `function_address`
    (the body itself, or the entry wrapper that calls it), or None."""
    if function_address in _bodies:
        return _bodies[function_address]
    found = _bodies[function_address] = _program_body(function_address)
    return found


def _program_body(function_address):
    code = code_of(function_address)
    if code is None:
        return None
    if _has_perform_stack(code):
        return code
    # An entry wrapper: the body is the function it calls directly.
    address = code.span[0]
    for _ in range(4096):
        instruction = code.fetch(address)
        if instruction is None:
            return None
        if instruction.kind == "call" and instruction.target is not None:
            body = code_of(instruction.target)
            if body is not None and body is not code and _has_perform_stack(body):
                return body
        address += instruction.length
        if address >= code.span[1]:
            return None
    return None


def _has_perform_stack(code):
    try:
        return gdb.lookup_symbol("frame_ptr", code.block)[0] is not None
    except RuntimeError:
        return False


def called_programs(calls, frame):
    """The program bodies the calls met on the way may enter: a direct call's
    target; for a CALL through a pointer, what the pointer holds now, a
    function whose address was taken on the way, or the program named as
    the pointer's variable is (call_NAME)."""
    bodies = []
    for instruction, recent in calls:
        addresses = []
        if instruction.target is not None:
            addresses.append(instruction.target)
        else:
            for earlier in recent:
                name = code_walk.plain_name(earlier.symbol)
                if earlier.label is not None:
                    addresses.append(earlier.label)
                if name and name.startswith("call_"):
                    addresses.extend(_pointer_and_name(earlier, name[5:]))
        for address in addresses:
            body = program_body(address)
            if body is not None and body not in bodies:
                bodies.append(body)
    return bodies


def unloaded_callees(calls):
    """The names of the programs the calls met on the way CALL through a
    pointer named after them (call_NAME) that no loaded code defines: those
    libcob loads at the CALL."""
    names = []
    for instruction, recent in calls:
        if instruction.target is not None:
            continue
        for earlier in recent:
            name = code_walk.plain_name(earlier.symbol)
            if name and name.startswith("call_") and name[5:] not in names:
                try:
                    symbol = gdb.lookup_global_symbol(name[5:])
                except (gdb.error, RuntimeError):
                    symbol = None
                if symbol is None:
                    names.append(name[5:])
    return names


def _pointer_and_name(instruction, program):
    found = []
    text_address = instruction.reference
    if text_address is not None:
        try:
            data = gdb.selected_inferior().read_memory(text_address, 8)
            value = int.from_bytes(bytes(data), "little")
            if value:
                found.append(value)
        except (gdb.error, gdb.MemoryError):
            pass
    try:
        symbol = gdb.lookup_global_symbol(program)
        if symbol is not None and symbol.type is not None and symbol.type.code == gdb.TYPE_CODE_FUNC:
            found.append(int(symbol.value().address))
    except (gdb.error, RuntimeError):
        pass
    return found

