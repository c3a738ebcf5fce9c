# SPDX-License-Identifier: MIT
"""Records laid out as cobc 3.1 lays them out: the item tree, offsets and sizes,
SYNC, OCCURS (and DEPENDING ON), REDEFINES, LOCAL-STORAGE, 66 RENAMES and 88
condition names, under the compile options the program was built with.

Nothing here raises for odd input.
"""

from decimal import Decimal, InvalidOperation

from glimber_gdb.source.compile_options import DEFAULT_RULES
from glimber_gdb.libcob.field_attr import (
    ALPHANUMERIC_ATTR, COB_FLAG_HAVE_SIGN, COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE,
    COB_TYPE_NUMERIC_DISPLAY, GROUP_ATTR, FieldAttr, is_numeric_attr)
from glimber_gdb.source.data_entries import LEADING, LEADING_GIVEN, SIGN_SEPARATE, SYNC
from glimber_gdb.source.pictures import elementary
from glimber_gdb.system.bounded import Bounded

# cobc rounds each LOCAL-STORAGE record up to this many bytes.
LOCAL_STORAGE_ALIGN = 16
# A figurative constant stands for as many bytes as its item has, up to this.
MAX_FIGURATIVE = 1 << 16


# rules -> (what of an entry elementary() reads) -> its (size, attr, kind):
# most items of a big program share a few pictures.
_ELEMENTARY = {}
_ELEMENTARY_MOST = 1 << 14


def _elementary(entry, rules):
    known = _ELEMENTARY.get(rules)
    if known is None:
        known = _ELEMENTARY[rules] = Bounded(_ELEMENTARY_MOST)
    key = (entry.pic, entry.usage, entry.clause_flags)
    found = known.get(key)
    if found is None:
        found = known[key] = elementary(entry, rules)
    return found


def lay_out_programs(programs, rules=DEFAULT_RULES):
    """Lays out every program of a source; DECIMAL-POINT IS COMMA and CURRENCY
    SIGN are the program's own."""
    for program in programs:
        lay_out(program, rules._replace(decimal_comma=program.decimal_comma, currency=program.currency))
    return programs


def lay_out(program, rules=DEFAULT_RULES):
    """Builds the item tree of `program`, then offsets, sizes and attributes."""
    records = []
    stack = []
    top = 100       # the level of stack[-1], none above 99
    last = None
    later = []      # the 66 and 88 entries, laid out after the records
    tables = []     # the entries with OCCURS
    for entry in program.entries:
        level = entry.level
        if level == 88:
            if last is not None:
                entry.parent = last
                entry.record = last.record
                later.append(entry)
            continue
        if level == 66:
            if records:
                entry.parent = records[-1]
                entry.record = records[-1]
            later.append(entry)
            continue
        if entry.occurs is not None:
            tables.append(entry)
        if level <= top and level != 1 and level != 77 and stack:
            while stack and stack[-1].level >= level:
                stack.pop()
        if level == 1 or level == 77 or not stack:
            records.append(entry)
            entry.record = entry
            stack = [entry]
            top = level
            last = entry
            continue
        parent = stack[-1]
        entry.parent = parent
        entry.record = parent.record
        if not parent.children:
            parent.children = []
        parent.children.append(entry)
        # USAGE and SIGN given on a group hold for everything under it: the
        # group has what it holds by now, its entry being before this one.
        if entry.usage is None:
            entry.usage = parent.usage
        if parent.clause_flags & LEADING_GIVEN and not entry.clause_flags & LEADING_GIVEN:
            entry.clause_flags |= parent.clause_flags & (LEADING_GIVEN | LEADING | SIGN_SEPARATE)
        stack.append(entry)
        top = level
        last = entry
    program.records = records
    for record in records:
        _size(record, 0, rules)
    # An item in no table keeps the no dimensions it was made with: only the
    # tables and what is under them are placed, from the outermost ones.
    shapes = {}
    for table in tables:
        above = table.parent
        while above is not None and above.occurs is None:
            above = above.parent
        if above is None:
            _place(table, (), (), shapes)
    _place_local(records)
    ranges = {}
    for entry in later:
        if entry.level == 66:
            _rename(entry)
        else:
            _condition(entry, ranges)


def _size(entry, start, rules):
    """Sets entry.size (one occurrence) and the offsets of its children
    relative to the record; `start` is the entry's own offset in the record."""
    entry.offset = start
    if not entry.children:
        entry.size, entry.attr, _ = _elementary(entry, rules)
        return entry.size
    size = 0
    children = entry.children
    known = _ELEMENTARY.get(rules)
    for at, child in enumerate(children):
        # What a REDEFINES names: the last item before it of that name (most
        # often the one just before), looked for only then.
        base = None
        if child.redefines is not None:
            for before in range(at - 1, -1, -1):
                if children[before].name == child.redefines:
                    base = children[before]
                    break
        if base is not None:
            _size(child, base.offset, rules)
            grown = (child.offset + child.size * (child.occurs or 1)) - (start + size)
            if grown > 0:
                size += grown
        else:
            offset = start + size
            if child.clause_flags & SYNC and rules.sync and not child.children:
                align = _sync_align(child, rules)
                if align > 1 and offset % align:
                    pad = align - offset % align
                    offset += pad
                    size += pad
            if child.children:
                size += _size(child, offset, rules) * (child.occurs or 1)
            else:
                # An elementary item, as _size sets it, without a call.
                child.offset = offset
                found = known.get((child.pic, child.usage, child.clause_flags)) if known else None
                child.size, child.attr, _ = found or _elementary(child, rules)
                size += child.size * (child.occurs or 1)
    if entry.occurs is not None and rules.sync:
        # Each occurrence of a table with SYNC items is a whole number of
        # their alignment; cobc puts the slack before the last item.
        align = max([_sync_align(c, rules) for c in entry.children if c.clause_flags & SYNC and not c.children] or [1])
        if size % align:
            pad = align - size % align
            size += pad
            _shift(entry.children[-1], pad)
    entry.size = size
    entry.attr = GROUP_ATTR
    return size


