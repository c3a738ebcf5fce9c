# SPDX-License-Identifier: MIT
"""glimber-print: one COBOL data item of the selected frame's program, anywhere in the program."""

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, items_near, statement
from glimber_gdb.source import item_labels, references, replacing
from glimber_gdb.values import reference_values
from glimber_gdb.commands.name_completion import data_name_completions
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.session.output_options import configure, write_lines
from glimber_gdb.values.report import item_line


class GlimberPrintCommand(gdb.Command):
    """Show one COBOL data item of the selected frame's program.
Usage: glimber-print [-x] NAME [OF RECORD]...
       glimber-print [-x] NAME(SUBSCRIPT[, ...])
       glimber-print [-x] NAME[(SUBSCRIPT...)](START:[LENGTH])
The item may be anywhere in the program. A subscript is an integer, a data
name or an index name, with + or - an integer after a name (WS-AMT(WS-I + 1));
the line shows the occurrence it points at now. START:LENGTH picks bytes of
the item, as reference modification does. A table item without subscripts
shows its occurrences; with fewer subscripts than it has tables, the rest.
With -x, each value is followed by its bytes in hex: +00012.30 x'30303031323330'.
Bytes that are no valid value of the item's USAGE show with -x or without,
after what DISPLAY would print: +01234 <invalid packed sign: x'01234A'>; what
is wrong is a zoned or packed digit or sign, binary over N digits (beyond the
PICTURE), or float NaN or infinity.
See also: glimber, glimber-auto, glimber-describe."""

    _name = "glimber-print"

    def __init__(self):
        super().__init__("glimber-print", gdb.COMMAND_DATA)

    @guarded
    def invoke(self, argument, from_tty):
        hex_bytes, argument = hex_option(argument)
        written, rest = replacing.split_head(argument)
        try:
            reference = references.parse(argument, item_labels.PRINT_USAGE)
        except GlimberError:
            if written is None or ":" not in written:
                raise
            reference = None   # perhaps a :TAG: name a copybook writes
        frame, sal = frame_program.selected()
        try:
            where = statement.own_frame(frame, sal, self._name)
        except frame_program.NotCobol as error:
            if "without -g" in str(error):
                raise
            raise gdb.GdbError("glimber-print: the selected frame is in %s, not in a COBOL program"
                               % (frame.name() or "??")) from None
        program_map = statement.program_map(where)
        if reference is not None and references.is_plain(reference) \
                and program_map.find(reference.name, reference.qualifiers):
            # A subscript may reach past an OCCURS DEPENDING ON table's current
            # count, as the program's own may: only the declared bounds hold.
            item = program_map.find_one(reference.name, reference.qualifiers)
            item_labels.check_subscripts(item, tuple(t.value for t in reference.subscripts))
        wanted = [reference]
        if reference is None or not program_map.find(reference.name, reference.qualifiers):
            # A name the source writes that REPLACING changed: each item it became.
            names = items_near.items_written_as(where, program_map, written) if written else ()
            if not names and reference is None:
                raise GlimberError("glimber-print: no data item %s in program %s"
                                   % (written, program_map.program_id))
            if names:
                rest = replacing.rewritten(rest, items_near.replaced_names(
                    items_near.program_texts(where), program_map, where))
                wanted = [references.parse(name + rest, item_labels.PRINT_USAGE) for name in names]
            else:
                written = None
        else:
            written = None
        reader = configure(Reader(where.frame, program_map))
        lines = [where.note] if where.note else []
        for reference in wanted:
            label, value = reference_values.value_line_parts(reader, program_map, reference, hex_bytes=hex_bytes)
            lines.append(item_line(label if written is None else "%s = %s" % (written, label), value))
        write_lines(lines)

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


HEX_OPTION = "-x"


def hex_option(argument):
    """(whether the argument starts with -x, the rest of it): no data name
    starts with a hyphen, so a leading -x is the option."""
    words = argument.split(None, 1)
    if words and words[0] == HEX_OPTION:
        return True, words[1] if len(words) > 1 else ""
    return False, argument
