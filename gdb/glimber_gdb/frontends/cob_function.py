# SPDX-License-Identifier: MIT
"""$cob("NAME OF REC(3)"): a COBOL data item's value in any GDB expression
(print, display, a breakpoint condition, MI's -var-create and
-data-evaluate-expression, which front ends' watch and hover send)."""

import struct
import time

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.inferior import frame_program
from glimber_gdb.libcob import decode
from glimber_gdb.source import references
from glimber_gdb.values import reference_values
from glimber_gdb.libcob.field_attr import (COB_TYPE_NUMERIC_DOUBLE, COB_TYPE_NUMERIC_FLOAT, is_numeric_attr)
from glimber_gdb.frontends.field_printer import TEXT_LOW_BOUND
from glimber_gdb.session.guard import internal_error, own_prefix
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.values.item_values import Unavailable
from glimber_gdb.session import events

NAME = "$cob"
USAGE = '%s: usage: $cob("NAME [OF RECORD]...[(SUBSCRIPT, ...)][(START:[LENGTH])]")' % NAME

# A double holds every decimal of this many significant digits such that it
# prints back the same and compares with a literal of as many digits as the
# decimal does.
DOUBLE_DIGITS = 15
LONG_LONG = range(-(1 << 63), 1 << 63)
UNSIGNED_LONG_LONG = range(0, 1 << 64)
_FLOAT_LAYOUT = {COB_TYPE_NUMERIC_FLOAT: "=f", COB_TYPE_NUMERIC_DOUBLE: "=d"}


def number_value(item, value, data):
    """A gdb.Value for a numeric item's value (a Decimal), or GlimberError
    where no GDB number holds it exactly."""
    if item.attr.type in _FLOAT_LAYOUT and len(data) == struct.calcsize(_FLOAT_LAYOUT[item.attr.type]):
        return gdb.Value(struct.unpack(_FLOAT_LAYOUT[item.attr.type], data)[0])
    if item.attr.scale <= 0:
        number = int(value)
        if number in LONG_LONG or number in UNSIGNED_LONG_LONG:
            return gdb.Value(number)
        raise GlimberError("%s: %s is %s, beyond a 64-bit integer; glimber-print shows it"
                           % (NAME, item.name, value))
    digits = len(value.normalize().as_tuple().digits)
    if digits > DOUBLE_DIGITS:
        raise GlimberError("%s: %s is %s, more digits than a double holds exactly; glimber-print shows it"
                           % (NAME, item.name, value))
    return gdb.Value(float(value))


def text_value(data):
    """The item's bytes as a char array indexed from 1 (NUL-terminated, for $_streq)."""
    char = gdb.lookup_type("char")
    return gdb.Value(data + b"\0", char.array(TEXT_LOW_BOUND, len(data) + TEXT_LOW_BOUND))


class _Items:
    """The program map and parsed reference of each (function, source,
    reference), kept for a moment: a condition evaluated at every round of a
    loop would otherwise ask at each whether the generated files changed.
    What the reference points at is worked out at each call, its data-name
    subscripts read then. Forgotten when the program's files are loaded
    again (a new run of a rebuilt program)."""

    KEEP_SECONDS = 1.0

    def __init__(self):
        self.found = {}

    def forget(self, event=None):
        self.found = {}

    def reference(self, frame, sal, path, text):
        key = (frame.name(), path, text)
        now = time.monotonic()
        kept = self.found.get(key)
        if kept is not None and now - kept[0] < self.KEEP_SECONDS:
            return kept[1], kept[2]
        reference = references.parse(text, USAGE)
        try:
            program_map = frame_program.program_map(frame, path)
        except GlimberError:
            if frame_program.in_cobol(frame, sal) or frame_program.made_by_cobc(frame):
                raise
            raise GlimberError("%s: the selected frame is in %s, not in a COBOL program"
                               % (NAME, frame.name() or path)) from None
        if len(self.found) > 1000:
            self.found = {}
        self.found[key] = (now, program_map, reference)
        return program_map, reference


_items = _Items()


def item_value(text):
    frame, sal = frame_program.selected()
    path, _ = frame_program.source_line(sal)
    program_map, reference = _items.reference(frame, sal, path, text)
    reader = Reader(frame, program_map)
    options = program_map.options
    found = reference_values.one_occurrence(reader, program_map, reference)
    item = found.item
    try:
        data = reader.read(found.address, found.size)
    except Unavailable as unavailable:
        raise GlimberError("%s: %s is %s" % (NAME, found.text, unavailable.args[0])) from None
    if item.condition is not None:
        return gdb.Value(1 if decode.condition_holds(data, item.attr, item.condition, options) else 0)
    if is_numeric_attr(item.attr):
        value = decode.numeric_value(data, item.attr, options)
        if value is None or decode.invalid_kind(data, item.attr, options):
            raise GlimberError("%s: %s holds no number: %s"
                               % (NAME, item.name, decode.field_text(data, item.attr, options)))
        return number_value(item, value, data)
    return text_value(data)


class CobFunction(gdb.Function):
    """The value of a COBOL data item of the selected frame's program, for any GDB expression.
Usage: $cob("NAME [OF RECORD]...[(SUBSCRIPT, ...)][(START:[LENGTH])]")
The item is named as glimber-print names it; a data-name subscript is read at
each evaluation ($cob("WS-AMT(WS-I)") in a condition follows WS-I).
A numeric item gives a number: an item without decimals a long long (unsigned
long long above its range), one with decimals a double (an error when the
value has more than 15 significant digits, which a double does not hold
exactly), COMP-1/COMP-2 a double; a condition name (level 88) gives 1 or 0;
any other item, and START:LENGTH of any, its bytes as a char array. A
table item takes all its subscripts. A numeric item whose bytes are no valid
value of its USAGE is an error showing them, as glimber-print does.
Example: condition 2 $cob("WS-COUNT") > 10"""

    def __init__(self):
        super().__init__("cob")
        _items.forget()
        events.connect("new_objfile", _items.forget)
        events.connect("clear_objfiles", _items.forget)

    def invoke(self, *args):
        try:
            if len(args) != 1:
                raise GlimberError(USAGE)
            try:
                reference = args[0].string()
            except gdb.error:
                raise GlimberError('%s: the item must be named by a string, as in $cob("WS-COUNT")'
                                   % NAME) from None
            return item_value(reference)
        except (GlimberError, gdb.GdbError, frame_program.NotCobol) as error:
            raise gdb.GdbError(printable(own_prefix(NAME, str(error)))) from None
        except KeyboardInterrupt:
            raise gdb.GdbError("%s: interrupted" % NAME) from None
        except Exception as error:
            raise gdb.GdbError(internal_error(NAME, error)) from None
