# SPDX-License-Identifier: MIT
"""-cobol-scopes, -cobol-variables, -cobol-evaluate and -cobol-set: a COBOL
frame's data as trees a front end fetches a node at a time, by handle.

A handle names a node of one frame at this stop: a scope, or an item with
the subscripts given (a table node has fewer than the item has tables). It
is the same for the same node until the program resumes, then stale; the
numbers go on rising so that a stale one is never taken for a new one.
Values are read when asked, never kept: a -cobol-set shows at once."""

import itertools

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import items_near, statement, stop_memory
from glimber_gdb.rw import source_names
from glimber_gdb.session import carried, events, settings
from glimber_gdb.source import item_labels, references, source_window, unit_names
from glimber_gdb.values import item_description, item_values, reference_values
from glimber_gdb.values.data_tree import DataTree
from glimber_gdb.values.report import named_items
from glimber_gdb.frontends.frame_filter import cobol_place
from glimber_gdb.frontends.mi_commands import CobolMICommand, boolean, make, number
from glimber_gdb.session.guard import NotCobol
from glimber_gdb.session.output_options import configure

PAGE = 100
# A node bigger than this is not compared with the last stop's bytes.
COMPARED_BYTES = 1 << 20

SCOPES = (("working-storage", "working", "WORKING-STORAGE"), ("local-storage", "local", "LOCAL-STORAGE"),
          ("linkage", "linkage", "LINKAGE"), ("file", "file", "FILE"))

VARIABLES_USAGE = "-cobol-variables HANDLE [START [COUNT]]"
EVALUATE_USAGE = "-cobol-evaluate REFERENCE"
SET_USAGE = "-cobol-set REFERENCE VALUE"

_counter = itertools.count(1)
_first_of_stop = [1]    # the first handle given at this stop
_handles = {}           # handle -> node
_by_node = {}           # node -> handle
_frames = {}            # (thread, level) -> _FrameData of this stop
_trees = {}             # id(ProgramMap) -> (ProgramMap, DataTree, {id(item): index})
_seen = {}              # (unit, PROGRAM-ID, item index, subscripts) -> bytes at this stop
_before = {}            # the same, as the last earlier stop that read them had them
_MOST_KEPT = 200000


class _FrameData:
    """One COBOL frame at this stop: where it is, its map, its tree, its reader."""

    def __init__(self, key, frame, where, program_map):
        self.key = key
        self.frame = frame
        self.where = where
        self.program_map = program_map
        kept = _trees.get(id(program_map))
        if kept is None or kept[0] is not program_map:
            if len(_trees) > 64:
                _trees.clear()
            kept = _trees[id(program_map)] = (program_map, DataTree(program_map),
                                              {id(item): at for at, item in enumerate(program_map.items)})
        self.tree, self.indexes = kept[1], kept[2]
        self.unit = stop_memory.unit_of(frame)
        self.reader = configure(stop_memory.StopReader(frame, self.unit, program_map), styled=False)
        self.near = None

    def valid(self):
        try:
            return self.frame.is_valid()
        except RuntimeError:
            return False


def _forget(event=None):
    """The program ran on: every handle is stale, the bytes seen are the last stop's."""
    _handles.clear()
    _by_node.clear()
    _frames.clear()
    if len(_before) + len(_seen) > _MOST_KEPT:
        _before.clear()
    _before.update(_seen)
    _seen.clear()
    _first_of_stop[0] = next(_counter)


def handle_of(node):
    """The handle of `node` at this stop, made when it has none."""
    found = _by_node.get(node)
    if found is None:
        found = next(_counter)
        _by_node[node] = found
        _handles[found] = node
    return number(found)


