"""The lines glimber shows for data items: their storage read from the
inferior, decoded, tables spelled out, duplicate names qualified.

Nested tables are shown flat, the last subscript varying fastest:
WS-CELL(1..2, 1..3) = a, b, c, d, e, f.
"""

import itertools

import gdb

from glimber_gdb import decode

# Occurrences of a table shown on one line; the rest are counted.
MAX_OCCURRENCES = 10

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


def value_text(data, item):
    """What one occurrence of `item` holding `data` shows as."""
    if item.condition is not None:
        return "true" if decode.condition_holds(data, item.attr, item.condition) else "false"
    return decode.field_text(data, item.attr)


def label(item, qualifiers=(), subscripts=None):
    """NAME, NAME(2, 1..3), NAME(1..3) OF RECORD: how an item (or part of its table) is named."""
    text = item.name
    if subscripts is None:
        subscripts = ()
    bounds = [str(s) for s in subscripts]
    bounds += ["1..%d" % count for count, _ in item.dimensions[len(subscripts):]]
    if bounds:
        text += "(" + ", ".join(bounds) + ")"
    for qualifier in qualifiers:
        text += " OF " + qualifier
    return text


def shown_value(reader, item, subscripts=()):
    """The value part of the line: one value, or the occurrences of the table
    left once `subscripts` (1-based, already checked) fix the outer ones."""
    try:
        base = reader.base(item.storage)
        offset = item.offset
        for subscript, (_, stride) in zip(subscripts, item.dimensions):
            offset += (subscript - 1) * stride
        free = item.dimensions[len(subscripts):]
        if not free:
            return value_text(reader.read(base + offset, item.size), item)
        total = 1
        for count, _ in free:
            total *= count
        offsets = []
        for index in itertools.islice(itertools.product(*(range(count) for count, _ in free)),
                                      MAX_OCCURRENCES):
            offsets.append(offset + sum(i * stride for i, (_, stride) in zip(index, free)))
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


def _qualifies(wanted, qualifiers):
    """Whether `wanted` names a subsequence of `qualifiers` (NAME OF A OF B)."""
    rest = iter(qualifiers)
    return all(any(q == w for q in rest) for w in wanted)


def shortest_qualifiers(item, rivals):
    """The fewest of item's qualifiers that no rival of the same name also has,
    outer ones (the record) preferred; all of them when nothing tells it apart."""
    quals = tuple(item.qualifiers)
    others = [r for r in rivals if r is not item]
    if not others:
        return ()
    # Outer first: with A.G.X and B.G.X, "X OF A" says more than "X OF G".
    outer_first = list(reversed(range(len(quals))))
    for length in range(1, len(quals) + 1):
        for picked in itertools.combinations(outer_first, length):
            wanted = tuple(quals[i] for i in sorted(picked))
            if not any(_qualifies(wanted, r.qualifiers) for r in others):
                return wanted
    return quals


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
            qualifiers = shortest_qualifiers(item, items) if len(items) > 1 else ()
            shown.append((label(item, qualifiers), shown_value(reader, item)))
    return shown, others
