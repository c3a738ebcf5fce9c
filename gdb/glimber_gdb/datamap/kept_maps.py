# SPDX-License-Identifier: MIT
"""Program maps kept on disk (as kept_store keeps entries), so that the next
GDB session on the same program starts without building its map again: an
entry's body is described above _LINE.
"""

import array
import decimal
import itertools
import json
import operator
import re
import zlib

from glimber_gdb import GlimberError
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef
from glimber_gdb.libcob.decode import DisplayOptions
from glimber_gdb.libcob.field_attr import FieldAttr
from glimber_gdb.system.kept_store import check as _check, count as _count, dumps as _dumps, integer as _integer
from glimber_gdb.system.kept_store import read_entry, text as _text
from glimber_gdb.system.kept_store import cache_dir, write_entry


def load(key, unchanged):
    """(stamps, ProgramMap) kept for `key` (a JSON-able list), or None.
    `unchanged(stamps)` tells whether the files it was built from are as they were."""
    try:
        found = read_entry(key, unchanged)
        if found is None:
            return None
        header, stamps, data, end = found
        sizes_end = data.find(b"\n", end)
        # The shared table is read on the first look-up: only its bounds now.
        table_end = data.find(b"\n", sizes_end + 1) if sizes_end >= 0 else -1
        if table_end < 0:
            return None
        kept = KeptProgramMap(_text(header.get("program")), data, sizes_end + 1, table_end + 1,
                              _count(header.get("items")))
        _set_facts(kept, header.get("program_facts"))
        kept.storage_sizes = _storage_sizes(data[end:sizes_end])
        return stamps, kept
    except (ValueError, TypeError, KeyError, IndexError, RecursionError, decimal.InvalidOperation):
        return None


def save(key, stamps, program_map):
    """Keeps the map, written whole or not at all; failing silently, since a
    map not kept is only built again."""
    items = program_map.items

    def write_body(out, restart):
        try:
            return _write_body(out, items, program_map.storage_sizes, True)
        except _NotPlain:
            restart()
            return _write_body(out, items, program_map.storage_sizes, False)

    try:
        fields = {"program": program_map.program_id, "items": len(items), "program_facts": _facts_json(program_map)}
    except (ValueError, TypeError):
        return
    write_entry(key, stamps, fields, write_body)


# Of texts and numbers (%s of an int is its digits).
_LINE = "%s\t%s\t%s\t%s\t%s\t%s\n"


# DataItem is a tuple: its fields by place are cheaper to get than by name.
_NAME = operator.itemgetter(0)


_QUALIFIERS = operator.itemgetter(1)


_STORAGE = operator.itemgetter(4)


_OFFSET = operator.itemgetter(5)


_SIZE = operator.itemgetter(1)


# section level size attr dimensions condition depending size_depending
# condition_false
_SHAPE = operator.itemgetter(3, 2, 6, 7, 8, 9, 10, 11, 12)


# Lines a write: what is held at once.
_CHUNK = 256


class _NotPlain(Exception):
    """A text that cannot be written as it is."""


def _plain(text):
    """`text` as it is written when it needs no escape (ASCII, no backslash,
    tab or newline); _NotPlain otherwise."""
    if not text.isascii() or "\\" in text or "\t" in text or "\n" in text:
        raise _NotPlain()
    return text


class _Index(dict):
    """key -> its number, in the order first seen."""

    def __missing__(self, key):
        number = self[key] = len(self)
        return number


def _shapes(items):
    """The shapes of `items` (numbers), and the item of each shape first seen."""
    index = _Index()
    shapes = array.array("I", map(index.__getitem__, map(_SHAPE, items)))
    # Equal shapes are one, but condition values 1.0 and 1.00 are equal and
    # not the same: a shape that holds a number is one only for items whose
    # shapes print the same.
    numbers = {number for key, number in index.items() if key[5:] != _NOTHING and "Decimal(" in repr(key)}
    if numbers:
        exact = _Index()
        for at in itertools.compress(range(len(items)), map(numbers.__contains__, shapes)):
            shapes[at] = exact[repr(_SHAPE(items[at]))] + len(index)
    first = dict(zip(reversed(shapes), range(len(items) - 1, -1, -1)))
    numbers = sorted(first)
    if numbers[-1:] != [len(numbers) - 1]:
        # Those made exact left numbers no item has.
        renumbered = {number: new for new, number in enumerate(numbers)}
        shapes = array.array("I", map(renumbered.__getitem__, shapes))
    return shapes, [items[first[number]] for number in numbers]


_NOTHING = (None, (), None, ())


