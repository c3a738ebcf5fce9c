# SPDX-License-Identifier: MIT
"""COBOL items as values any front end shows: a marker (a `void *` holding a
key, not in memory) that this module's pretty-printer shows as the item's text,
with its items or occurrences as children, made only when a front end asks.

A marker reads through the data of its frame (its reader, storage bases looked
up once), which holds until the program resumes; a marker shown after that
says so rather than show what memory holds then."""

import itertools

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, stop_memory
from glimber_gdb.session import events
from glimber_gdb.source import item_labels
from glimber_gdb.values import item_values, value_summary
from glimber_gdb.values.data_tree import DataTree
from glimber_gdb.values.item_values import Unavailable
from glimber_gdb.inferior.stop_memory import StopReader

# A key is this tag and a count: no address a program can have on a 64-bit
# host, so a marker is never taken for a real pointer.
_TAG = 0xC0B0 << 48
_TAG_MASK = 0xFFFF << 48

LOOKUP_NAME = "glimber_item_lookup"


class _Program:
    """What stays true of one ProgramMap between stops: its tree, each item's
    index, the labels of its records, and the last summary of each record
    (shown again while its bytes are the same)."""

    __slots__ = ("program_map", "tree", "indexes", "root_labels", "summaries")

    def __init__(self, program_map):
        self.program_map = program_map
        self.tree = DataTree(program_map)
        self.indexes = {id(item): index for index, item in enumerate(program_map.items)}
        self.root_labels = [item_labels.label(program_map.items[index]) for index in self.tree.roots]
        self.summaries = {}


class _FrameData:
    """What one frame's nodes share until the program resumes: its reader
    (storage bases looked up once) and its program."""

    __slots__ = ("reader", "program_map", "tree", "program", "_planned")

    def __init__(self, frame, program_map):
        self.program = _program_of(program_map)
        self.reader = StopReader(frame, stop_memory.unit_of(frame), program_map)
        self.program_map = program_map
        self.tree = self.program.tree
        self._planned = None

    def summary(self, index):
        """A record's one-line text, its static storage read with the others'."""
        plan = self._plan()
        item = self.program_map.items[index]
        where = plan.where.get(index)
        data = None
        if where is not None:
            number, at, size = where
            data = self.reader.span(number)[at:at + size]
        if not data:
            if item.dimensions or item.depending or item.size_depending is not None:
                return item_values.shown_value(self.reader, item_values.with_current_counts(self.reader, item))
            try:
                data = self.reader.read(self.reader.base(item.storage) + item.offset, _shown_size(item))
            except Unavailable as unavailable:
                return unavailable.args[0]
        kept = self.program.summaries.get(index)
        if kept is not None and kept[0] == data:
            return kept[1]
        text = value_summary.summary(data, item, item_values.display_options(self.reader))
        self.program.summaries[index] = (data, text)
        return text

    def _plan(self):
        if self._planned is None:
            key = (self.reader.unit, id(self.program_map))
            kept = stop_memory.plans.get(key)
            if kept is None or kept[0] is not self.program_map:
                items = self.program_map.items
                pieces = [(index, items[index].storage, items[index].offset, _shown_size(items[index]))
                          for index in self.tree.roots if _plain(items[index])]
                kept = stop_memory.plans[key] = (self.program_map, stop_memory.StaticPlan(self.reader, pieces))
            self._planned = kept[1]
            self.reader.plan(self._planned.spans)
        return self._planned


def frame_data(frame, path):
    """What the markers of a COBOL frame read through, `path` being its COBOL
    source; None when its program's map is not found."""
    try:
        return _FrameData(frame, frame_program.program_map(frame, path))
    except GlimberError:
        return None


def _plain(item):
    """Whether a record's summary is one read of fixed size (no table, no count to follow)."""
    return not item.dimensions and not item.depending and item.size_depending is None


def _shown_size(item):
    return min(item.size, value_summary.CAP_BYTES) if value_summary.is_bounded(item) else item.size


_programs = {}  # id(ProgramMap) -> _Program; a map is kept while its files stay
_nodes = {}     # key -> (_FrameData, item index, subscripts, whether its text alone is shown)
_records = {}   # key -> _RecordPrinter or _RecordGroupPrinter: the records in a frame's locals, made once
_record_entries = {}  # (id(ProgramMap), frame level) -> (_Holder, the entries made of its records)
_counter = itertools.count(1)


class _Holder:
    """The _FrameData the record markers of one program at one frame level
    read through at this stop; None once the program resumed."""

    __slots__ = ("program", "data")

    def __init__(self, program):
        self.program = program
        self.data = None


def _program_of(program_map):
    kept = _programs.get(id(program_map))
    if kept is None or kept.program_map is not program_map:
        # The records and entries made of a program's map go with it.
        if len(_programs) > 64:
            _programs.clear()
            _records.clear()
            _record_entries.clear()
        kept = _programs[id(program_map)] = _Program(program_map)
    return kept


def _forget(event=None):
    """Memory or the frames may differ now: markers made before show nothing."""
    _nodes.clear()
    for holder, _ in _record_entries.values():
        holder.data = None


def marker(data, index, subscripts=(), text_only=False):
    """A marker of the item at `index` of the frame's map (the occurrences
    `subscripts` leave), shown as a tree unless `text_only`."""
    key = next(_counter)
    _nodes[key] = (data, index, subscripts, text_only)
    return _marker_value(key)


