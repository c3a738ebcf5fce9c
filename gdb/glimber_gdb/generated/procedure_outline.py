# SPDX-License-Identifier: MIT
"""The PROCEDURE DIVISION of each program, as the C that cobc -g generated
tells it: the lines that hold statements, the paragraphs and sections with the
line of their first statement, the program and paragraph each line is in, and
the COBOL line a line of the C belongs to.

cobc writes a comment before the code of each paragraph, section, entry point
and statement ("/* Line: 38 : ADD : main.cbl */"); only a statement's code
stores its line in module->module_stmt, which is what tells a statement from a
paragraph or section header (those lines have code too, a label or a no-op, so
GDB's line table holds them). The C keeps the statements in source order
within each program, so the paragraph a line is in is the last one named
before it."""

import bisect
import re

from glimber_gdb.generated import generated_c

_COMMENT = re.compile(
    # Searched from the line feed before it, a literal the regex engine skips
    # to, not tried at every character. The line feed after it and the next
    # line are looked at, not taken: the next line may be the next comment.
    r"\n[ \t]*/\* Line: ([0-9]+)[ \t]*: (.*?)[ \t]*: (.+?) \*/[ \t]*(?=\n(.*)$)", re.M)
_HEADER = re.compile(r"^(Paragraph|Section|Entry)[ \t]+(\S.*)$")
_STATEMENT_CODE = re.compile(r"^[ \t]*module->module_stmt = ")


class Label:
    """A paragraph or section, or a program's entry (kind "Program")."""

    __slots__ = ("kind", "name", "program", "section", "file", "line", "first")

    def __init__(self, kind, name, program, section, file, line):
        self.kind = kind
        self.name = name
        self.program = program
        self.section = section      # the section a paragraph is in, or None
        self.file = file            # the source file as cobc names it
        self.line = line            # the header's own line
        self.first = None           # (file, line) of its first statement

    def qualified(self):
        parts = [self.name]
        if self.kind == "Paragraph" and self.section:
            parts.append(self.section)
        if self.kind != "Program":
            parts.append(self.program)
        return " OF ".join(parts)


class ProgramOutline:
    """One program: its statement lines and its labels in source order."""

    def __init__(self, name):
        self.name = name
        self.statements = set()     # (file, line)
        self.labels = []


class Outline:
    """One generated .c: its programs, the program of each C function, and
    where each of its lines is."""

    def __init__(self, programs, functions, places, code):
        self.programs = programs    # [ProgramOutline] in order
        self.functions = functions  # C function -> ProgramOutline (None: a program with no outline)
        self._places = places       # (file, line) -> (PROGRAM-ID as written, paragraph or section or None)
        self._code = code           # [(C line, file, line)] of each comment, in C order

    def title(self, file, line):
        """"PROGRAM-ID PARAGRAPH" (or the PROGRAM-ID alone, before any
        paragraph) for a line of `file`, None when the C has nothing there."""
        found = self._places.get((file, line))
        if found is None:
            return None
        program, paragraph = found
        return "%s %s" % (program, paragraph) if paragraph else program

    def statement_before(self, c_line, first_c_line):
        """(file, line) of the COBOL statement whose code holds `c_line` of
        the C (the last one started at or before it, at or after
        `first_c_line`, where its function starts), None when there is none."""
        at = bisect.bisect_right(self._code, (c_line, "\uffff")) - 1
        if at < 0 or self._code[at][0] < first_c_line:
            return None
        return self._code[at][1:]


def parse(c_text):
    """The Outline of a generated .c."""
    return parse_blocks((c_text,))


def parse_blocks(blocks):
    """The Outline of a generated .c given in blocks (generated_c.c_blocks)."""
    reader = _Reader()
    programs, function_program, _ = generated_c.c_unit(blocks, reader.part)
    return reader.outline(programs, function_program)