def _write_body(out, items, storage_sizes, plain):
    """Writes the body of `items` and gives its (size, crc32); _NotPlain
    when `plain` (texts written as they are) cannot hold one of them."""
    count = len(items)
    if plain:
        _plain("".join(map(_NAME, items)))
        qualifiers = set(itertools.chain.from_iterable(map(_QUALIFIERS, items)))
        if "" in qualifiers:
            raise _NotPlain()
        _plain("".join(qualifiers))
        del qualifiers
        # No list of the names: the sort holds them once already.
        order = sorted(range(count), key=lambda at: items[at][0])
        if count and items[order[0]].name == "":
            raise _NotPlain()   # written \e
    else:
        names = list(map(_escaped, map(_NAME, items)))
        order = sorted(range(count), key=names.__getitem__)
        del names
    # Held as machine words: an int object is 7 times their size.
    order = array.array("I", order)
    # The sizes of a few record storages (unit_maps.STORAGE_SIZES_KEPT), in
    # a line of SYMBOL SIZE pairs in their order, read at once when the map is.
    sizes = list(storage_sizes.items())
    if plain:
        _plain("".join(map(_NAME, sizes)))
    else:
        sizes = list(zip(map(_escaped, map(_NAME, sizes)), map(_SIZE, sizes)))
    sizes = ("\t".join(map("%s\t%d".__mod__, sizes)) + "\n").encode("latin-1")
    shapes, table = _shapes(items)
    table = sizes + _dumps([_shape_json(item) for item in table]) + b"\n"
    size = len(table)
    crc = zlib.crc32(table)
    out.write(table)
    by_name = list(map(items.__getitem__, order))
    # StorageRef -> its SYMBOL and INDIRECT fields, made at once for all.
    storages = list(set(map(_STORAGE, items)))
    if plain:
        _plain("".join(map(_NAME, storages)))
        places = dict(zip(storages, map("%s\t%d".__mod__, storages)))
    else:
        places = {storage: "%s\t%d" % (_escaped(storage.symbol), storage.indirect) for storage in storages}
    del storages
    lines = map(_LINE.__mod__, zip(
        map(_NAME, by_name) if plain else map(_escaped, map(_NAME, by_name)), order, map(_OFFSET, by_name),
        map(places.__getitem__, map(_STORAGE, by_name)), map(shapes.__getitem__, order),
        map("\t".join, map(_QUALIFIERS, by_name)) if plain else
        ("\t".join(map(_escaped, item.qualifiers)) for item in by_name)))
    while True:
        chunk = "".join(itertools.islice(lines, _CHUNK)).encode("latin-1")
        if not chunk:
            break
        size += len(chunk)
        crc = zlib.crc32(chunk, crc)
        out.write(chunk)
    return size, crc


def _escaped(text):
    """The bytes of `text` as a field, seen as latin-1 text."""
    if not text:
        return "\\e"
    data = text.encode("utf-8", "surrogateescape")
    if b"\\" in data or b"\t" in data or b"\n" in data:
        data = data.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n")
    return data.decode("latin-1")


_UNESCAPED = {b"\\\\": b"\\", b"\\t": b"\t", b"\\n": b"\n"}


_ESCAPE = re.compile(rb"\\.?", re.DOTALL)


def _field_text(data):
    """The text of a field as _escaped wrote it."""
    if data == b"\\e":
        return ""
    if b"\\" in data:
        data = _ESCAPE.sub(lambda match: _checked_escape(match.group()), data)
    return data.decode("utf-8", "surrogateescape")


def _checked_escape(escape):
    found = _UNESCAPED.get(escape)
    _check(found is not None)
    return found


def _field_bytes(text):
    return _escaped(text).encode("latin-1")


# NAME and ORDER of a line, the line read through (faster than a match
# anchored at each line's start).
_NAME_ORDER = re.compile(rb"([^\t\n]*)\t([0-9]+)\t[^\n]*(?:\n|\Z)")


