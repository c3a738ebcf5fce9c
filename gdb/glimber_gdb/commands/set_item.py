# SPDX-License-Identifier: MIT
"""glimber-set: a COBOL MOVE of a literal into an item of the running program."""

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.commands import watch
from glimber_gdb.inferior import item_storage
from glimber_gdb.libcob import encode
from glimber_gdb.values import item_values
from glimber_gdb.commands.name_completion import data_name_completions
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.session.output_options import write_lines
from glimber_gdb.values.report import item_line

SET_USAGE = "glimber-set: usage: glimber-set NAME [OF RECORD]... [(SUBSCRIPT[, ...])] [(START:[LENGTH])] = VALUE"


def split_assignment(argument):
    """(reference, value text) of NAME ... = VALUE; the name holds no quote, so
    the first = ends it."""
    reference, equals, value = argument.partition("=")
    if not equals or not reference.strip() or not value.strip():
        raise GlimberError(SET_USAGE)
    return reference.strip(), value.strip()


class GlimberSetCommand(gdb.Command):
    """Store a value in a COBOL data item, as a MOVE of that literal would.
Usage: glimber-set NAME [OF RECORD]... [(SUBSCRIPT[, ...])] [(START:[LENGTH])] = VALUE
The item is named as glimber-print names it: a subscript is an integer, a
data name or an index name, with + or - an integer after a name, read when
the command runs (glimber-set WS-AMT(WS-I + 1) = 5); START:LENGTH stores into
those bytes of the item as into an alphanumeric item.
VALUE is one of:
  a number (-12.5, +3, 0): into a numeric item of any USAGE, aligned on the
    decimal point and cut on both sides as MOVE cuts (no rounding); an unsigned
    item takes its absolute value; a numeric-edited item is edited; in a
    program with DECIMAL-POINT IS COMMA write -12,5 as it does (-12.5 is taken
    too); under -fsign=EBCDIC the sign is stored as that program's MOVE does;
  a quoted text ("ABC", with \\" \\\\ and \\xHH as glimber prints them): into an
    alphanumeric, alphanumeric-edited or group item, padded with spaces or cut
    on the right (on the left for JUSTIFIED RIGHT);
  SPACES, ZEROS, LOW-VALUES or HIGH-VALUES (only ZEROS into a numeric item);
  true for a condition name (level 88): its item takes the condition's first
    VALUE; false takes the first value of its WHEN SET TO FALSE clause.
A table item needs its subscripts. What a MOVE refuses is an error, and then
nothing is written. The item's new line is printed."""

    _name = "glimber-set"

    def __init__(self):
        super().__init__("glimber-set", gdb.COMMAND_DATA)

    @guarded
    def invoke(self, argument, from_tty):
        reference, value_text = split_assignment(argument)
        located = item_storage.locate(reference, SET_USAGE)
        # The program's -fsign and DECIMAL-POINT change what its MOVE stores.
        options = item_values.display_options(located.reader)
        literal = encode.parse_literal(value_text, options)
        item = located.item
        if item.condition is not None:
            if literal.kind != "condition":
                raise GlimberError("glimber-set: %s is a condition name; it takes true or false, not %s"
                                   % (located.text, value_text))
            data = encode.condition_bytes(item.condition, item.condition_false, literal.value,
                                          item.attr, located.size, located.text, options)
        else:
            data = encode.encode(literal, item.attr, located.size, options)
        try:
            gdb.selected_inferior().write_memory(located.address, data)
        except (gdb.MemoryError, gdb.error) as error:
            raise GlimberError("glimber-set: cannot write %s: %s" % (located.text, error)) from None
        watch.forget_writes()
        write_lines([item_line(located.label, item_storage.shown(located))])

    @quiet
    def complete(self, text, word):
        if "=" in text:
            return []
        return data_name_completions(text, word)
