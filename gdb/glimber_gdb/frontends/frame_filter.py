# SPDX-License-Identifier: MIT
"""COBOL frames for every front end: a frame filter whose decorator names a
COBOL frame by its PROGRAM-ID and paragraph, and gives as its locals the
program's data (the items near the line, then every record as a tree) before
the generated C's own locals; `$cob_item("NAME OF REC")` gives one item as a
tree in any expression (watch windows, -var-create, a DAP watch).

An item is a marker value (a `void *` holding a key, not in memory) that this
module's pretty-printer shows; the value text and the children are made only
when a front end asks. A locals entry shows its text alone: GDB prints every
child of a value it lists (MI's -stack-list-variables, bt full), which for a
large program would decode every item at every stop; its tree is one
$cob_item away."""

import itertools

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, items_near, perform_stack, source_path, stop_memory
from glimber_gdb.session import settings
from glimber_gdb.source import item_labels, references
from glimber_gdb.values import item_values, reference_values, value_summary
from glimber_gdb.values.data_tree import DataTree
from glimber_gdb.values.item_values import Unavailable
from glimber_gdb.inferior.stop_memory import StopReader
from glimber_gdb.values.report import named_items

# A key is this tag and a count: no address a program can have on a 64-bit
# host, so a marker is never taken for a real pointer.
_TAG = 0xC0B0 << 48
_TAG_MASK = 0xFFFF << 48

FILTER_NAME = "glimber"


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


def _plain(item):
    """Whether a record's summary is one read of fixed size (no table, no count to follow)."""
    return not item.dimensions and not item.depending and item.size_depending is None


def _shown_size(item):
    return min(item.size, value_summary.CAP_BYTES) if value_summary.is_bounded(item) else item.size


_programs = {}  # id(ProgramMap) -> _Program; a map is kept while its files stay
_nodes = {}     # key -> (_FrameData, item index, subscripts, whether its text alone is shown)
_records = {}   # key -> _RecordPrinter: the records in a frame's locals, made once
_record_locals = {}  # (id(ProgramMap), frame level) -> (_Holder, [_Local])
_counter = itertools.count(1)


class _Holder:
    """The _FrameData the record entries of one program at one frame level
    read through at this stop; None once the program resumed."""

    __slots__ = ("program", "data")

    def __init__(self, program):
        self.program = program
        self.data = None


def _program_of(program_map):
    kept = _programs.get(id(program_map))
    if kept is None or kept.program_map is not program_map:
        if len(_programs) > 64:
            _programs.clear()
            _records.clear()
            _record_locals.clear()
        kept = _programs[id(program_map)] = _Program(program_map)
    return kept


def _forget(event=None):
    """Memory or the frames may differ now: markers made before show nothing."""
    _nodes.clear()
    _c_checked.clear()
    for holder, _ in _record_locals.values():
        holder.data = None


def _marker(data, index, subscripts=(), text_only=False):
    key = next(_counter)
    _nodes[key] = (data, index, subscripts, text_only)
    return _marker_value(key)


def _record_marker(holder, index):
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
            yield label, _marker(data, child, inner)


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


class _GonePrinter:
    TEXT = "<glimber: the program ran on since this value was made>"

    def to_string(self):
        return self.TEXT


def _frame_data(frame, path):
    """The _FrameData of a COBOL frame, `path` being its COBOL source; None
    when its program's map is not found."""
    try:
        return _FrameData(frame, frame_program.program_map(frame, path))
    except GlimberError:
        return None


class _Local:
    """A locals entry with no symbol: the name and the marker value."""

    def __init__(self, name, value):
        self._name = name
        self._value = value

    def symbol(self):
        return self._name

    def value(self):
        return self._value


class CobolFrame(perform_stack.PlacedFrame):
    """A frame on a COBOL line: named PROGRAM-ID PARAGRAPH, with the data first in its locals."""

    def elided(self):
        """The PERFORMs that led here, innermost first: GDB shows them
        beneath this frame (in MI as its children, which front ends that do
        not know them leave alone; frames of their own would have no level)."""
        return perform_stack.perform_frames(self) or None

    def frame_locals(self):
        own = _c_locals(self)
        try:
            return cobol_locals(self.inferior_frame(), *self.place[:2]) + list(own)
        except Exception:  # noqa: BLE001 - MI and bt must get the C locals whatever fails here
            return own


_c_local_lists = {}   # (block start, block end) -> (gdb.Block, the C locals listed in it)


