# SPDX-License-Identifier: MIT
"""Program maps kept on disk, so that the next GDB session on the same program
starts without building its map again.

One file per program map under $XDG_CACHE_HOME/glimber/maps (or
~/.cache/glimber/maps), named after a digest of what it is the map of: a JSON
header (the format version, the code that built it, the program it is of, the
stamps of the files it was built from, the checksum of the rest), then the
body described above _LINE. An entry that is unreadable, truncated, of
another version, of another program or built by other code, or whose files
have changed since, is ignored (and built again). JSON and text, never
pickle: loading a file must run no code, and every value is checked as it is
read.
"""

import array
import decimal
import itertools
import json
import operator
import os
import re
import zlib

try:
    # Built into Python: hashlib loads OpenSSL for its other digests, some 5
    # ms of GDB's start and of every map helper's.
    from _blake2 import blake2b
except ImportError:
    from hashlib import blake2b

from glimber_gdb import GlimberError
from glimber_gdb.decode import DisplayOptions
from glimber_gdb.field_attr import FieldAttr
from glimber_gdb.program_map import DataItem, ProgramMap, StorageRef

FORMAT = "glimber-map 3"
# An entry longer than this is no map this code wrote.
MAX_ENTRY_BYTES = 512 << 20
# The most of an entry's first line read for its header.
_MOST_HEADER_BYTES = 1 << 20

_PACKAGE = os.path.dirname(os.path.abspath(__file__))
_code = None


class Invalid(ValueError):
    """The entry is not a map this code wrote."""


def cache_dir():
    """The folder of the kept maps, or None when there is no home for it."""
    base = os.environ.get("XDG_CACHE_HOME", "")
    if not os.path.isabs(base):
        home = os.path.expanduser("~")
        if not os.path.isabs(home):
            return None
        base = os.path.join(home, ".cache")
    return os.path.join(base, "glimber", "maps")


def code_stamp():
    """What identifies the code that builds maps: a map another version of it
    built may lay items out otherwise."""
    global _code
    if _code is None:
        digest = blake2b()
        for name in sorted(os.listdir(_PACKAGE)):
            if name.endswith(".py"):
                stat = os.stat(os.path.join(_PACKAGE, name))
                digest.update(("%s %d %d\n" % (name, stat.st_size, stat.st_mtime_ns)).encode())
        _code = digest.hexdigest()
    return _code


def entry_path(key):
    folder = cache_dir()
    if folder is None:
        return None
    digest = blake2b(json.dumps(key, ensure_ascii=True).encode("ascii"), digest_size=20).hexdigest()
    return os.path.join(folder, digest + ".json")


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


def is_kept(key, unchanged):
    """Whether an entry for `key` is kept from files unchanged since, as its
    first line says (its body is not read: a damaged one is found when it
    is loaded, and built again then)."""
    path = entry_path(key)
    if path is None:
        return False
    try:
        with open(path, "rb") as handle:
            line = handle.readline(_MOST_HEADER_BYTES)
        header = json.loads(line.decode("utf-8", "surrogateescape"))
        return _written_for(header, key) and bool(unchanged(stamps_from_json(header.get("stamps"))))
    except (OSError, ValueError, TypeError, KeyError, IndexError, RecursionError):
        return False


def _written_for(header, key):
    """Whether an entry's header is one this code wrote for `key`."""
    return isinstance(header, dict) and header.get("format") == FORMAT and header.get("code") == code_stamp() \
        and header.get("key") == key


def read_entry(key, unchanged):
    """(header, stamps, the entry's bytes, where its body starts) kept for
    `key`, or None when there is none this code wrote whole or its files
    have changed since (`unchanged(stamps)` is false). ValueError (Invalid)
    or TypeError for a header that is no such entry's."""
    path = entry_path(key)
    if path is None:
        return None
    try:
        with open(path, "rb") as handle:
            size = os.fstat(handle.fileno()).st_size
            if size > MAX_ENTRY_BYTES:
                return None
            data = handle.read(size + 1)
    except OSError:
        return None
    if len(data) != size:
        return None
    end = data.find(b"\n", 0, _MOST_HEADER_BYTES)
    if end < 0:
        return None
    header = json.loads(data[:end].decode("utf-8", "surrogateescape"))
    if not _written_for(header, key) \
            or header.get("body") != [len(data) - end - 1, zlib.crc32(memoryview(data)[end + 1:])]:
        return None
    stamps = stamps_from_json(header.get("stamps"))
    if not unchanged(stamps):
        return None
    return header, stamps, data, end + 1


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


