# SPDX-License-Identifier: MIT
"""An item's value text: its storage read through a reader (the inferior's
memory, in GDB), OCCURS DEPENDING ON counts followed, and decoded."""

import decimal

from glimber_gdb.libcob import decode
from glimber_gdb.source import item_labels
from glimber_gdb.values import quoting
from glimber_gdb.libcob.field_attr import COB_FLAG_HAVE_SIGN, COB_TYPE_NUMERIC_DISPLAY, is_numeric_attr

NOT_ADDRESSABLE = "<not addressable>"
UNREADABLE = "<unreadable>"

# One read covers the occurrences shown of a table when they lie this close
# together; sparser ones are read one at a time.
MAX_SPAN_BYTES = 1 << 16
# An ANY LENGTH item passed more than this is read no further: no caller's
# field is this big, so its size was read from a field not set yet.
MAX_PASSED_SIZE = 1 << 24


class Unavailable(Exception):
    """The storage of an item cannot be had; the argument is the text to show."""


def _current_count(reader, counter, most, options):
    """What the OCCURS DEPENDING ON object `counter` holds, or `most` where that
    cannot be read or is no count of the table."""
    if counter is None:
        return most
    try:
        data = reader.read(reader.base(counter.storage) + counter.offset, counter.size)
    except Unavailable:
        return most
    value = _count_value(data, counter.attr, options)
    if value is None or value != value.to_integral_value() or not 0 <= value <= most:
        return most
    return int(value)


def _count_value(data, attr, options=None):
    """The count the compiled code takes from `data`. For an unsigned DISPLAY
    count cobc inlines its own digit loop over the integer digits, where a byte
    other than 1-9 (a space, say) counts as 0; other counts go through
    libcob, whose result for bad data is no count at all."""
    if attr.type == COB_TYPE_NUMERIC_DISPLAY and not attr.flags & COB_FLAG_HAVE_SIGN \
            and 0 <= attr.scale <= attr.digits:
        count = 0
        for byte in bytes(data[:attr.digits - attr.scale]):
            count = count * 10 + (byte - 0x30 if 0x31 <= byte <= 0x39 else 0)
        return decimal.Decimal(count)
    return decode.numeric_value(data, attr, options)


def _program_map(reader, program_map=None):
    """The program map values are shown under: the one given, else the one
    the reader carries (None for neither)."""
    return program_map if program_map is not None else getattr(reader, "program_map", None)


def display_options(reader, program_map=None):
    """The program's DisplayOptions (None for the defaults), from
    `program_map` or the map the reader carries."""
    program_map = _program_map(reader, program_map)
    return program_map.options if program_map is not None else None


def with_current_counts(reader, item, program_map=None):
    """`item` with each OCCURS DEPENDING ON table cut to the count its object
    holds now, and a group ending with such a table cut to match, as DISPLAY
    shows them; an ANY LENGTH item of the program map (`program_map`, else
    the reader's) as long as what was passed (its size None when that cannot
    be read)."""
    program_map = _program_map(reader, program_map)
    options = program_map.options if program_map is not None else None
    passed = program_map.passed_sizes.get((item.storage.symbol, item.offset, item.name)) \
        if program_map is not None and program_map.passed_sizes else None
    if passed is not None:
        size = reader.field_size(passed)
        item = item._replace(size=size if size is not None and 0 <= size <= MAX_PASSED_SIZE else None)
    if item.depending:
        item = item._replace(dimensions=tuple(
            (_current_count(reader, counter, count, options), stride)
            for (count, stride), counter in zip(item.dimensions, item.depending)) + item.dimensions[len(item.depending):])
    if item.size_depending is not None:
        counter, before, stride, most = item.size_depending
        item = item._replace(size=before + stride * _current_count(reader, counter, most, options))
    return item


def limits(reader):
    """(most characters a value shows, 0 for no bound; whether text shows
    UTF-8), as the reader was set up for the command."""
    return getattr(reader, "max_chars", 0) or 0, bool(getattr(reader, "utf8", False))


def read_size(item, max_chars=0, utf8=False):
    """The bytes of one occurrence that its shown text needs: all of a
    number, as much of a text as the bound can show."""
    if max_chars and item.condition is None and decode.is_quoted(item.attr):
        return min(item.size, quoting.bytes_needed(max_chars, utf8))
    return item.size


def value_text(data, item, total=None, max_chars=0, utf8=False, options=None, hex_bytes=False):
    """What one occurrence of `item` holding `data` (its first bytes, of
    `total`) shows as, under the program's DisplayOptions; with `hex_bytes`,
    followed by its bytes in hex (as many as `max_chars` hex digits show,
    then ... when there are more): TEXT x'HEX'. Bytes no valid value of the
    item's USAGE show theirs in any case (decode.field_text)."""
    if item.condition is not None:
        text = "true" if decode.condition_holds(data, item.attr, item.condition, options) else "false"
    elif not data and is_numeric_attr(item.attr):
        text = ""   # PIC P alone has no storage, and DISPLAY prints nothing
    elif decode.is_quoted(item.attr):
        text = quoting.quoted(data, item.size if total is None else total, max_chars, utf8)
    else:
        return decode.field_text(data, item.attr, options, hex_bytes)
    return _with_hex(text, data, item.size if total is None else total, max_chars) if hex_bytes else text


def _with_hex(text, data, total, max_chars):
    shown = data[:max(max_chars // 2, 1)] if max_chars else data
    cut = "..." if len(shown) < total else ""
    return (text + " " if text else "") + decode.hex_literal(shown) + cut


def shown_value(reader, item, subscripts=(), options=None, hex_bytes=False):
    """The value part of the line: one value, or the occurrences of the table
    left once `subscripts` (1-based, already checked) fix the outer ones;
    under `options`, else those of the map the reader carries; `hex_bytes`:
    each with its bytes in hex (value_text)."""
    if item.size is None:
        return UNREADABLE
    if options is None:
        options = display_options(reader)
    max_chars, utf8 = limits(reader)
    size = read_size(item, max_chars, utf8)
    try:
        base = reader.base(item.storage)
        offsets, total = item_labels.occurrences(item, subscripts)
        if len(subscripts) == len(item.dimensions):
            return value_text(reader.read(base + offsets[0], size), item, item.size, max_chars, utf8, options,
                              hex_bytes)
        texts, used = [], 0
        for data in _read_each(reader, base, offsets, size):
            text = value_text(data, item, item.size, max_chars, utf8, options, hex_bytes)
            if texts and max_chars and used + len(text) > max_chars:
                break
            texts.append(text)
            used += len(text) + 2
        if total > len(texts):
            texts.append("... (%d in all)" % total)
        return ", ".join(texts)
    except Unavailable as unavailable:
        return unavailable.args[0]


def _read_each(reader, base, offsets, size):
    if not offsets:
        return []
    low, high = min(offsets), max(offsets) + size
    if high - low <= MAX_SPAN_BYTES:
        span = reader.read(base + low, high - low)
        return [span[o - low:o - low + size] for o in offsets]
    return [reader.read(base + o, size) for o in offsets]