class _Reader:
    """The outline of a .c read part by part of its blocks, in order."""

    def __init__(self):
        self.outlines = {}      # id(CProgram) -> ProgramOutline
        self.places = {}
        self.code = []
        self.files = {}
        self.c_line = 1         # the line of the .c at `counted` of `block`
        self.block = None
        self.counted = 0
        self.program = None
        self.current = None
        self.section = self.paragraph = None
        self.waiting = []       # labels still without a first statement

    def part(self, program, block, start, end):
        if block is not self.block:
            if self.block is not None:
                self.c_line += self.block.count("\n", self.counted)
            self.block, self.counted = block, 0
        if program is None:
            return
        if program is not self.program:
            self._begin(program)
        current, places, code, files = self.current, self.places, self.code, self.files
        for match in _COMMENT.finditer(block, start, end):
            at = match.start() + 1      # the comment's line, after the line feed before it
            self.c_line += block.count("\n", self.counted, at)
            self.counted = at
            line, what, file, next_code = int(match.group(1)), match.group(2), match.group(3), match.group(4)
            # One string for each source file, however many lines name it.
            file = files.setdefault(file, file)
            header = _HEADER.match(what)
            kind = header.group(1) if header else None
            if kind == "Section":
                self.section, self.paragraph = header.group(2).upper(), None
            elif kind == "Paragraph":
                # cobc names its own error handler as a paragraph of line 0; no user line is in it.
                self.paragraph = None if line == 0 else header.group(2).upper()
            elif kind == "Entry":
                self.section, self.paragraph = None, None
            places.setdefault((file, line), (program.name, self.paragraph or self.section))
            if line:
                code.append((self.c_line, file, line))
            if kind in ("Section", "Paragraph") and line:
                label = Label(kind, header.group(2).upper(), current.name,
                              self.section if kind == "Paragraph" else None, file, line)
                current.labels.append(label)
                self.waiting.append(label)
            elif header is None and _STATEMENT_CODE.match(next_code):
                current.statements.add((file, line))
                for label in self.waiting:
                    label.first = (file, line)
                    if label.file is None:
                        label.file, label.line = file, line
                self.waiting = []

    def _begin(self, program):
        self.program = program
        self.current = self.outlines[id(program)] = _program_outline(program)
        self.section, self.paragraph = None, None
        self.waiting = [self.current.labels[0]]

    def outline(self, programs, function_program):
        outlines = [self.outlines.get(id(program)) or _program_outline(program) for program in programs]
        by_name = {outline.name: outline for outline in outlines}
        functions = {function: by_name.get(program.name.upper()) for function, program in function_program.items()}
        return Outline(outlines, functions, self.places, self.code)


def _program_outline(program):
    """A program's outline with its entry label, before its code is read."""
    found = ProgramOutline(program.name.upper())
    found.labels.append(Label("Program", found.name, found.name, None, None, 0))
    return found


def outline(c_text):
    """The ProgramOutlines of a generated .c, in order."""
    return parse(c_text).programs


def parse_label_reference(text):
    """NAME [OF|IN Q]... as (NAME, [Q, ...]) in upper case; ValueError when
    it is not that form."""
    words = text.split()
    if not words:
        raise ValueError("a paragraph, section or program name is needed")
    name, qualifiers = words[0], []
    rest = words[1:]
    while rest:
        if len(rest) < 2 or rest[0].upper() not in ("OF", "IN"):
            raise ValueError("expected OF or IN and a name after %s, not %r"
                             % ((qualifiers or [name])[-1], " ".join(rest)))
        qualifiers.append(rest[1])
        rest = rest[2:]
    if len(qualifiers) > 2:
        raise ValueError("a name takes at most a section and a program as qualifiers")
    return _unquoted(name).upper(), [_unquoted(q).upper() for q in qualifiers]


def _unquoted(word):
    if len(word) >= 2 and word[0] == word[-1] and word[0] in "\"'":
        return word[1:-1]
    return word


def matching_labels(outlines, name, qualifiers):
    """The labels that NAME OF qualifiers... names: paragraphs (qualified by
    section, then program), sections (by program) and programs; only those
    with a first statement."""
    found = []
    for program in outlines:
        for label in program.labels:
            if label.name != name or label.first is None:
                continue
            if label.kind == "Paragraph":
                scopes = [label.section, label.program]
            elif label.kind == "Section":
                scopes = [label.program]
            else:
                scopes = []
            if _qualified_by(scopes, qualifiers):
                found.append(label)
    return found


def _qualified_by(scopes, qualifiers):
    """Whether the qualifiers name enclosing scopes, innermost first, any may be skipped."""
    at = 0
    for qualifier in qualifiers:
        while at < len(scopes) and scopes[at] != qualifier:
            at += 1
        if at == len(scopes):
            return False
        at += 1
    return True