def _c_locals(decorator):
    """The generated C's locals of a COBOL frame. Listing them walks every
    symbol of the function (some hundreds in a big program) at every stop,
    yet the list is the same wherever the frame stops in one block: its
    entries carry no value, GDB reads each in the frame it prints."""
    try:
        block = decorator.inferior_frame().block()
        key = (block.start, block.end)
    except RuntimeError:
        return list(super(CobolFrame, decorator).frame_locals() or [])
    kept = _c_local_lists.get(key)
    if kept is None or not kept[0].is_valid():
        own = list(super(CobolFrame, decorator).frame_locals() or [])
        if any(entry.value() is not None for entry in own):
            return own
        if len(_c_local_lists) > 256:
            _c_local_lists.clear()
        kept = _c_local_lists[key] = (block, own)
    return kept[1]


def cobol_locals(frame, path, line):
    data = _frame_data(frame, path)
    if data is None:
        return []
    entries = []
    try:
        names = items_near.names_near(path, line, settings.range_.value)
    except GlimberError:
        names = []
    items, _ = named_items(data.program_map, names)
    indexes = data.program.indexes
    for item, qualifiers in items:
        entries.append(_Local(item_labels.label(item, qualifiers), _marker(data, indexes[id(item)], text_only=True)))
    return entries + _records_of(data, frame)


def _records_of(data, frame):
    """The entries of every record, made once for a program at a frame level;
    each stop gives them the frame's data anew."""
    try:
        level = frame.level()
    except (AttributeError, gdb.error):
        level = -1
    key = (id(data.program_map), level)
    kept = _record_locals.get(key)
    if kept is None or kept[0].program is not data.program:
        holder = _Holder(data.program)
        records = [_Local(label, _record_marker(holder, index))
                   for label, index in zip(data.program.root_labels, data.tree.roots)]
        entries = records
        if len(records) > RECORDS_LISTED:
            groups = (_RecordGroupPrinter(records[start:start + RECORDS_A_GROUP])
                      for start in range(0, len(records), RECORDS_A_GROUP))
            entries = [_Local(group.name(), _group_marker(group)) for group in groups]
        kept = _record_locals[key] = (holder, entries)
    kept[0].data = data
    return kept[1]


# GDB prints each value it lists at every stop (MI's --simple-values too), at
# some 15 microseconds each, and each record's text is read and made for it:
# a large program's records are listed in groups, whose value (a struct)
# MI's --simple-values leaves out; a front end expands a group to its
# records when asked.
RECORDS_LISTED = 64
RECORDS_A_GROUP = 100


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


def _group_marker(group):
    """A struct value (not a pointer) holding the tagged key, so that
    --simple-values leaves it out; a pointer where the program has no
    struct cob_frame."""
    key = next(_counter)
    _records[key] = group
    if not _group_type:
        try:
            _group_type.append(gdb.lookup_type("struct cob_frame"))
        except gdb.error:
            _group_type.append(None)
    group_type = _group_type[0]
    if group_type is None or group_type.sizeof < 8:
        return _marker_value(key)
    return gdb.Value(_key_bytes(key).ljust(group_type.sizeof, b"\0"),
                     group_type)


# The generated C files looked at since the program last stopped: path -> Outline
_c_checked = {}


def _outline_of(c_path):
    found = _c_checked.get(c_path)
    if found is None:
        found = outlines.outline_of(c_path)
        if found is not None:
            _c_checked[c_path] = found
    return found


def cobol_place(frame):
    """(COBOL source path, line, "PROGRAM-ID PARAGRAPH") of a frame of a
    program's own function: on a COBOL line, or in the C of a statement (a
    caller's frame, in the code of its CALL); None for any other frame."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None
    sal = frame.find_sal()
    if sal.symtab is None or sal.line <= 0:
        return None
    c_path = source_path.fullname(function.symtab)
    outline = _outline_of(c_path)
    if outline is None:
        return None
    return perform_stack.place_of_line(sal, frame_program.in_cobol(frame, sal), function, outline, c_path)


class CobolFrameFilter:
    """Decorates the frames on a COBOL line; the others pass as they are."""

    def __init__(self):
        self.name = FILTER_NAME
        self.priority = 100
        self.enabled = True
        gdb.frame_filters[self.name] = self

    def filter(self, frame_iter):
        return map(_decorate, frame_iter)


def _decorate(decorator):
    try:
        place = cobol_place(decorator.inferior_frame())
    except Exception:  # noqa: BLE001 - a backtrace must go on whatever fails here
        return decorator
    return CobolFrame(decorator, place) if place else decorator


COB_ITEM_USAGE = '$cob_item: usage: $cob_item("NAME [OF RECORD]... [(SUBSCRIPT[, ...])]")'


class CobItemFunction(gdb.Function):
    """The COBOL data item NAME of the selected frame's program, as a tree.
