# SPDX-License-Identifier: MIT
"""One program's map built from its laid-out entries and what the generated C
says: each item gets its record's storage, and the offset, size and attr of
the field the code uses for it where there is one, else the computed ones."""

from glimber_gdb.libcob.field_attr import INDEX_NAME_ATTR, INDEX_NAME_SIZE
from glimber_gdb.datamap.program_map import INDEX_NAME_LEVEL, DataItem, ProgramMap, StorageRef, qualifies
from glimber_gdb.source.record_layout import variable_size
from glimber_gdb.datamap.record_storage import record_storage


def build_program_map(source, facts, params, outer_globals=()):
    """(ProgramMap, the items of its GLOBAL records) of the laid-out program
    `source`; `outer_globals` are those of the programs it is nested in.
    What `facts` places records and items from is used up: let go once placed.
    So are the entries of `source`: each record's are let go as soon as its
    items are made, and source.entries and source.records are None after
    (a source is built once; a second build of it fails, and so would one
    after a build that raised, rather than make a map of what is left)."""
    storage = record_storage(source, facts, params)
    entries = source.entries
    records = source.records
    next_record = 0
    placement = _placement(entries, storage, facts)
    # The items made next take their memory, not new pages.
    facts.let_go_of_placing()
    sized = _variable_size_candidates(entries)
    source.entries = source.records = None

    def placed(entry):
        return placement.get(id(entry)) or (entry.offset, entry.size, entry.attr)

    # id(entry) -> the qualifiers of its children (each entry's from its
    # parent's, not by walking up from each).
    qualifiers_of = {}

    def children_qualifiers(entry):
        found = qualifiers_of.get(id(entry))
        if found is None:
            parent = entry.parent
            found = () if parent is None else children_qualifiers(parent)
            if entry.name is not None:
                found = (entry.name,) + found
            qualifiers_of[id(entry)] = found
        return found

    items = []
    shared = []
    depends = []     # positions of the items whose tables depend on an object
    storage_get = storage.get
    ints = facts.ints
    new_tuple = tuple.__new__
    last_record = ref = None
    is_global = False
    last_data = last_qualifiers = None
    last_parent = last_parent_qualifiers = None
    # The entries of a record follow each other (lay_out puts each in the
    # last record begun): those of the records done are let go, and the
    # items made next take their memory rather than new pages.
    done = 0
    for at in range(len(entries)):
        entry = entries[at]
        record = entry.record
        if record is not last_record:
            if at > done:
                _let_go(entries, done, at)
                done = at
                last_data = last_parent = None
            last_record = record
            if record is not None:
                if next_record >= len(records) or record is not records[next_record]:
                    # What was let go must be of no record to come.
                    raise ValueError("the entries of a record do not follow each other")
                # A record held here would keep the memory of the entries
                # beside it from the items.
                records[next_record] = None
                next_record += 1
            ref = storage_get(id(record)) if record is not None else None
            is_global = ref is not None and record.global_
        if ref is None:
            continue
        name = entry.name
        if entry.level == 88:
            data = entry.parent
            if name is None or data is None:
                continue
            if data is not last_data:
                last_data, last_qualifiers = data, children_qualifiers(data)
            qualifiers = last_qualifiers
            condition, condition_false = entry.condition, entry.condition_false
        else:
            data = entry
            parent = entry.parent
            if parent is None:
                qualifiers = ()
            elif parent is last_parent:
                qualifiers = last_parent_qualifiers
            else:
                qualifiers = qualifiers_of.get(id(parent))
                if qualifiers is None:
                    qualifiers = children_qualifiers(parent)
                last_parent, last_parent_qualifiers = parent, qualifiers
            if entry.children:
                qualifiers_of[id(entry)] = (name,) + qualifiers if name is not None else qualifiers
            if name is None:
                continue
            condition, condition_false = None, ()
        if placement and id(data) in placement:
            offset, size, attr = placement[id(data)]
        else:
            offset, size, attr = data.offset, data.size, data.attr
        size_depending = variable_size(data, placed) if sized and id(data) in sized else None
        depending = data.dimension_depending
        if depending and any(depending):
            depends.append(len(items))
        else:
            depending = ()
            if size_depending is not None:
                depends.append(len(items))
        # DataItem's own __new__ is a Python function: the tuple made directly.
        items.append(new_tuple(DataItem, (
            name, qualifiers, entry.level, entry.section, ref, offset, size, attr, data.dimensions,
            condition, depending, size_depending, condition_false)))
        if is_global:
            shared.append(len(items) - 1)
        if entry.index_names:
            for index_name in entry.index_names:
                symbol = ints.get(index_name)
                if symbol is not None:
                    items.append(DataItem(
                        index_name, (), INDEX_NAME_LEVEL, entry.section, StorageRef(symbol, False),
                        0, INDEX_NAME_SIZE, INDEX_NAME_ATTR, (), None))
                    if is_global:
                        shared.append(len(items) - 1)
    entry = data = record = last_record = None
    _let_go(entries, done, len(entries))
    entries = records = None
    # A nested program sees the GLOBAL items of the programs around it (and
    # its tables may depend on one of them).
    items.extend(outer_globals)
    _resolve_depending(items, depends)
    program_map = ProgramMap(source.program_id, items)
    return program_map, tuple(program_map.items[i] for i in shared)


