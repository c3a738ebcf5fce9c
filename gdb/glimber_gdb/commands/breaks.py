# SPDX-License-Identifier: MIT
"""glimber-break: a GDB breakpoint on the first statement of a paragraph, a
section or a program, named as COBOL names them."""

import os

import gdb

from glimber_gdb.generated import outlines, procedure_outline
from glimber_gdb.inferior import frame_program, source_path
from glimber_gdb.session.guard import guarded, quiet

# Every unit cobc generates defines it, in the unit's own .c.h.
_UNIT_SYMBOL = frame_program.COBC_MARK_SYMBOL


def generated_c_files():
    """The generated .c of every COBOL unit GDB has loaded, in GDB's order."""
    paths = []
    try:
        symbols = gdb.lookup_static_symbols(_UNIT_SYMBOL)
    except gdb.error:
        symbols = []
    for symbol in symbols:
        if symbol.symtab is None:
            continue
        path = source_path.fullname(symbol.symtab)
        if path.endswith(".c.h"):
            path = path[:-2]
        if path not in paths:
            paths.append(path)
    return paths


def all_outlines():
    """[(the .c path, ProgramOutline)] of every program loaded."""
    found, seen = [], set()
    for path in generated_c_files():
        unit = outlines.outline_of(path)
        for outline in unit.functions.values() if unit is not None else ():
            if outline is not None and id(outline) not in seen:
                seen.add(id(outline))
                found.append((path, outline))
    return found


def _location(c_path, first):
    file, line = first
    beside = os.path.join(os.path.dirname(c_path), file)
    if not os.path.isabs(file) and os.path.isfile(beside):
        file = beside
    return file, line


class GlimberBreakCommand(gdb.Command):
    """Set a breakpoint on a COBOL paragraph, section or program.
Usage: glimber-break NAME [OF|IN SECTION] [OF|IN PROGRAM]
The breakpoint is on the first statement of the paragraph or section NAME,
or on the first statement of the PROCEDURE DIVISION when NAME is a
PROGRAM-ID. It is an ordinary GDB breakpoint ("info breakpoints", "delete",
"condition" and "commands" work on it). Every loaded program that has such a
name gets one; a name in several places gets one in each, and the command
says where."""

    _name = "glimber-break"

    def __init__(self):
        super().__init__("glimber-break", gdb.COMMAND_BREAKPOINTS)

    @guarded
    def invoke(self, argument, from_tty):
        try:
            name, qualifiers = procedure_outline.parse_label_reference(argument)
        except ValueError as error:
            raise gdb.GdbError("glimber-break: %s" % error) from None
        units = all_outlines()
        if not units:
            raise gdb.GdbError("glimber-break: no COBOL program compiled with cobc -g is loaded "
                               "(or its generated C is not beside it)")
        places = []
        for c_path, outline in units:
            for label in procedure_outline.matching_labels([outline], name, qualifiers):
                places.append((c_path, label))
        if not places:
            wanted = " OF ".join([name] + qualifiers)
            raise gdb.GdbError("glimber-break: no paragraph, section or program %s in the "
                               "loaded COBOL programs" % wanted)
        if len(places) > 1:
            gdb.write("glimber-break: %s is in %d places: %s; breaking in each\n" % (
                name, len(places), ", ".join(label.qualified() for _, label in places)))
        done = set()
        for c_path, label in places:
            location = _location(c_path, label.first)
            if location in done:
                continue
            done.add(location)
            # Given apart, a path with spaces needs no quoting.
            gdb.Breakpoint(source=location[0], line=location[1])

    @quiet
    def complete(self, text, word):
        word = word or ""
        words = text.split()
        # After the name: OF or IN, then a section or program name.
        typed = len(words) - (0 if text.endswith(" ") or not text else 1)
        if typed % 2 == 1:
            choices = ["OF", "IN"]
        else:
            # The name, then a section or program, then a program.
            kinds = {0: ("Paragraph", "Section", "Program"), 2: ("Section", "Program")}.get(
                typed, ("Program",))
            names = set()
            for _, outline in all_outlines():
                for label in outline.labels:
                    if label.kind in kinds:
                        names.add(label.name)
            choices = sorted(names)
        wanted = word.upper()
        lower = word != wanted and word == word.lower()
        return [c.lower() if lower else c for c in choices if c.startswith(wanted)]


def register():
    GlimberBreakCommand()