def variable_size(entry, placed=None):
    """(DEPENDING ON reference, bytes before the table, stride, most occurrences)
    when `entry` is a group whose size follows an OCCURS DEPENDING ON table
    inside it (the table ends its record), else None. `placed(entry)` gives
    an entry's (offset, size, ...) where they differ from the computed ones."""
    placed = placed or (lambda e: (e.offset, e.size))
    inner = len(entry.dimensions) + 1
    stack = list(entry.children)
    while stack:
        child = stack.pop()
        if child.depending is not None and len(child.dimensions) == inner:
            offset, size = placed(child)[:2]
            return child.depending, offset - placed(entry)[0], size, child.occurs
        if child.occurs is None:
            stack.extend(child.children)
    return None


def _sync_align(entry, rules):
    size, attr, kind = _elementary(entry, rules)
    if kind in ("binary", "float", "pointer") and size in (2, 4, 8):
        return size
    return 1


def _place(entry, dims, depending, shapes):
    """Sets the (count, stride) of every table the entry is in, outermost first,
    and what each table's count depends on. `shapes`: the (dims, depending)
    made so far, as their parts: the tables of a program's records are much
    alike."""
    if entry.occurs is not None:
        key = (dims, entry.occurs, entry.size, depending, entry.depending)
        shape = shapes.get(key)
        if shape is None:
            shape = shapes[key] = (dims + ((entry.occurs, entry.size),), depending + (entry.depending,))
        dims, depending = shape
    entry.dimensions = dims
    entry.dimension_depending = depending
    for child in entry.children:
        if child.children or child.occurs is not None:
            _place(child, dims, depending, shapes)
        else:
            child.dimensions = dims
            child.dimension_depending = depending


def _place_local(records):
    """LOCAL-STORAGE records sit one after the other in one allocation, each
    rounded up; a REDEFINES record shares the record it redefines."""
    offset = 0
    by_name = {}
    for record in records:
        if record.section != "local":
            continue
        if record.redefines is not None and record.redefines in by_name:
            _shift(record, by_name[record.redefines].offset)
            continue
        _shift(record, offset)
        by_name[record.name] = record
        total = record.size * (record.occurs or 1)
        offset += -(-max(total, 1) // LOCAL_STORAGE_ALIGN) * LOCAL_STORAGE_ALIGN


def _shift(entry, delta):
    entry.offset += delta
    for child in entry.children:
        _shift(child, delta)


def _rename(entry):
    record = entry.record
    names = entry.renames or []
    if record is None or not names or names[0] is None:
        return
    first = _find_in(record, names[0])
    last = _find_in(record, names[-1]) if len(names) >= 3 and names[-2] is None else None
    if first is None:
        return
    entry.offset = first.offset
    if last is None:
        entry.size = first.size * (first.occurs or 1)
        entry.attr = first.attr
        if is_numeric_attr(first.attr):
            # cobc gives the new name the digits of the item, not its usage.
            sign = first.attr.flags & (COB_FLAG_HAVE_SIGN | COB_FLAG_SIGN_SEPARATE | COB_FLAG_SIGN_LEADING)
            entry.attr = FieldAttr(COB_TYPE_NUMERIC_DISPLAY, first.attr.digits, first.attr.scale, sign, None)
    else:
        end = last.offset + last.size * (last.occurs or 1)
        entry.size = max(0, end - first.offset)
        entry.attr = ALPHANUMERIC_ATTR
    entry.dimensions = ()


def _find_in(item, name):
    if item.name == name:
        return item
    for child in item.children:
        found = _find_in(child, name)
        if found is not None:
            return found
    return None


def _condition(entry, known):
    """`known`: (numeric, size, values) -> their ranges, for the condition
    names met so far: many are alike (VALUE 'Y' on a PIC X), and share them."""
    parent = entry.parent
    entry.offset = parent.offset
    size = entry.size = parent.size
    attr = entry.attr = parent.attr
    entry.dimensions = parent.dimensions
    numeric = is_numeric_attr(attr)
    key = (numeric, size, tuple(entry.values))
    found = known.get(key)
    if found is None:
        found = known[key] = _condition_ranges(entry.values, numeric, size)
    entry.condition = found
    entry.condition_false = _condition_ranges(entry.false_values, numeric, size) if entry.false_values else ()


def _condition_ranges(values, numeric, size):
    ranges = []
    for low, high in values:
        low = _condition_value(low, numeric, size)
        high = _condition_value(high, numeric, size)
        if low is not None and high is not None:
            ranges.append((low, high))
    return tuple(ranges)


def _condition_value(value, numeric, size):
    kind, data = value
    if numeric:
        if kind == "fig" and data == b"0":
            return Decimal(0)
        text = data if kind == "num" else data.decode("latin-1")
        try:
            number = Decimal(text.replace(",", "."))
        except (InvalidOperation, ValueError):
            return Decimal(0) if kind == "fig" else None
        return number if number.is_finite() else None
    if kind == "num":
        return data.encode("latin-1", "replace")
    if kind in ("fig", "all"):
        if not data:
            return b""
        size = min(size, MAX_FIGURATIVE)
        return (data * (size // len(data) + 1))[:max(size, len(data))]
    return data
