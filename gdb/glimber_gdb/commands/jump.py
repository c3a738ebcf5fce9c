# SPDX-License-Identifier: MIT
"""glimber-jump: the program goes on at another statement of the same program.

A COBOL statement's code starts with the store of its number to
module->module_stmt (a line of the generated C), then its COBOL line: the
jump sets the pc to that store, so that libcob names the right statement
in its messages, and runs to the COBOL line (GDB's "advance"), where it
stops as the manual's "tbreak" then "jump" would. A PERFORM is a jump in
the generated C, returning at the end of its range (perform_stack): a jump
out of the paragraph the program is in while a PERFORM is active would leave
that PERFORM never returning, and is refused."""

import itertools
import os
import re

import gdb

from glimber_gdb.commands import steps
from glimber_gdb.commands.catch import completions
from glimber_gdb.generated import outlines, procedure_outline
from glimber_gdb.inferior import frame_program, perform_stack, source_path, statement
from glimber_gdb.inferior.function_block import function_block
from glimber_gdb.session.guard import guarded, quiet

_LINE = re.compile(r"^(?:(.+):)?([0-9]+)$")
_STORE = re.compile(rb"^\s*module->module_stmt = 0x([0-9A-Fa-f]+);")
_LINE_MASK = (1 << 20) - 1
# The optimization levels the C compiler was given; the last one holds.
_LEVEL = re.compile(r"(?:^|\s)(-O\S*)")


class GlimberJumpCommand(gdb.Command):
    """Resume the program at another statement of the same program, and stop there.
Usage: glimber-jump LINE
       glimber-jump FILE:LINE
       glimber-jump PARAGRAPH|SECTION [OF|IN SECTION] [OF|IN PROGRAM]
The program goes on at the statement on LINE (of the source file of the
statement it is in, or of FILE), or at the first statement of PARAGRAPH or
SECTION, in the program the innermost frame is in: the statements between
are skipped (a jump forward) or run again (a jump back); no data changes. It
says where it goes on ("Continuing at PARAGRAPH (file.cbl:LINE).") and stops
there, before that statement runs, as "tbreak" then "jump" would: GDB's own
"jump" runs on ("continue" after glimber-jump does that).
Refused: a line with no statement of the program, a paragraph or line of
another program, a program stopped in other code than its own (in libcob:
"finish" back first) and, while a PERFORM is active, a statement outside the
paragraph the program is in: the PERFORM returns only at the end of its
range, which such a jump would leave it never reaching. "glimber-finish"
first returns from the PERFORM; a jump within the paragraph is let through.
Refused too in a program whose C was optimized (cobc -O, -O2): values kept
in registers from one statement to the next would be wrong after a jump."""

    _name = "glimber-jump"

    def __init__(self):
        super().__init__("glimber-jump", gdb.COMMAND_RUNNING)

    @guarded
    def invoke(self, argument, from_tty):
        target = argument.strip()
        if not target:
            raise gdb.GdbError("glimber-jump: usage: glimber-jump LINE|FILE:LINE|PARAGRAPH [OF|IN SECTION]")
        try:
            frame = gdb.newest_frame()
        except gdb.error:
            raise gdb.GdbError("glimber-jump: the program is not being run") from None
        program, unit, c_path = _program_of(frame)
        current = statement.statement_sal(frame)
        here = (source_path.filename(current.symtab), current.line) if current is not None else None
        file, line, shown = _target(target, program, unit, here)
        _check_perform(frame, program, unit, here, (file, line))
        row = _statement_row(frame, file, line, c_path)
        start = _store_before(frame, row, line, c_path)
        gdb.write("Continuing at %s (%s:%d).\n" % (shown, os.path.basename(file), line))
        # $pc is the selected frame's: the innermost one is the one moved.
        frame.select()
        gdb.execute("set var $pc = %d" % start, to_string=True)
        if start != row:
            gdb.execute("advance *%d" % row, from_tty)
        else:
            gdb.execute("frame", from_tty)

    @quiet
    def complete(self, text, word):
        program = steps.frame_outline(gdb.newest_frame())
        if program is None:
            return []
        words = text.split()
        typed = "" if not words or text.endswith(" ") else words[-1]
        done = words[:-1] if typed else words
        if len(done) % 2 == 1:
            choices = ["OF", "IN"]
        else:
            choices = sorted({label.name for label in program.labels if label.kind != "Program"})
        return completions(choices, typed, word)


def _program_of(frame):
    """(ProgramOutline, the unit's Outline, the generated .c's path) of the
    COBOL program whose own code the innermost frame is in."""
    where = frame.name() or "??"
    if frame.type() == gdb.INLINE_FRAME or not frame_program.made_by_cobc(frame):
        raise gdb.GdbError('glimber-jump: the program is stopped in %s, not in a COBOL program\'s own code; '
                           '"finish" (or glimber-finish) back to it first' % where)
    try:
        perform_stack.innermost(frame)
    except (ValueError, RuntimeError, gdb.error):
        raise gdb.GdbError("glimber-jump: %s is no COBOL program's body (it has no PERFORM stack)" % where) from None
    function = frame.function()
    levels = _LEVEL.findall(getattr(function.symtab, "producer", None) or "")
    if levels and levels[-1] != "-O0":
        raise gdb.GdbError("glimber-jump: %s was compiled with %s: the C compiler may keep values in registers "
                           "from one statement to the next, which a jump would leave wrong" % (where, levels[-1]))
    c_path = source_path.fullname(function.symtab)
    unit = outlines.outline_of(c_path)
    program = unit.functions.get(function.name) if unit is not None else None
    if program is None:
        raise gdb.GdbError("glimber-jump: the generated C of %s (%s) cannot be read" % (where, c_path))
    return program, unit, c_path


