# SPDX-License-Identifier: MIT
"""What glimber-describe prints for a data item: what the map knows of it
(level, size, offset, tables, the attributes of its field) with what its
entry in the source says (PICTURE, USAGE, OCCURS, REDEFINES, VALUE, SIGN,
SYNC as written, and where it is), one `  LABEL  TEXT` line each:

    ORD-QTY OF ORD-LINE OF ORDER-REC
      level       10
      PICTURE     S9(3)
      USAGE       COMP-3 (packed decimal)
      size        2 bytes
      offset      3 in ORDER-REC, WORKING-STORAGE (the first occurrence)
      subscripts  1..5 (6 bytes apart, DEPENDING ON ORD-COUNT, 2 now)
      ...
      defined at  bytes_copy/ORDERS.cpy:10 (COPY at values_bytes.cbl:44)

A clause the entry does not have says none (SYNC: no); one its group gives
it says so (COMP-3, from the group WS-G).
"""

from glimber_gdb.libcob import field_attr
from glimber_gdb.libcob.field_attr import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_HAVE_SIGN, COB_FLAG_IS_POINTER, COB_FLAG_NO_SIGN_NIBBLE, COB_FLAG_REAL_BINARY,
    COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE)
from glimber_gdb.datamap.program_map import INDEX_NAME_LEVEL
from glimber_gdb.source.entry_source import clause_text
from glimber_gdb.values import item_values

SECTION_NAMES = {"working": "WORKING-STORAGE", "local": "LOCAL-STORAGE", "linkage": "LINKAGE", "file": "FILE"}
_LABEL_WIDTH = 12

_KINDS = {
    field_attr.COB_TYPE_GROUP: "group",
    field_attr.COB_TYPE_BOOLEAN: "boolean",
    field_attr.COB_TYPE_NUMERIC_DISPLAY: "zoned decimal",
    field_attr.COB_TYPE_NUMERIC_PACKED: "packed decimal",
    field_attr.COB_TYPE_NUMERIC_FLOAT: "floating point",
    field_attr.COB_TYPE_NUMERIC_DOUBLE: "floating point",
    field_attr.COB_TYPE_NUMERIC_L_DOUBLE: "floating point",
    field_attr.COB_TYPE_NUMERIC_FP_DEC64: "decimal floating point",
    field_attr.COB_TYPE_NUMERIC_FP_DEC128: "decimal floating point",
    field_attr.COB_TYPE_NUMERIC_FP_BIN32: "floating point",
    field_attr.COB_TYPE_NUMERIC_FP_BIN64: "floating point",
    field_attr.COB_TYPE_NUMERIC_FP_BIN128: "floating point",
    field_attr.COB_TYPE_NUMERIC_COMP5: "native binary",
    field_attr.COB_TYPE_NUMERIC_EDITED: "numeric edited",
    field_attr.COB_TYPE_ALNUM: "alphanumeric",
    field_attr.COB_TYPE_ALPHANUMERIC: "alphanumeric",
    field_attr.COB_TYPE_ALPHANUMERIC_ALL: "alphanumeric",
    field_attr.COB_TYPE_ALPHANUMERIC_EDITED: "alphanumeric edited",
    field_attr.COB_TYPE_NATIONAL: "national",
    field_attr.COB_TYPE_NATIONAL_EDITED: "national edited",
}

# The clauses the `other` line lists, as an entry may have them.
_OTHER_CLAUSES = ("JUSTIFIED", "BLANK", "EXTERNAL", "GLOBAL", "BASED", "ANY", "RENAMES")


def storage_kind(attr):
    """How the item's field holds its value: "packed decimal", "binary, big-endian", ..."""
    if attr.flags & COB_FLAG_IS_POINTER:
        return "pointer"
    if attr.type == field_attr.COB_TYPE_NUMERIC_BINARY:
        if attr.flags & COB_FLAG_REAL_BINARY:
            return "native binary"
        return "binary, big-endian" if attr.flags & COB_FLAG_BINARY_SWAP else "binary"
    if attr.type == field_attr.COB_TYPE_NUMERIC_PACKED and attr.flags & COB_FLAG_NO_SIGN_NIBBLE:
        return "packed decimal, no sign half-byte"
    return _KINDS.get(attr.type, "field type 0x%02x" % attr.type)


def full_name(item):
    return " OF ".join((item.name,) + tuple(item.qualifiers))