def _let_go(entries, start, stop):
    """Frees entries[start:stop] (the entries of records whose items are
    made): their links up and down (parent, children, record) are cycles the
    cycle collector, paused through a build, would not break."""
    for at in range(start, stop):
        entry = entries[at]
        entry.parent = entry.record = None
        entry.children = ()
        entries[at] = None


def _variable_size_candidates(entries):
    """The ids of the groups variable_size may find an OCCURS DEPENDING ON
    table in: those above one with no other table between. (An id, not the
    entry: each entry is let go once its items are made; the ids of those
    still to come are of live entries.)"""
    candidates = set()
    for entry in entries:
        if entry.depending is None:
            continue
        above = entry.parent
        while above is not None:
            candidates.add(id(above))
            if above.occurs is not None:
                break
            above = above.parent
    return candidates


# Where more than one entry could be a field's: none is.
_AMBIGUOUS = object()


def _placement(entries, storage, facts):
    """id(entry) -> (offset, size, attr) of the entries the generated code has
    a field for, where those facts differ from the computed layout (they win
    over it)."""
    fields, table_fields = facts.fields, facts.table_fields
    table_offsets = {table_field[1] for table_field in table_fields}
    # The name of each field -> the entry of that name with storage, or a
    # list of them when not unique; None while there is none. (One table
    # for both: a big program has fields by the ten thousand.)
    by_name = dict.fromkeys(field[4] for field in fields)
    # (symbol, offset, size) -> the one table entry there, or _AMBIGUOUS
    by_symbol_offset = {}
    storage_get = storage.get
    last_record = ref = None
    for entry in entries:
        # Only the entries a field may be of: most have none.
        name = entry.name
        named = name in by_name
        if not named and not (entry.dimensions and entry.offset in table_offsets):
            continue
        record = entry.record
        if record is not last_record:
            last_record = record
            ref = storage_get(id(record)) if record is not None else None
        if ref is None or entry.level == 88:
            continue
        if named:
            found = by_name.get(name)
            if found is None:
                by_name[name] = entry
            elif type(found) is list:
                found.append(entry)
            else:
                by_name[name] = [found, entry]
        if entry.dimensions and entry.offset in table_offsets:
            key = (ref.symbol, entry.offset, entry.size)
            found = by_symbol_offset.get(key)
            if found is None:
                by_symbol_offset[key] = entry
            elif found is not _AMBIGUOUS:
                by_symbol_offset[key] = _AMBIGUOUS
    placement = {}
    for size, symbol, offset, attr, name in fields:
        found = by_name.get(name)
        if found is None:
            continue
        if type(found) is not list:
            if storage_get(id(found.record)).symbol != symbol:
                continue
            entry = found
        else:
            candidates = [e for e in found if storage_get(id(e.record)).symbol == symbol]
            if len(candidates) > 1:
                candidates = [e for e in candidates
                              if (placement.get(id(e)) or (e.offset,))[0] == offset]
            if len(candidates) != 1:
                continue
            entry = candidates[0]
        if offset != entry.offset or size != entry.size or attr != entry.attr:
            placement[id(entry)] = (offset, size, attr)
        elif placement:
            placement.pop(id(entry), None)
    for symbol, offset, size, attr in table_fields:
        entry = by_symbol_offset.get((symbol, offset, size), _AMBIGUOUS)
        if entry is not _AMBIGUOUS:
            at, length, _ = placement.get(id(entry)) or (entry.offset, entry.size, entry.attr)
            if at != entry.offset or length != entry.size or attr != entry.attr:
                placement[id(entry)] = (at, length, attr)
            elif placement:
                placement.pop(id(entry), None)
    return placement


def _resolve_depending(items, positions):
    """Each OCCURS DEPENDING ON name of the items at `positions` (in order)
    replaced by the item it names (None where that is no single item of
    `items`), as ProgramMap.find finds it among the items as they were: only
    those items are made again, not the whole map."""
    if not positions:
        return
    references = []
    for at in positions:
        item = items[at]
        references.extend(item.depending)
        if item.size_depending is not None:
            references.append(item.size_depending[0])
    wanted = {reference[0].upper() for reference in references
              if reference is not None and not isinstance(reference, DataItem)}
    named = {}
    for item in items:
        if item.name in wanted:
            named.setdefault(item.name, []).append(item)

    def resolve(reference):
        if reference is None or isinstance(reference, DataItem):
            return reference
        name, qualifiers = reference
        asked = tuple(q.upper() for q in qualifiers)
        found = [item for item in named.get(name.upper(), ()) if qualifies(asked, item.qualifiers)]
        return found[0] if len(found) == 1 else None

    resolved = []
    for at in positions:
        item = items[at]
        if item.depending:
            item = item._replace(depending=tuple(resolve(r) for r in item.depending))
        if item.size_depending is not None:
            counter = resolve(item.size_depending[0])
            item = item._replace(size_depending=(counter,) + item.size_depending[1:] if counter else None)
        resolved.append(item)
    for at, item in zip(positions, resolved):
        items[at] = item
