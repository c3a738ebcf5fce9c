# SPDX-License-Identifier: MIT
"""What a reference with data-name subscripts or reference modification
points at now: the occurrence and bytes its names select, and their value.

A line for it reads WRITTEN = RESOLVED = VALUE, e.g.
WS-AMT(WS-I) = WS-AMT(30000) = +000000012.00, or WRITTEN = VALUE when the
reference has literal subscripts only. A subscript or position outside the
item at this moment shows as <... out of range ...>, and nothing past the item
is read.

A command that needs one value (glimber-set, glimber-watch, $cob) takes the
same references through one_occurrence: where glimber-print would show
<... out of range ...>, it fails with that line as its error.

Errors are said by glimber ("glimber: ..."): what reports one puts its own name
in its place.
"""

from collections import namedtuple

from glimber_gdb import GlimberError
from glimber_gdb.libcob import decode
from glimber_gdb.source import item_labels, references
from glimber_gdb.values import item_values
from glimber_gdb.libcob.field_attr import ALPHANUMERIC_ATTR


class OutOfRange(Exception):
    """The argument is the text to show for the reference's value."""


def _term_value(reader, program_map, term):
    if isinstance(term.value, int):
        return term.value + term.offset
    item = program_map.find_one(term.value, term.qualifiers)
    if item.dimensions:
        raise GlimberError("glimber: %s is a table; a subscript needs one occurrence" % item.name)
    try:
        data = reader.read(reader.base(item.storage) + item.offset, item.size)
    except item_values.Unavailable as unavailable:
        raise OutOfRange("<%s: %s>" % (references.term_text(term), unavailable.args[0])) from None
    options = item_values.display_options(reader)
    value = decode.numeric_value(data, item.attr, options)
    if value is None or value != value.to_integral_value():
        raise OutOfRange("<%s holds no integer: %s>" % (
            references.term_text(term), item_values.value_text(data, item, options=options)))
    return int(value) + term.offset


def resolve(reader, program_map, reference):
    """(the item, its subscripts now, (start, length) now or None, the text of
    the resolved reference); GlimberError when a name is unknown, OutOfRange
    (with the resolved text) when a subscript or position is outside."""
    item = program_map.find_one(reference.name, reference.qualifiers)
    current = item_values.with_current_counts(reader, item)
    if len(reference.subscripts) > len(item.dimensions):
        item_labels.check_subscripts(item, reference.subscripts)   # says how many it takes
    subscripts = tuple(_term_value(reader, program_map, t) for t in reference.subscripts)
    refmod = None
    if reference.refmod is not None:
        if len(subscripts) != len(item.dimensions):
            raise GlimberError("glimber: %s takes %d subscript%s before a reference modification"
                               % (item.name, len(item.dimensions), "s" if len(item.dimensions) > 1 else ""))
        # Within the item's bytes now: an ANY LENGTH item is as long as what
        # was passed, a group ending in an OCCURS DEPENDING ON table as its count.
        if current.size is None:
            raise OutOfRange("%s = %s" % (references.written(reference), item_values.UNREADABLE))
        start, length = reference.refmod
        start = _term_value(reader, program_map, start)
        length = current.size - start + 1 if length is None else _term_value(reader, program_map, length)
        refmod = (start, length)
    text = item_labels.label(current, reference.qualifiers, subscripts)
    if refmod is not None:
        name_part, of, rest = text.partition(" OF ")
        text = name_part + "(%d:%d)" % refmod + (of + rest if of else "")
    # The declared bounds hold, as for the program's own subscripts.
    for position, (subscript, (count, _)) in enumerate(zip(subscripts, item.dimensions)):
        if not 1 <= subscript <= count:
            raise OutOfRange("%s = <subscript %d out of range 1..%d>" % (text, position + 1, count))
    if refmod is not None:
        start, length = refmod
        if not 1 <= start <= current.size or length < 1 or start + length - 1 > current.size:
            raise OutOfRange("%s = <reference modification out of range 1..%d>" % (text, current.size))
    return current, subscripts, refmod, text


def value_line_parts(reader, program_map, reference, hex_bytes=False):
    """(label, value) for the line of a reference: the label is WRITTEN, or
    WRITTEN = RESOLVED when its names choose what it points at; `hex_bytes`:
    the value with its bytes in hex (item_values.value_text)."""
    try:
        item, subscripts, refmod, text = resolve(reader, program_map, reference)
    except OutOfRange as out:
        return _out_of_range_parts(reference, out)
    label = _label(reference, text)
    if refmod is None:
        return label, item_values.shown_value(reader, item, subscripts, hex_bytes=hex_bytes)
    return label, _refmod_value(reader, item, subscripts, refmod, hex_bytes)


def _label(reference, text):
    written = references.written(reference)
    return text if references.is_plain(reference) or text == written else "%s = %s" % (written, text)


def _out_of_range_parts(reference, out):
    written, shown = references.written(reference), out.args[0]
    if shown.startswith(written + " = "):
        return written, shown[len(written) + 3:]
    return written, shown


def _refmod_part(item, refmod):
    """The bytes a reference modification picks, as the alphanumeric item COBOL takes them for."""
    start, length = refmod
    return item._replace(offset=item.offset + start - 1, size=length, attr=ALPHANUMERIC_ATTR,
                         dimensions=item.dimensions, condition=None)


def _refmod_value(reader, item, subscripts, refmod, hex_bytes=False):
    return item_values.shown_value(reader, _refmod_part(item, refmod), subscripts, hex_bytes=hex_bytes)


# item: the occurrence's item (its counts now; a reference modification's
# bytes as an alphanumeric item); text: the resolved reference (WS-T(3));
# label: what glimber-print's line names it (WS-T(WS-I) = WS-T(3)); address
# and size: its bytes now.
Occurrence = namedtuple("Occurrence", "item subscripts text label address size")


def resolved(reader, program_map, reference):
    """resolve(), a reference pointing outside its item now being an error
    that reads as glimber-print's line for it. Literal subscripts are checked
    as glimber-print checks them."""
    if references.is_plain(reference):
        item = program_map.find_one(reference.name, reference.qualifiers)
        item_labels.check_subscripts(item, tuple(t.value for t in reference.subscripts))
    try:
        return resolve(reader, program_map, reference)
    except OutOfRange as out:
        raise GlimberError("glimber: %s = %s" % _out_of_range_parts(reference, out)) from None


def one_occurrence(reader, program_map, reference):
    """The Occurrence `reference` names now: one occurrence of an item, or
    bytes of one; GlimberError when it names none, a table, or storage that
    cannot be had. Data names in it are read now, once."""
    item, subscripts, refmod, text = resolved(reader, program_map, reference)
    if len(subscripts) < len(item.dimensions):
        raise GlimberError("glimber: %s is a table; name one occurrence, as in %s" % (
            item.name, item_labels.label(item, reference.qualifiers, (1,) * len(item.dimensions))))
    if refmod is not None:
        if item.condition is not None:
            raise GlimberError("glimber: %s is a condition name; it takes no reference modification" % item.name)
        item = _refmod_part(item, refmod)
    if item.size is None:
        raise GlimberError("glimber: %s is %s" % (text, item_values.UNREADABLE))
    try:
        base = reader.base(item.storage)
    except item_values.Unavailable as unavailable:
        raise GlimberError("glimber: %s is %s" % (text, unavailable.args[0])) from None
    offsets, _ = item_labels.occurrences(item, subscripts)
    return Occurrence(item, subscripts, text, _label(reference, text), base + offsets[0], item.size)