def lines(item, source, reader=None, why=None):
    """The lines describing `item` (a DataItem) whose entry is `source` (an
    entry_source.EntrySource, or None, `why` then saying why there is none);
    `reader`, when given, reads the counts of its tables now."""
    current = item_values.with_current_counts(reader, item) if reader is not None else item
    out = [full_name(item)]

    def add(label, text):
        out.append("  %-*s%s" % (_LABEL_WIDTH, label, text))

    index_name = item.level == INDEX_NAME_LEVEL
    condition = item.condition is not None
    parents = source.parents if source is not None else ()
    if index_name:
        add("level", "none: an index name" + (" of %s" % parents[0][1] if parents and parents[0][1] else ""))
    else:
        add("level", source.level if source is not None and source.level else "%02d" % item.level)
    if condition:
        add("condition", "of %s" % (item.qualifiers[0] if item.qualifiers else "its item"))
    if not condition and not index_name:
        add("PICTURE", _clause(source, "PIC") or "none")
    if not condition:
        add("USAGE", _usage(item, source, parents, index_name))
    add("size", _size(item, current))
    add("offset", _offset(item))
    if item.dimensions:
        add("subscripts", _subscripts(item, current, reader is not None))
    if not condition and not index_name:
        add("OCCURS", _clause(source, "OCCURS") or "none")
        add("REDEFINES", _redefines(source, parents))
    if not index_name:
        add("VALUE", _clause(source, "VALUE") or "none")
    if not condition and not index_name:
        add("SIGN", _sign(item, source, parents))
        add("SYNC", _clause_as_written(source, "SYNC") or "no")
        others = [text for keyword, text in (source.clauses if source is not None else ())
                  if keyword in _OTHER_CLAUSES]
        if others:
            add("other", ", ".join(others))
    add("defined at", _place(source) if source is not None else "unknown: %s" % (why or "no source"))
    return out


def _clause(source, keyword):
    if source is None:
        return "unknown"
    return clause_text(source.clauses, keyword)


def _clause_as_written(source, keyword):
    if source is None:
        return "unknown"
    return next((text for found, text in source.clauses if found == keyword), None)


def _usage(item, source, parents, index_name):
    kind = storage_kind(item.attr)
    if index_name:
        return "INDEX (%s)" % kind
    if source is None:
        return kind
    written = clause_text(source.clauses, "USAGE")
    if written is None:
        for _, name, clauses in parents:
            given = clause_text(clauses, "USAGE")
            if given is not None:
                written = "%s, from the group %s" % (given, name or "FILLER")
                break
    return "%s (%s)" % (written or "DISPLAY", kind)


def _size(item, current):
    if item.size is None or current.size is None:
        return "as passed, not readable now"
    text = "%d byte%s" % (item.size, "" if item.size == 1 else "s")
    if current.size != item.size:
        text += " (%d now)" % current.size
    if item.size_depending is not None:
        text = "at most " + text
    return text


def _offset(item):
    section = SECTION_NAMES.get(item.section, item.section or "")
    if item.level == INDEX_NAME_LEVEL:
        return "none: an index name has storage of its own"
    where = "%d in %s, %s" % (item.offset, item.qualifiers[-1], section) if item.qualifiers \
        else "%d: a record of %s" % (item.offset, section)
    if item.section == "linkage":
        where += " (at the address passed)"
    if item.dimensions:
        where += " (the first occurrence)"
    return where


def _subscripts(item, current, now):
    """Each table the item is in, the outermost first: 1..5 (6 bytes apart,
    DEPENDING ON ORD-COUNT, 2 now)."""
    parts = []
    for position, (count, stride) in enumerate(item.dimensions):
        text = "%d byte%s apart" % (stride, "" if stride == 1 else "s")
        counter = item.depending[position] if position < len(item.depending) else None
        if counter is not None:
            text += ", DEPENDING ON %s" % counter.name
            if now:
                text += ", %d now" % current.dimensions[position][0]
        parts.append("1..%d (%s)" % (count, text))
    return ", ".join(parts)


def _redefines(source, parents):
    if source is None:
        return "unknown"
    own = clause_text(source.clauses, "REDEFINES")
    if own is not None:
        return own
    for _, name, clauses in parents:
        above = clause_text(clauses, "REDEFINES")
        if above is not None:
            return "none; it is in %s, which REDEFINES %s" % (name or "FILLER", above)
    return "none"


def _sign(item, source, parents):
    attr = item.attr
    if not field_attr.is_numeric_attr(attr):
        return "none"
    if not attr.flags & COB_FLAG_HAVE_SIGN:
        return "none: unsigned"
    if attr.type != field_attr.COB_TYPE_NUMERIC_DISPLAY:
        return "signed" + (", in the last half-byte" if attr.type == field_attr.COB_TYPE_NUMERIC_PACKED else "")
    written = clause_text(source.clauses, "SIGN") if source is not None else None
    if written is not None:
        return written
    shown = ("LEADING" if attr.flags & COB_FLAG_SIGN_LEADING else "TRAILING") + \
        (" SEPARATE" if attr.flags & COB_FLAG_SIGN_SEPARATE else "")
    for _, name, clauses in parents:
        if any(keyword == "SIGN" for keyword, _ in clauses):
            return "%s, from the group %s" % (shown, name or "FILLER")
    return shown + " (the default)" if source is not None else shown


def _place(source):
    text = "%s:%d" % (source.path, source.line)
    if source.copies:
        text += " (%s)" % ", ".join("COPY at %s:%d" % copy for copy in source.copies)
    return text
