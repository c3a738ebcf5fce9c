"""The lines glimber shows for data items: their storage read from the
inferior and decoded."""

import gdb

from glimber_gdb import decode, item_names

NOT_ADDRESSABLE = "<not addressable>"
UNREADABLE = "<unreadable>"

# One read covers the occurrences shown of a table when they lie this close
# together; sparser ones are read one at a time.
MAX_SPAN_BYTES = 1 << 16


class _Unavailable(Exception):
    """The storage of an item cannot be had; the argument is the text to show."""


class Reader:
    """Reads item storage in one frame, looking each storage symbol up once."""

    def __init__(self, frame):
        self.frame = frame
        self.inferior = gdb.selected_inferior()
        self.bases = {}
        try:
            self.block = frame.block()
        except RuntimeError:
            self.block = None

    def base(self, storage):
        """The address the item offsets count from."""
        key = (storage.symbol, storage.indirect)
        if key not in self.bases:
            self.bases[key] = self._find_base(storage)
        found = self.bases[key]
        if isinstance(found, str):
            raise _Unavailable(found)
        return found

    def _find_base(self, storage):
        if self.block is None:
            return UNREADABLE
        try:
            symbol = gdb.lookup_symbol(storage.symbol, self.block)[0]
            if symbol is None:
                return UNREADABLE
            value = symbol.value(self.frame)
            if storage.indirect:
                address = int(value)
                return address if address else NOT_ADDRESSABLE
            return int(value.address)
        except (gdb.error, gdb.MemoryError, TypeError, ValueError):
            return UNREADABLE

    def read(self, address, size):
        try:
            return self.inferior.read_memory(address, size).tobytes()
        except (gdb.MemoryError, gdb.error, ValueError, OverflowError):
            raise _Unavailable(UNREADABLE) from None


def _current_count(reader, counter, most):
    """What the OCCURS DEPENDING ON object `counter` holds, or `most` where that
    cannot be read or is no count of the table."""
    if counter is None:
        return most
    try:
        data = reader.read(reader.base(counter.storage) + counter.offset, counter.size)
    except _Unavailable:
        return most
    value = decode.numeric_value(data, counter.attr)
    if value is None or value != value.to_integral_value() or not 0 <= value <= most:
        return most
    return int(value)


def with_current_counts(reader, item):
    """`item` with each OCCURS DEPENDING ON table cut to the count its object
    holds now, and a group ending with such a table cut to match, as DISPLAY
    shows them."""
    if item.depending:
        item = item._replace(dimensions=tuple(
            (_current_count(reader, counter, count), stride)
            for (count, stride), counter in zip(item.dimensions, item.depending)) + item.dimensions[len(item.depending):])
    if item.size_depending is not None:
        counter, before, stride, most = item.size_depending
        item = item._replace(size=before + stride * _current_count(reader, counter, most))
    return item


def value_text(data, item):
    """What one occurrence of `item` holding `data` shows as."""
    if item.condition is not None:
        return "true" if decode.condition_holds(data, item.attr, item.condition) else "false"
    return decode.field_text(data, item.attr)


def shown_value(reader, item, subscripts=()):
    """The value part of the line: one value, or the occurrences of the table
    left once `subscripts` (1-based, already checked) fix the outer ones."""
    try:
        base = reader.base(item.storage)
        offsets, total = item_names.occurrences(item, subscripts)
        if len(subscripts) == len(item.dimensions):
            return value_text(reader.read(base + offsets[0], item.size), item)
        texts = [value_text(data, item) for data in _read_each(reader, base, offsets, item.size)]
        if total > len(texts):
            texts.append("... (%d in all)" % total)
        return ", ".join(texts)
    except _Unavailable as unavailable:
        return unavailable.args[0]


def _read_each(reader, base, offsets, size):
    if not offsets:
        return []
    low, high = min(offsets), max(offsets) + size
    if high - low <= MAX_SPAN_BYTES:
        span = reader.read(base + low, high - low)
        return [span[o - low:o - low + size] for o in offsets]
    return [reader.read(base + o, size) for o in offsets]


class NameIndex:
    """The items of a program map by name, built once per map."""

    def __init__(self, program_map):
        self.program_map = program_map
        self.by_name = {}
        for item in program_map.items:
            self.by_name.setdefault(item.name, []).append(item)

    def named(self, name):
        return self.by_name.get(name.upper(), [])


_index = None


def name_index(program_map):
    global _index
    if _index is None or _index.program_map is not program_map:
        _index = NameIndex(program_map)
    return _index


def lines_for(frame, program_map, names):
    """([(label, value)] for the names that are data items, [other names])."""
    index = name_index(program_map)
    reader = Reader(frame)
    shown, others = [], []
    for name in names:
        items = index.named(name)
        if not items:
            others.append(name)
            continue
        for item in items:
            qualifiers = item_names.shortest_qualifiers(item, items) if len(items) > 1 else ()
            current = with_current_counts(reader, item)
            shown.append((item_names.label(current, qualifiers), shown_value(reader, current)))
    return shown, others
