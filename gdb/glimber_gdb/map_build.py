# SPDX-License-Identifier: MIT
"""One program's map built from its laid-out entries and what the generated C
says: each item gets its record's storage, and the offset, size and attr of
the field the code uses for it where there is one, else the computed ones."""

from glimber_gdb.field_attr import INDEX_NAME_ATTR, INDEX_NAME_SIZE
from glimber_gdb.program_map import INDEX_NAME_LEVEL, DataItem, ProgramMap, StorageRef
from glimber_gdb.record_layout import variable_size
from glimber_gdb.record_storage import record_storage


def build_program_map(source, facts, params, outer_globals=()):
    """(ProgramMap, the items of its GLOBAL records) of the laid-out program
    `source`; `outer_globals` are those of the programs it is nested in."""
    storage = record_storage(source, facts, params)
    placement = generated_placement(source, storage, facts)

    def placed(entry):
        return placement.get(id(entry)) or (entry.offset, entry.size, entry.attr)

    items = []
    shared = []
    # Each entry's qualifiers from its parent's, not by walking up from each.
    qualifiers_of = {}

    def qualifiers(entry):
        parent = entry.parent
        if parent is None:
            return ()
        found = qualifiers_of.get(id(parent))
        if found is None:
            found = qualifiers(parent)
            if parent.name is not None:
                found = (parent.name,) + found
            qualifiers_of[id(parent)] = found
        return found

    for entry in source.entries:
        ref = storage.get(id(entry.record)) if entry.record is not None else None
        if ref is None or entry.name is None:
            continue
        data = entry.parent if entry.level == 88 else entry
        if data is None:
            continue
        offset, size, attr = placed(data)
        items.append(DataItem(
            entry.name, qualifiers(entry), entry.level, entry.section, ref,
            offset, size, attr, data.dimensions,
            entry.condition if entry.level == 88 else None,
            data.dimension_depending if any(data.dimension_depending) else (),
            variable_size(data, placed) if data.children else None,
            entry.condition_false if entry.level == 88 else ()))
        if entry.record.global_:
            shared.append(len(items) - 1)
        for name in entry.index_names:
            symbol = facts.ints.get(name)
            if symbol is not None:
                items.append(DataItem(
                    name, (), INDEX_NAME_LEVEL, entry.section, StorageRef(symbol, False),
                    0, INDEX_NAME_SIZE, INDEX_NAME_ATTR, (), None))
                if entry.record.global_:
                    shared.append(len(items) - 1)
    # A nested program sees the GLOBAL items of the programs around it.
    items.extend(outer_globals)
    program_map = _with_depending_objects(ProgramMap(source.program_id, items))
    return program_map, tuple(program_map.items[i] for i in shared)


def generated_placement(source, storage, facts):
    """id(entry) -> (offset, size, attr) of the entries the generated code has
    a field for: those facts win over the computed layout."""
    by_symbol_name = {}
    by_symbol_offset = {}
    for entry in source.entries:
        if entry.level == 88 or entry.record is None:
            continue
        ref = storage.get(id(entry.record))
        if ref is None:
            continue
        if entry.name is not None:
            by_symbol_name.setdefault((ref.symbol, entry.name), []).append(entry)
        if entry.dimensions:
            by_symbol_offset.setdefault((ref.symbol, entry.offset, entry.size), []).append(entry)
    placement = {}
    for size, symbol, offset, attr, name in facts.fields.values():
        if symbol is None:
            continue
        candidates = by_symbol_name.get((symbol, name), ())
        if len(candidates) > 1:
            candidates = [e for e in candidates
                          if (placement.get(id(e)) or (e.offset,))[0] == offset]
        if len(candidates) == 1:
            placement[id(candidates[0])] = (offset, size, attr)
    for symbol, offset, size, attr in facts.table_fields:
        candidates = by_symbol_offset.get((symbol, offset, size), ())
        if len(candidates) == 1:
            entry = candidates[0]
            at, length, _ = placement.get(id(entry)) or (entry.offset, entry.size, entry.attr)
            placement[id(entry)] = (at, length, attr)
    return placement


def _with_depending_objects(program_map):
    """The map with each OCCURS DEPENDING ON name replaced by the item it names
    (None where that is no single item the map knows)."""
    def resolve(reference):
        if reference is None or isinstance(reference, DataItem):
            return reference  # a GLOBAL item of an outer program comes resolved
        found = program_map.find(*reference)
        return found[0] if len(found) == 1 else None

    def resolved(item):
        if item.depending:
            item = item._replace(depending=tuple(resolve(r) for r in item.depending))
        if item.size_depending is not None:
            counter = resolve(item.size_depending[0])
            item = item._replace(size_depending=(counter,) + item.size_depending[1:] if counter else None)
        return item
    return ProgramMap(program_map.program_id, (resolved(item) for item in program_map.items))
