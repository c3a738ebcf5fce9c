# SPDX-License-Identifier: MIT
"""glimber-describe: how one COBOL data item of the selected frame's program is defined."""

import os

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, source_path, statement
from glimber_gdb.source import entry_source, references
from glimber_gdb.values import item_description
from glimber_gdb.commands.name_completion import data_name_completions
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.session.output_options import configure, write_lines

NAME = "glimber-describe"
USAGE = "%s: usage: %s NAME [OF RECORD]..." % (NAME, NAME)


class GlimberDescribeCommand(gdb.Command):
    """Show how a COBOL data item of the selected frame's program is defined.
Usage: glimber-describe NAME [OF RECORD]...
Shows the item's level, PICTURE, USAGE (and how its field holds the value:
zoned or packed decimal, binary...), size in bytes, offset in its record (and
section), the tables it is in (bounds, bytes between occurrences, the
DEPENDING ON object and its count now), its OCCURS, REDEFINES, VALUE, SIGN
and SYNC clauses as written, and where it is defined: file and line, and for
an item of a copybook the COPY statement that brought it in. A condition
name (level 88) shows its item and values, an index name its table.
The clauses are read from the preprocessed source (.i) cobc -g left beside
the program's generated C.
See also: glimber-print."""

    _name = NAME

    def __init__(self):
        super().__init__(NAME, gdb.COMMAND_DATA)

    @guarded
    def invoke(self, argument, from_tty):
        reference = references.parse(argument, USAGE)
        if reference.subscripts or reference.refmod is not None:
            raise GlimberError("%s: %s: name the item alone, without subscripts or reference modification"
                               % (NAME, references.written(reference)))
        frame, sal = frame_program.selected()
        try:
            where = statement.own_frame(frame, sal, NAME)
        except frame_program.NotCobol as error:
            if "without -g" in str(error):
                raise
            raise gdb.GdbError("%s: the selected frame is in %s, not in a COBOL program"
                               % (NAME, frame.name() or "??")) from None
        program_map = statement.program_map(where)
        item = program_map.find_one(reference.name, reference.qualifiers)
        source, why = _entry(where.frame, program_map, item)
        reader = configure(Reader(where.frame, program_map))
        write_lines(([where.note] if where.note else []) + item_description.lines(item, source, reader, why))

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


def _entry(frame, program_map, item):
    """(the item's EntrySource, None) or (None, why there is none), from the
    .i beside the generated C of the frame's program."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None, "the frame's function has no source"
    c_path = source_path.fullname(function.symtab)
    i_path = os.path.splitext(c_path)[0] + ".i"
    try:
        with open(i_path, encoding="utf-8", errors="replace") as lines:
            found = entry_source.find(lines, program_map.program_id, item.name, item.qualifiers, item.level,
                                      item.section)
    except OSError as error:
        return None, "%s cannot be read (%s)" % (i_path, error.strerror or error)
    if found is None:
        return None, "no entry for it in %s" % i_path
    return found, None