Usage: $cob_item("NAME [OF RECORD]... [(SUBSCRIPT[, ...])]")
The item is named as glimber-print names it (data-name subscripts read when
it is evaluated), without reference modification. Shows as the item's text,
with its items (a group) or occurrences (a table) as children: what a watch
window or -var-create expands."""

    def __init__(self):
        super().__init__("cob_item")

    def invoke(self, reference):
        try:
            text = reference.string()
        except gdb.error:
            raise gdb.GdbError("$cob_item: give the item as a string, e.g. $cob_item(\"WS-TOTAL\")") from None
        try:
            frame = gdb.selected_frame()
        except gdb.error:
            raise gdb.GdbError("$cob_item: The program is not being run.") from None
        try:
            reference = references.parse(text, COB_ITEM_USAGE)
            if reference.refmod is not None:
                raise GlimberError("$cob_item: %s: a reference modification is not supported here;"
                                   " $cob or glimber-print shows those bytes" % references.written(reference))
            place = cobol_place(frame)
            data = _frame_data(frame, place[0]) if place else None
            if data is None:
                raise GlimberError("$cob_item: the selected frame is not in a COBOL program whose data is known")
            item = data.program_map.find_one(reference.name, reference.qualifiers, command="$cob_item")
            # Data-name subscripts read now, as glimber-print reads them.
            _, subscripts, _, _ = reference_values.resolved(data.reader, data.program_map, reference, "$cob_item")
        except GlimberError as error:
            raise gdb.GdbError(str(error).replace("glimber-print:", "$cob_item:")) from None
        index = next(i for i, candidate in enumerate(data.program_map.items) if candidate is item)
        return _marker(data, index, subscripts)


def enable_mi_frame_filters(event=None):
    """MI front ends that never send -enable-frame-filters (VS Code's C/C++
    extension, Eclipse) get the COBOL locals and frame names too."""
    global mi_enabled
    if mi_enabled or not settings.mi_locals.value or not _mi_session():
        return
    try:
        gdb.execute('interpreter-exec mi "-enable-frame-filters"', to_string=True)
        mi_enabled = True
    except gdb.error:
        pass


mi_enabled = False


def _mi_session():
    """Whether GDB was started as an MI front end starts it (-i=mi, --interpreter mi3...).
    In a console session the flag would only serve interpreter-exec mi, which
    GDB 13 crashes on once -enable-frame-filters ran through gdb.execute."""
    try:
        with open("/proc/self/cmdline", "rb") as cmdline:
            argv = cmdline.read().split(b"\0")
    except OSError:
        return True     # nothing says otherwise: the front ends need it
    for at, arg in enumerate(argv):
        if arg == b"--args":
            break
        name, equals, value = arg.partition(b"=")
        if name.lstrip(b"-") in (b"i", b"interpreter"):
            if not equals:
                value = argv[at + 1] if at + 1 < len(argv) else b""
            return value.startswith(b"mi")
    return False


def register():
    """The filter, the printer and $cob_item; sourcing the extension again replaces them."""
    global mi_enabled
    CobolFrameFilter()
    gdb.pretty_printers[:] = [p for p in gdb.pretty_printers
                              if getattr(p, "__name__", "") != "glimber_item_lookup"]
    gdb.pretty_printers.insert(0, glimber_item_lookup)
    CobItemFunction()
    stop_memory.register()
    mi_enabled = getattr(gdb, "_glimber_mi_enabled", False)
    for event, handler in getattr(gdb, "_glimber_frame_handlers", ()):
        event.disconnect(handler)
    handlers = [(gdb.events.cont, _forget), (gdb.events.memory_changed, _forget),
                (gdb.events.exited, _forget), (gdb.events.stop, _on_stop)]
    for event, handler in handlers:
        event.connect(handler)
    gdb._glimber_frame_handlers = handlers


def _on_stop(event):
    enable_mi_frame_filters()
    gdb._glimber_mi_enabled = mi_enabled


def glimber_item_lookup(value):
    return _lookup(value)
