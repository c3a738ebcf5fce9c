# SPDX-License-Identifier: MIT
"""Which C symbol of the generated code holds each record: the b_N array or
pointer cobc named after it, a file's record area, LOCAL-STORAGE, a USING
parameter, or cobc's FILLER N for an unnamed record."""

import re

from glimber_gdb.generated.generated_c import LOCAL_STORAGE_SYMBOL
from glimber_gdb.datamap.program_map import StorageRef


def record_storage(source, facts, params):
    """id(record entry) -> StorageRef, for the records whose storage was found."""
    storage = {}
    taken = set()
    by_name = {}

    def take(table, name):
        for symbol in table.get(name, ()):
            if symbol not in taken:
                taken.add(symbol)
                return symbol
        return None

    linkage = []
    unnamed = []
    # With SAME RECORD AREA, cobc gives the files one area, named after one of them.
    same_area = {}
    for group in getattr(source, "same_record_areas", ()):
        for name in group:
            same_area.setdefault(name, []).extend(group)
    for record in source.records:
        section = record.section
        ref = None
        if record.redefines is not None and (section, record.redefines) in by_name:
            ref = by_name[(section, record.redefines)]
        elif section == "local":
            ref = StorageRef(LOCAL_STORAGE_SYMBOL, True)
        elif section == "file":
            # All records of a file share its record area; an EXTERNAL
            # file's area is found at run time, through a pointer.
            ref = _file_area(record.fd_name, facts, same_area)
            if ref is None and record.name is not None:
                symbol = take(facts.arrays, record.name)
                ref = StorageRef(symbol, False) if symbol else None
        elif record.name is None:
            unnamed.append(record)
        else:
            pointer = take(facts.pointers, record.name)
            if pointer is not None:
                ref = StorageRef(pointer, True)
            elif section == "linkage":
                # A REDEFINES of a parameter is no parameter: it shares one.
                if record.redefines is None:
                    linkage.append(record)
            else:
                symbol = take(facts.arrays, record.name)
                ref = StorageRef(symbol, False) if symbol else None
        if ref is not None:
            storage[id(record)] = ref
            if record.name is not None:
                by_name.setdefault((section, record.name), ref)
    _linkage_parameters(linkage, facts, params, storage, by_name)
    _unnamed_records(unnamed, facts, storage)
    # A REDEFINES of a record found only now (a parameter) shares it too.
    for record in source.records:
        if id(record) not in storage and record.redefines is not None:
            ref = by_name.get((record.section, record.redefines))
            if ref is not None:
                storage[id(record)] = ref
    return storage


def _file_area(fd_name, facts, same_area):
    """The record area of file `fd_name`, or of a file it shares its area with."""
    for name in [fd_name or ""] + same_area.get(fd_name, []):
        area = name + " RECORD"
        if area in facts.arrays:
            return StorageRef(facts.arrays[area][0], False)
        if area in facts.pointers:
            return StorageRef(facts.pointers[area][0], True)
    return None


def _linkage_parameters(records, facts, params, storage, by_name):
    """USING parameters are named after cobc's field numbers, in source order;
    fields of a record that the code addresses through one tell which."""
    if not records:
        return
    free = [n for n in params]
    fields = _fields_by_name(facts)
    pending = []
    for record in records:
        names = {record.name} | {e.name for e in walk(record) if e.name}
        symbol = None
        # The first field, in the generated order, of one of its names.
        best = None
        for name in names:
            for order, field_symbol in fields.get(name, ()):
                if best is not None and order >= best:
                    break
                if field_symbol and field_symbol.startswith("b_") and int(field_symbol[2:]) in free:
                    best, symbol = order, field_symbol
                    break
        if symbol is None:
            pending.append(record)
            continue
        free.remove(int(symbol[2:]))
        ref = StorageRef(symbol, True)
        storage[id(record)] = ref
        by_name.setdefault((record.section, record.name), ref)
    if pending and len(pending) == len(free):
        for record, number in zip(pending, free):
            ref = StorageRef("b_%d" % number, True)
            storage[id(record)] = ref
            by_name.setdefault((record.section, record.name), ref)


_FILLER_STORAGE = re.compile(r"FILLER ([0-9]+)")


def _unnamed_records(records, facts, storage):
    """cobc numbers the storage of unnamed records FILLER 1, FILLER 2... over
    the whole source; the fields of their items, or their order, tell which."""
    if not records:
        return
    numbered = []
    for table, indirect in ((facts.arrays, False), (facts.pointers, True)):
        for comment, symbols in table.items():
            match = _FILLER_STORAGE.fullmatch(comment)
            if match:
                numbered.extend((int(match.group(1)), symbol, indirect) for symbol in symbols)
    numbered.sort()
    if len(numbered) == len(records):
        for record, (_number, symbol, indirect) in zip(records, numbered):
            storage[id(record)] = StorageRef(symbol, indirect)
        return
    kinds = {symbol: indirect for _number, symbol, indirect in numbered}
    fields = _fields_by_name(facts)
    for record in records:
        names = {e.name for e in walk(record) if e.name}
        found = min(((order, symbol) for name in names for order, symbol in fields.get(name, ())
                     if symbol in kinds), default=None)
        if found:
            storage[id(record)] = StorageRef(found[1], kinds[found[1]])


def _fields_by_name(facts):
    """name -> [(order, symbol)] of the generated fields, in their order."""
    fields = {}
    for order, field in enumerate(facts.fields):
        fields.setdefault(field[4], []).append((order, field[1]))
    return fields


def walk(entry):
    yield entry
    for child in entry.children:
        yield from walk(child)