class KeptProgramMap(ProgramMap):
    """A ProgramMap read from disk: an item is decoded when its name is
    looked up, so that loading costs no more for a big program than a small one."""

    __slots__ = ("_data", "_table_at", "_start", "_count", "_all", "_decoded", "_table", "_shapes", "_places",
                 "_qualifiers_of")

    def __init__(self, program_id, data, table_at, start, count):
        self.program_id = program_id
        self._data = data      # the shared table at `table_at`, the item lines from `start` on
        self._table_at = table_at
        self._start = start
        self._count = count
        self._by_name = {}
        self._qualifiers = {}
        self._all = None
        # order -> (its line, the item): one object an item whether reached
        # by name or through `items`, since callers key their facts by the item.
        self._decoded = {}
        self._table = None
        self._shapes = {}
        self._places = {}
        self._qualifiers_of = {}
        self.options = None
        self.compiled = None
        self.passed_sizes = {}
        self.storage_sizes = {}

    @property
    def items(self):
        if self._all is None:
            try:
                lines = sorted((_digits(line.split(b"\t", 2)[1]), line)
                               for line in self._data[self._start:].split(b"\n") if line)
                _check([order for order, _line in lines] == list(range(self._count)))
            except (ValueError, IndexError):
                raise self._damaged() from None
            self._all = tuple(self._item(order, line) for order, line in lines)
        return self._all

    def named(self, name):
        name = name.upper()
        found = self._by_name.get(name)
        if found is None:
            found = [self._item(order, line) for order, line in self._lines(_field_bytes(name))]
            self._by_name[name] = found
        return found

    def names(self):
        # In map order: that of the first item of each name, the first of its lines.
        pairs = _NAME_ORDER.findall(self._data, self._start)
        first = dict(reversed(pairs))
        # Orders are of one item each: placed, not sorted (no name is b"").
        names = list(filter(None, map(dict(zip(map(int, first.values()), first)).get, range(self._count))))
        if len(names) != len(first):
            raise self._damaged()   # an empty name field, or an order not of the map
        joined = b"\n".join(names)
        if b"\\" not in joined:
            return joined.decode("utf-8", "surrogateescape").split("\n") if names else []
        try:
            return list(map(_field_text, names))
        except ValueError:
            raise self._damaged() from None

    def _damaged(self):
        return GlimberError("glimber: the map kept in %s is damaged; remove it" % cache_dir())

    def _item(self, order, line):
        found = self._decoded.get(order)
        if found is None:
            found = self._decoded[order] = (line, self._decoded_line(line))
        elif found[0] != line:
            raise self._damaged()    # two lines of one order
        return found[1]

    def _decoded_line(self, line):
        try:
            fields = line.split(b"\t", 6)
            _check(len(fields) == 7)
            name, _order, offset, symbol, indirect, shape, qualifiers = fields
            # Items of a record share their storage, those of a group their
            # qualifiers: each decoded once.
            place = self._places.get((symbol, indirect))
            if place is None:
                _check(indirect in (b"0", b"1"))
                place = self._places[(symbol, indirect)] = StorageRef(_field_text(symbol), indirect == b"1")
            found = self._qualifiers_of.get(qualifiers)
            if found is None:
                found = ()
                if qualifiers:
                    split = qualifiers.split(b"\t")
                    _check(all(split))
                    found = tuple(map(_field_text, split))
                self._qualifiers_of[qualifiers] = found
            section, level, size, attr, dimensions, condition, depending, size_depending, \
                condition_false = self._shape(_digits(shape))
            return DataItem(_field_text(name), found, level, section, place, _digits(offset), size, attr,
                            dimensions, condition, depending, size_depending, condition_false)
        except (ValueError, TypeError, KeyError, IndexError, RecursionError, decimal.InvalidOperation):
            raise self._damaged() from None

    def _shape(self, at):
        found = self._shapes.get(at)
        if found is None:
            if self._table is None:
                table = json.loads(self._data[self._table_at:self._start - 1].decode("utf-8", "surrogateescape"))
                _check(isinstance(table, list))
                self._table = table
            _check(at < len(self._table))
            found = self._shapes[at] = _shape(self._table[at])
        return found

    def _lines(self, wanted):
        """(order, line) of the lines of name `wanted`, found by halving the body."""
        body = self._data
        low, high = self._start, len(body)
        while low < high:
            middle = (low + high) // 2
            start = body.rfind(b"\n", low - 1, middle) + 1
            if body[start:body.find(b"\t", start)] < wanted:
                end = body.find(b"\n", start)
                low = end + 1 if end >= 0 else len(body)
            else:
                high = start
        lines = []
        try:
            while low < len(body):
                tab = body.find(b"\t", low)
                if tab < 0 or body[low:tab] != wanted:
                    break
                end = body.find(b"\n", tab)
                end = end if end >= 0 else len(body)
                lines.append((_digits(body[tab + 1:body.index(b"\t", tab + 1, end)]), body[low:end]))
                low = end + 1
        except ValueError:
            raise self._damaged() from None
        return lines


def _digits(data):
    _check(data.isdigit())
    return int(data)


# A shape as a JSON list, in DataItem's field order; an OCCURS DEPENDING ON
# object inline, as the item it is.


def _shape_json(item):
    return [item.section, item.level, item.size] + _layout_json(item)


def _shape(data):
    _check(isinstance(data, list) and len(data) == 9)
    section, level, size = data[:3]
    return (_text(section), _count(level), _count(size)) + _layout(*data[3:])


# An OCCURS DEPENDING ON object as a JSON list, in DataItem's field order.


def _item_json(item):
    return [item.name, list(item.qualifiers), item.level, item.section,
            [item.storage.symbol, item.storage.indirect], item.offset, item.size] + _layout_json(item)