def write_entry(key, stamps, fields, write_body):
    """Keeps an entry for `key`: a header of `fields` and what identifies it,
    then the body `write_body(out, restart)` writes to the binary file `out`
    and gives the (size, crc32) of (`restart()` empties it to begin again).
    Written whole or not at all (another session may be reading it);
    failing silently, since what is not kept is only made again: whether
    it was kept."""
    path = entry_path(key)
    if path is None:
        return False
    temporary = None
    try:
        header = _dumps(dict({"format": FORMAT, "code": code_stamp(), "key": key,
                              "stamps": [[p, list(s) if s is not None else None] for p, s in stamps]},
                             **fields))
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        handle, temporary = _new_file(os.path.dirname(path))
        with os.fdopen(handle, "wb") as out:
            # The size and checksum of the body, known once it is written, go
            # in a field of fixed width at the end of the header.
            out.write(_header(header, 0, 0))

            def restart():
                out.seek(0)
                out.truncate()
                out.write(_header(header, 0, 0))
            body = write_body(out, restart)
            out.seek(0)
            out.write(_header(header, *body))
        os.replace(temporary, path)
        temporary = None
        return True
    except (OSError, ValueError, TypeError):
        return False
    finally:
        if temporary is not None:
            try:
                os.unlink(temporary)
            except OSError:
                pass


def _new_file(folder):
    """(descriptor, path) of a new file in `folder`, made by this call alone
    (O_EXCL), for writing. Not tempfile.mkstemp: the module and what it
    imports were a sixth of the map helper's start."""
    for _ in range(100):
        path = os.path.join(folder, ".map-%d-%s.tmp" % (os.getpid(), os.urandom(6).hex()))
        try:
            return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, 0o600), path
        except FileExistsError:
            continue
    raise FileExistsError("no new file name in %s" % folder)


def copy_entry(key, new_key, stamps):
    """Keeps what is kept for `key`, while its files have `stamps`, for
    `new_key` too; whether it did."""
    try:
        found = read_entry(key, lambda kept: kept == stamps)
    except (ValueError, TypeError):
        return False
    if found is None:
        return False
    header, _stamps, data, start = found
    fields = {name: value for name, value in header.items()
              if name not in ("format", "code", "key", "stamps", "body")}
    return write_fields(new_key, stamps, fields, (memoryview(data)[start:],))


def write_fields(key, stamps, fields, pieces=()):
    """Keeps an entry for `key` of `fields` (and what identifies it) and a
    body of the bytes of `pieces` one after the other (each is written as
    it comes, none held beside the others), none by default; whether it was
    kept."""

    def write_body(out, _restart):
        size = crc = 0
        for piece in pieces:
            out.write(piece)
            size += len(piece)
            crc = zlib.crc32(piece, crc)
        return size, crc

    return write_entry(key, stamps, fields, write_body)


def _header(header, size, crc):
    return header[:-1] + b',"body":[%20d,%20d]}\n' % (size, crc)


_ENCODE = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode


def _dumps(value):
    return _ENCODE(value).encode("utf-8", "surrogateescape")


# The body: a line of the sizes of the record storage (SYMBOL SIZE pairs), a
# line of JSON, the table of the shapes items share (all of an item but its
# name, qualifiers, place and order: a program has few), then one line an
# item, by name (then in map order) so that a look-up reads only the lines
# of its name, of tab-separated fields:
#     NAME  ORDER  OFFSET  SYMBOL  INDIRECT  SHAPE  QUALIFIER...
# (one empty QUALIFIER field when there is none; ORDER is the place in the
# map). Texts are the bytes of their UTF-8 (surrogateescape), a backslash,
# tab or newline in them escaped, an empty one written \e.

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
    # The sizes of a few record storages (map_loader.STORAGE_SIZES_KEPT), in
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


def stamps_from_json(data):
    """[(path, (size, mtime_ns, inode) or None)] from their JSON, as an
    entry's header or a map helper's reply holds them; Invalid for any
    other value."""
    _check(isinstance(data, list) and data)
    stamps = []
    for entry in data:
        _check(isinstance(entry, list) and len(entry) == 2)
        path, stamp = entry
        if stamp is not None:
            _check(isinstance(stamp, list) and len(stamp) == 3)
            stamp = tuple(_integer(n) for n in stamp)
        stamps.append((_text(path), stamp))
    return stamps


def _value(data):
    _check(isinstance(data, list) and len(data) == 2)
    kind, text = data
    if kind == "n":
        number = decimal.Decimal(_text(text))
        _check(number.is_finite())
        return number
    _check(kind == "b")
    return bytes.fromhex(_text(text))


def _text(value):
    _check(isinstance(value, str))
    return value


def _integer(value):
    _check(isinstance(value, int) and not isinstance(value, bool))
    return value


def _count(value):
    _check(_integer(value) >= 0)
    return value


def _check(condition):
    if not condition:
        raise Invalid("not a map this code wrote")