def node_of(text, name):
    """The node of a handle given as text; GlimberError when there is none."""
    try:
        handle = int(text, 10)
    except ValueError:
        raise GlimberError("%s: %r is no handle" % (name, text)) from None
    node = _handles.get(handle)
    if node is None:
        if 0 < handle < _first_of_stop[0]:
            raise GlimberError("%s: handle %d is from an earlier stop" % (name, handle))
        raise GlimberError("%s: no handle %d" % (name, handle))
    data = _frames.get(node[1])
    if data is None or not data.valid():
        raise GlimberError("%s: handle %d is from an earlier stop" % (name, handle))
    return node, data


def selected_data(name):
    """The _FrameData of the selected frame, which must be a COBOL program's."""
    try:
        frame = gdb.selected_frame()
        key = (gdb.selected_thread().global_num, frame.level())
    except (gdb.error, AttributeError):
        raise GlimberError("%s: no frame selected; the program is not running" % name) from None
    data = _frames.get(key)
    if data is not None and data.valid() and data.frame == frame:
        return data
    sal = frame.find_sal()
    where = None
    # The frames -cobol-frames lists: a program's entry wrapper, say, is none.
    if cobol_place(frame) is not None:
        try:
            where = statement.own_frame(frame, sal, name)
        except NotCobol:
            pass
    if where is None or where.frame != frame:
        raise GlimberError("%s: the selected frame is in %s, not in a COBOL program" % (name, frame.name() or "??"))
    data = _frames[key] = _FrameData(key, frame, where, statement.program_map(where))
    return data


def _node_bytes(data, item, subscripts):
    """The bytes of a node now (a table node: all its occurrences), or None."""
    if item.size is None:
        return None
    try:
        base = data.reader.base(item.storage)
    except item_values.Unavailable:
        return None
    offset = item.offset
    for subscript, (_, stride) in zip(subscripts, item.dimensions):
        offset += (subscript - 1) * stride
    size = item.size
    if len(subscripts) < len(item.dimensions):
        count, stride = item.dimensions[len(subscripts)]
        size = max(0, count - 1) * stride + item.size
        for inner_count, inner_stride in item.dimensions[len(subscripts) + 1:]:
            size += max(0, inner_count - 1) * inner_stride
    if size > COMPARED_BYTES:
        return None
    try:
        return data.reader.read(base + offset, size)
    except item_values.Unavailable:
        return None


def _changed(data, index, item, subscripts):
    key = (data.unit, data.program_map.program_id, index, subscripts)
    now = _node_bytes(data, item, subscripts)
    if now is None:
        return False
    _seen[key] = now
    before = _before.get(key)
    return before is not None and before != now


def _children_count(data, index, subscripts, current):
    if len(subscripts) < len(current.dimensions):
        return current.dimensions[len(subscripts)][0]
    return sum(1 for _ in data.tree.children(index, subscripts, current))


def variable(data, index, subscripts, name):
    """The fields of the item node (index, subscripts) of the frame, named `name`."""
    program_map = data.program_map
    item = program_map.items[index]
    current = item_values.with_current_counts(data.reader, item, program_map)
    children = _children_count(data, index, subscripts, current)
    qualifiers = program_map.qualifiers_shown(item) if len(program_map.named(item.name)) > 1 else ()
    fields = {"name": name,
              "reference": item_description.reference(item, qualifiers, subscripts),
              "handle": handle_of(("item", data.key, index, subscripts)),
              "value": item_values.shown_value(data.reader, current, subscripts),
              "kind": item_description.kind(current, subscripts),
              "level": number(item.level)}
    picture = item_description.picture(item)
    if picture:
        fields["picture"] = picture
    usage = item_description.usage(item)
    if usage:
        fields["usage"] = usage
    fields["children"] = number(children)
    if len(subscripts) < len(current.dimensions):
        fields["indexed"] = "true"
    fields["changed"] = boolean(_changed(data, index, current, subscripts))
    return fields