def _target(text, program, unit, here):
    """(file as cobc names it, line, what to call it) of the statement to go on at."""
    found = _LINE.match(text)
    if found:
        file = found.group(1) or (here[0] if here else None)
        if file is None:
            raise gdb.GdbError("glimber-jump: the program has begun no statement yet; say FILE:LINE")
        line = int(found.group(2))
        place = _own_statement(program, file, line)
        if place is None:
            header = [label for label in program.labels
                      if label.first is not None and label.line == line and _same_file(label.file, file)]
            if header:
                place = header[0].first
        if place is None:
            other = [p.name for p in unit.programs if p is not program and _own_statement(p, file, line)]
            if other:
                raise gdb.GdbError("glimber-jump: line %d of %s is in program %s, not in %s; glimber-jump stays "
                                   "in the program" % (line, os.path.basename(file), other[0], program.name))
            raise gdb.GdbError("glimber-jump: line %d of %s holds no statement of %s"
                               % (line, os.path.basename(file), program.name))
        return place[0], place[1], _paragraph(unit, place, program)
    try:
        name, qualifiers = procedure_outline.parse_label_reference(text)
    except ValueError as error:
        raise gdb.GdbError("glimber-jump: %s" % error) from None
    labels = procedure_outline.matching_labels([program], name, qualifiers)
    if not labels:
        other = procedure_outline.matching_labels([p for p in unit.programs if p is not program], name, qualifiers)
        if other:
            raise gdb.GdbError("glimber-jump: %s is in program %s, not in %s; glimber-jump stays in the program"
                               % (text, other[0].program, program.name))
        raise gdb.GdbError("glimber-jump: no paragraph or section %s in %s" % (" OF ".join([name] + qualifiers),
                                                                                program.name))
    if len(labels) > 1:
        raise gdb.GdbError("glimber-jump: %s is in %d places: %s; say which" % (
            name, len(labels), ", ".join(label.qualified() for label in labels)))
    file, line = labels[0].first
    return file, line, labels[0].name


def _same_file(one, other):
    return one == other or os.path.basename(one or "") == os.path.basename(other or "")


def _own_statement(program, file, line):
    for name in (file, os.path.basename(file)):
        if (name, line) in program.statements:
            return name, line
    return None


def _paragraph(unit, place, program):
    title = unit.title(*place) or unit.title(os.path.basename(place[0]), place[1])
    if title and " " in title:
        return title.split(" ", 1)[1]
    return program.name


def _check_perform(frame, program, unit, here, there):
    pointer = perform_stack.innermost(frame)
    if not perform_stack.in_perform(frame, pointer):
        return
    if here is not None and _paragraph_of(program, unit, here) == _paragraph_of(program, unit, there):
        return
    raise gdb.GdbError("glimber-jump: a PERFORM is active and %s:%d is outside the paragraph the program is in: "
                       "the PERFORM would never return; glimber-finish returns from it first"
                       % (os.path.basename(there[0]), there[1]))


def _paragraph_of(program, unit, place):
    """The paragraph or section a statement is in: the last header before it
    in its file (two sections may each have a paragraph of the same name);
    in a copybook, which has none, the paragraph the generated C names."""
    file, line = place
    headers = [label for label in program.labels
               if label.kind != "Program" and _same_file(label.file, file) and label.line <= line]
    if headers:
        return max(headers, key=lambda label: label.line)
    return unit.title(*place) or unit.title(os.path.basename(file), line)


def _statement_row(frame, file, line, c_path):
    """The first address of COBOL line `line` of `file` in the frame's function."""
    block = function_block(frame.block())
    candidates = [file] if os.path.isabs(file) else [os.path.join(os.path.dirname(c_path), file), file]
    for candidate in candidates:
        if '"' in candidate:
            continue
        try:
            _, sals = gdb.decode_line('"%s":%d' % (candidate, line))
        except gdb.error:
            continue
        for sal in sals or ():
            if sal.symtab is None or not block.start <= sal.pc < block.end:
                continue
            # GDB gives the next line with code for one with none (a
            # paragraph no PERFORM or GO TO reaches, which the C compiler
            # leaves out): only the line's own rows will do.
            rows = sal.symtab.linetable().line(line) or ()
            inside = [row.pc for row in rows if block.start <= row.pc < block.end]
            if inside:
                return min(inside)
    raise gdb.GdbError("glimber-jump: the program has no code for %s:%d (nothing reaches it, and the C compiler "
                       "left it out)" % (os.path.basename(file), line))


def _store_before(frame, row, line, c_path):
    """Where the statement at `row` begins: the store of its number to
    module->module_stmt just before it, when the generated C has one there;
    else `row` itself."""
    before = gdb.find_pc_line(row - 1)
    block = function_block(frame.block())
    if before.symtab is None or before.line <= 0 or not block.start <= before.pc < row:
        return row
    if source_path.fullname(before.symtab) != c_path:
        return row
    text = _c_line(c_path, before.line)
    found = _STORE.match(text) if text is not None else None
    if found is None or int(found.group(1), 16) & _LINE_MASK != line:
        return row
    # The line's code may be in several rows of the line table (the load of
    # module, then the store through it): the first of those right before.
    start = before.pc
    while start > block.start:
        earlier = gdb.find_pc_line(start - 1)
        if earlier.symtab is None or earlier.line != before.line or earlier.pc >= start \
                or source_path.fullname(earlier.symtab) != c_path:
            break
        start = earlier.pc
    return start


def _c_line(path, number):
    try:
        with open(path, "rb") as handle:
            return next(itertools.islice(handle, number - 1, number), None)
    except OSError:
        return None


def register():
    GlimberJumpCommand()