def record_entries(data, level, make):
    """The entries `make(holder)` makes of the records of the frame's program
    at a frame level (each record's marker made by record_marker): made once
    for a program at a level, their markers reading through `holder`, which
    each stop gives the frame's data anew."""
    key = (id(data.program_map), level)
    kept = _record_entries.get(key)
    if kept is None or kept[0].program is not data.program:
        holder = _Holder(data.program)
        kept = _record_entries[key] = (holder, make(holder))
    kept[0].data = data
    return kept[1]


def record_marker(holder, index):
    """A marker of the record at `index`, shown as its one-line summary."""
    key = next(_counter)
    _records[key] = _RecordPrinter((holder, index))
    return _marker_value(key)


_void_pointer_type = []


def _marker_value(key):
    """A void * holding the tagged key, made from its bytes (a cast costs ten times more)."""
    if not _void_pointer_type:
        pointer = gdb.lookup_type("void").pointer()
        order = "little" if int(gdb.Value((1).to_bytes(pointer.sizeof, "little"), pointer)) == 1 else "big"
        _void_pointer_type.append((pointer, order))
    pointer, order = _void_pointer_type[0]
    return gdb.Value((_TAG | key).to_bytes(pointer.sizeof, order), pointer)


def _key_bytes(key):
    _marker_value(0)
    pointer, order = _void_pointer_type[0]
    return (_TAG | key).to_bytes(pointer.sizeof, order)


class _RecordPrinter:
    """A record in a frame's locals: its one-line summary."""

    __slots__ = ("record",)

    def __init__(self, record):
        self.record = record

    def to_string(self):
        holder, index = self.record
        if holder.data is None:
            return _GonePrinter.TEXT
        try:
            return holder.data.summary(index)
        except Exception as error:  # noqa: BLE001 - a value pane must show something, never a traceback
            return "<glimber: %s>" % error


class _ItemPrinter:
    """An elementary item, a condition name, or one occurrence."""

    def __init__(self, node):
        self.node = node

    def _current(self):
        data, index, _, _ = self.node
        return item_values.with_current_counts(data.reader, data.program_map.items[index])

    def to_string(self):
        data, index, subscripts, _ = self.node
        try:
            if not subscripts and _plain(data.program_map.items[index]):
                return data.summary(index)
            return item_values.shown_value(data.reader, self._current(), subscripts)
        except Exception as error:  # noqa: BLE001 - a value pane must show something, never a traceback
            return "<glimber: %s>" % error


class _GroupPrinter(_ItemPrinter):
    """A group or a table: its text, then its items or occurrences, made as
    the front end asks for them."""

    def children(self):
        data, index, subscripts, _ = self.node
        for label, (child, inner) in data.tree.children(index, subscripts, self._current()):
            yield label, marker(data, child, inner)


class _GonePrinter:
    TEXT = "<glimber: the program ran on since this value was made>"

    def to_string(self):
        return self.TEXT


class _RecordGroupPrinter:
    """Records listed together (named FIRST .. LAST), each record a child."""

    def __init__(self, records):
        self.records = records

    def name(self):
        return "%s .. %s" % (self.records[0].symbol(), self.records[-1].symbol())

    def to_string(self):
        return "%d records" % len(self.records)

    def children(self):
        for record in self.records:
            yield record.symbol(), record.value()


_group_type = []


def record_group(records):
    """(name, value) of an entry that holds `records` (entries with symbol()
    and value()) as its children. The value is a struct (not a pointer)
    holding the tagged key, so that --simple-values leaves it out; a pointer
    where the program has no struct cob_frame."""
    group = _RecordGroupPrinter(records)
    key = next(_counter)
    _records[key] = group
    if not _group_type:
        try:
            _group_type.append(gdb.lookup_type("struct cob_frame"))
        except gdb.error:
            _group_type.append(None)
    group_type = _group_type[0]
    if group_type is None or group_type.sizeof < 8:
        return group.name(), _marker_value(key)
    return group.name(), gdb.Value(_key_bytes(key).ljust(group_type.sizeof, b"\0"), group_type)


def _lookup(value):
    try:
        code = value.type.code
        if code == gdb.TYPE_CODE_STRUCT and value.type.tag == "cob_frame":
            value = value[value.type.fields()[0]]
        elif code != gdb.TYPE_CODE_PTR:
            return None
        key = int(value)
        # A marker is no pointer a program holds in memory.
        if key & _TAG_MASK != _TAG or value.address is not None:
            return None
    except (gdb.error, RuntimeError, ValueError):
        return None
    record = _records.get(key & ~_TAG_MASK)
    if record is not None:
        return record
    node = _nodes.get(key & ~_TAG_MASK)
    if node is None:
        return _GonePrinter()
    data, index, subscripts, text_only = node
    if text_only:
        return _ItemPrinter(node)
    current = item_values.with_current_counts(data.reader, data.program_map.items[index])
    if data.tree.has_children(index, subscripts, current):
        return _GroupPrinter(node)
    return _ItemPrinter(node)


def glimber_item_lookup(value):
    return _lookup(value)


def register():
    """The printer, first of all, and what markers read through forgotten as
    the program resumes; sourcing the extension again replaces them."""
    gdb.pretty_printers[:] = [p for p in gdb.pretty_printers if getattr(p, "__name__", "") != LOOKUP_NAME]
    gdb.pretty_printers.insert(0, glimber_item_lookup)
    stop_memory.register()
    for name in events.RESUMED:
        events.connect(name, _forget)