def _near_entries(data):
    """What the near scope lists, as glimber shows it: ("item", index,
    label) for each name near the line that is an item, then ("reference",
    Reference) for each subscripted or reference-modified reference there."""
    if data.near is not None:
        return data.near
    where, program_map = data.where, data.program_map
    range_ = settings.range_.value
    try:
        names = source_names.names_near(where.path, where.line, range_)
    except GlimberError:
        names = []
    try:
        texts = items_near.program_texts(where)
    except (GlimberError, OSError):
        texts = None    # the names alone, as glimber shows them without the source
    window = [text for _, text in source_window.window(texts, where.line, range_)] if texts else []
    if window:
        names = unit_names.in_program_text(names, window)
    items, _ = named_items(program_map, names)
    entries = [("item", data.indexes[id(item)], item_labels.label(item, qualifiers)) for item, qualifiers in items]
    found = []
    wanted = set(names)
    for text in window:
        for reference in references.in_text(text, lambda word: bool(program_map.named(word))):
            if reference.name in wanted and reference not in found:
                found.append(reference)
    entries += [("reference", reference) for reference in found]
    data.near = entries
    return entries


def evaluated(data, reference):
    """The fields of a reference, as -cobol-evaluate gives them."""
    program_map = data.program_map
    written = references.written(reference)
    try:
        current, subscripts, refmod, text = reference_values.resolve(data.reader, program_map, reference)
    except reference_values.OutOfRange:
        # glimber-print's line: WRITTEN = RESOLVED = <why>, or WRITTEN = <why>.
        _, value = reference_values.value_line_parts(data.reader, program_map, reference)
        resolved, equals, why = value.rpartition(" = ")
        fields = {"name": written}
        if equals and resolved != written:
            fields["resolved"] = resolved
        fields.update(value=why if equals else value, children="0")
        return fields
    if refmod is not None:
        _, value = reference_values.value_line_parts(data.reader, program_map, reference)
        fields = {"name": written}
        if text != written:
            fields["resolved"] = text
        fields.update(value=value, kind="elementary", children="0")
        return fields
    index = data.indexes[id(program_map.find_one(reference.name, reference.qualifiers))]
    fields = variable(data, index, subscripts, written)
    if text != written:
        fields = dict([("name", written), ("resolved", text)] + [(k, v) for k, v in fields.items() if k != "name"])
    return fields


def _scope_items(data, kind):
    """(count, a function giving the fields of entries start..start+count)."""
    if kind == "near":
        entries = _near_entries(data)

        def near(start, count):
            out = []
            for entry in entries[start:start + count]:
                if entry[0] == "item":
                    out.append(variable(data, entry[1], (), entry[2]))
                else:
                    out.append(evaluated(data, entry[1]))
            return out
        return len(entries), near
    section = dict((k, s) for k, s, _ in SCOPES)[kind]
    items = data.program_map.items
    roots = [index for index in data.tree.roots if items[index].section == section]
    return len(roots), lambda start, count: [variable(data, index, (), item_labels.label(items[index]))
                                             for index in roots[start:start + count]]


def _item_children(data, index, subscripts):
    program_map = data.program_map
    current = item_values.with_current_counts(data.reader, program_map.items[index], program_map)
    if len(subscripts) < len(current.dimensions):
        total = current.dimensions[len(subscripts)][0]

        def occurrences(start, count):
            out = []
            for number_ in range(start + 1, min(total, start + count) + 1):
                inner = subscripts + (number_,)
                out.append(variable(data, index, inner, item_labels.label(current, (), inner)))
            return out
        return total, occurrences
    children = list(data.tree.children(index, subscripts, current))
    return len(children), lambda start, count: [variable(data, child, inner, label)
                                                for label, (child, inner) in children[start:start + count]]


def _whole_number(text, name, usage):
    if not text.isdigit():
        raise GlimberError("%s: usage: %s" % (name, usage))
    return int(text)