def _item(data):
    _check(isinstance(data, list) and len(data) == 13)
    name, qualifiers, level, section, storage, offset, size = data[:7]
    _check(isinstance(qualifiers, list) and isinstance(storage, list) and len(storage) == 2
           and isinstance(storage[1], bool))
    return DataItem(_text(name), tuple(_text(q) for q in qualifiers), _count(level), _text(section),
                    StorageRef(_text(storage[0]), storage[1]), _count(offset), _count(size),
                    *_layout(*data[7:]))


# What a shape and an inline item both end with: attr, dimensions,
# condition, depending, size_depending and condition_false.


def _layout_json(item):
    attr = item.attr
    return [[attr.type, attr.digits, attr.scale, attr.flags,
             None if attr.pic is None else [list(run) for run in attr.pic]],
            [list(d) for d in item.dimensions],
            None if item.condition is None else [[_value_json(low), _value_json(high)]
                                                 for low, high in item.condition],
            [None if d is None else _item_json(d) for d in item.depending],
            None if item.size_depending is None else
            [_item_json(item.size_depending[0])] + list(item.size_depending[1:]),
            [[_value_json(low), _value_json(high)] for low, high in item.condition_false]]


def _layout(attr, dimensions, condition, depending, size_depending, condition_false):
    _check(isinstance(attr, list) and len(attr) == 5
           and isinstance(dimensions, list) and isinstance(depending, list) and isinstance(condition_false, list))
    pic = attr[4]
    if pic is not None:
        _check(isinstance(pic, list))
        pic = tuple((_text(s), _count(c)) for s, c in pic)
    dims = []
    for dimension in dimensions:
        _check(isinstance(dimension, list) and len(dimension) == 2)
        dims.append((_count(dimension[0]), _count(dimension[1])))
    if condition is not None:
        _check(isinstance(condition, list))
        condition = tuple((_value(low), _value(high)) for low, high in condition)
    if size_depending is not None:
        _check(isinstance(size_depending, list) and len(size_depending) == 4)
        size_depending = (_item(size_depending[0]),) + tuple(_count(n) for n in size_depending[1:])
    return (FieldAttr(_count(attr[0]), _integer(attr[1]), _integer(attr[2]), _count(attr[3]), pic),
            tuple(dims), condition, tuple(None if d is None else _item(d) for d in depending),
            size_depending, tuple((_value(low), _value(high)) for low, high in condition_false))


def _value_json(value):
    if isinstance(value, decimal.Decimal):
        return ["n", str(value)]
    return ["b", bytes(value).hex()]


# What the loader sets on a map beside its items: the program's DISPLAY
# options, when it was compiled, the fields that hold what ANY LENGTH items
# were passed (and, in a line of their own, the sizes of its record storage).


def _facts_json(program_map):
    options = program_map.options
    return {"options": None if options is None else list(options),
            "compiled": None if program_map.compiled is None else list(program_map.compiled),
            "passed_sizes": [[symbol, offset, name, field]
                             for (symbol, offset, name), field in sorted(program_map.passed_sizes.items())]}


def _set_facts(program_map, data):
    _check(isinstance(data, dict))
    options = data.get("options")
    if options is not None:
        _check(isinstance(options, list) and len(options) == 3 and isinstance(options[0], bool)
               and isinstance(options[1], bool))
        program_map.options = DisplayOptions(options[0], options[1], _text(options[2]))
    compiled = data.get("compiled")
    if compiled is not None:
        _check(isinstance(compiled, list) and len(compiled) == 2)
        program_map.compiled = (_count(compiled[0]), _count(compiled[1]))
    passed = data.get("passed_sizes")
    _check(isinstance(passed, list))
    for entry in passed:
        _check(isinstance(entry, list) and len(entry) == 4)
        symbol = None if entry[0] is None else _text(entry[0])
        program_map.passed_sizes[(symbol, _count(entry[1]), _text(entry[2]))] = _text(entry[3])


def _storage_sizes(line):
    """The sizes of the record storage from their line."""
    if not line:
        return {}
    if b"\\" in line:
        fields = list(map(_field_text, line.split(b"\t")))
    else:
        fields = line.decode("utf-8", "surrogateescape").split("\t")
    sizes = fields[1::2]
    _check(len(fields) % 2 == 0 and all(map(str.isdigit, sizes)) and all(map(str.isascii, sizes)))
    return dict(zip(fields[0::2], map(int, sizes)))


def _value(data):
    _check(isinstance(data, list) and len(data) == 2)
    kind, text = data
    if kind == "n":
        number = decimal.Decimal(_text(text))
        _check(number.is_finite())
        return number
    _check(kind == "b")
    return bytes.fromhex(_text(text))