class CobolScopesCommand(CobolMICommand):
    """-cobol-scopes: the near scope and the sections of the selected frame."""

    def __init__(self):
        super().__init__("-cobol-scopes")

    def run(self, argv):
        if argv:
            raise self.usage("-cobol-scopes")
        data = selected_data(self.mi_name)
        scopes = []
        count, _ = _scope_items(data, "near")
        scopes.append({"name": "Near line %d" % data.where.line, "kind": "near",
                       "handle": handle_of(("scope", data.key, "near")), "count": number(count)})
        for kind, _, title in SCOPES:
            count, _ = _scope_items(data, kind)
            if count:
                scopes.append({"name": title, "kind": kind, "handle": handle_of(("scope", data.key, kind)),
                               "count": number(count)})
        return {"program": data.program_map.program_id, "scopes": scopes}


class CobolVariablesCommand(CobolMICommand):
    """-cobol-variables HANDLE [START [COUNT]]: a page of a node's children."""

    def __init__(self):
        super().__init__("-cobol-variables")

    def run(self, argv):
        if not 1 <= len(argv) <= 3:
            raise self.usage(VARIABLES_USAGE)
        start = _whole_number(argv[1], self.mi_name, VARIABLES_USAGE) if len(argv) > 1 else 0
        count = _whole_number(argv[2], self.mi_name, VARIABLES_USAGE) if len(argv) > 2 else PAGE
        node, data = node_of(argv[0], self.mi_name)
        if node[0] == "scope":
            total, page = _scope_items(data, node[2])
        else:
            total, page = _item_children(data, node[2], node[3])
        return {"total": number(total), "variables": page(start, count)}


def _reference(argv, name, usage):
    text = " ".join(argv).strip()
    if not text:
        raise GlimberError("%s: usage: %s" % (name, usage))
    return references.parse(text, "%s: usage: %s" % (name, usage))


class CobolEvaluateCommand(CobolMICommand):
    """-cobol-evaluate REFERENCE: one item as a user writes it."""

    def __init__(self):
        super().__init__("-cobol-evaluate")

    def run(self, argv):
        reference = _reference(argv, self.mi_name, EVALUATE_USAGE)
        data = selected_data(self.mi_name)
        if references.is_plain(reference):
            item = data.program_map.find_one(reference.name, reference.qualifiers)
            item_labels.check_subscripts(item, tuple(t.value for t in reference.subscripts))
        return evaluated(data, reference)


class CobolSetCommand(CobolMICommand):
    """-cobol-set REFERENCE VALUE: a MOVE of VALUE, as glimber-set makes it."""

    def __init__(self):
        super().__init__("-cobol-set")

    def run(self, argv):
        if len(argv) == 2 and "=" not in argv[0]:
            reference_text, value_text = argv
        else:
            reference_text, equals, value_text = " ".join(argv).partition("=")
            if not equals:
                raise self.usage(SET_USAGE)
        if not reference_text.strip() or not value_text.strip():
            raise self.usage(SET_USAGE)
        reference = _reference([reference_text], self.mi_name, SET_USAGE)
        data = selected_data(self.mi_name)
        # Where its data names point now, before the store may change them.
        before = reference_values.one_occurrence(data.reader, data.program_map, reference)
        gdb.execute("glimber-set %s = %s" % (reference_text.strip(), value_text.strip()), to_string=True)
        if reference.refmod is not None:
            return evaluated(data, reference)
        return evaluated(data, references.parse(before.text, SET_USAGE))


COMMANDS = (CobolScopesCommand, CobolVariablesCommand, CobolEvaluateCommand, CobolSetCommand)


def register():
    """The commands; sourcing the extension again goes on with the handle
    numbers where the earlier load left them, so that none is given twice."""
    global _counter
    _counter = carried.previous("mi_handles", _counter)
    carried.keep("mi_handles", _counter)
    _first_of_stop[0] = next(_counter)
    make(COMMANDS)
    for name in ("cont", "exited"):
        events.connect(name, _forget)
