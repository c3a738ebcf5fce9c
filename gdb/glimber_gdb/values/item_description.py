# SPDX-License-Identifier: MIT
"""What a front end shows of an item beside its value: its PICTURE and USAGE,
told by the libcob attributes the map keeps (the source's own spelling is not
kept: 999V99 and 9(3)V9(2) are one PICTURE; BINARY-LONG shows as S9(9)
COMP-5, COMP-X as BINARY), what kind of node it is, and the
reference that names one node of the item tree again."""

from glimber_gdb.libcob import field_attr as fa
from glimber_gdb.datamap.program_map import INDEX_NAME_LEVEL

_FLOAT_USAGES = {
    fa.COB_TYPE_NUMERIC_FLOAT: "COMP-1",
    fa.COB_TYPE_NUMERIC_DOUBLE: "COMP-2",
    fa.COB_TYPE_NUMERIC_L_DOUBLE: "FLOAT-EXTENDED",
    fa.COB_TYPE_NUMERIC_FP_DEC64: "FLOAT-DECIMAL-16",
    fa.COB_TYPE_NUMERIC_FP_DEC128: "FLOAT-DECIMAL-34",
    fa.COB_TYPE_NUMERIC_FP_BIN32: "FLOAT-BINARY-32",
    fa.COB_TYPE_NUMERIC_FP_BIN64: "FLOAT-BINARY-64",
    fa.COB_TYPE_NUMERIC_FP_BIN128: "FLOAT-BINARY-128",
}


def usage(item):
    """The item's USAGE (DISPLAY, BINARY, COMP-5, PACKED-DECIMAL, ...); None
    for a group or a condition name."""
    attr = item.attr
    if item.condition is not None or attr is None or attr.type == fa.COB_TYPE_GROUP:
        return None
    kind = attr.type
    # cobc gives USAGE INDEX (an index name too) a type of its own; COMP-5 is binary.
    if item.level == INDEX_NAME_LEVEL or kind == fa.COB_TYPE_NUMERIC_COMP5:
        return "INDEX"
    if kind == fa.COB_TYPE_NUMERIC_BINARY:
        if attr.flags & fa.COB_FLAG_IS_POINTER:
            return "POINTER"
        # COMP, COMP-4 and BINARY are big-endian; COMP-5 and BINARY-LONG are the host's.
        return "BINARY" if attr.flags & fa.COB_FLAG_BINARY_SWAP else "COMP-5"
    if kind == fa.COB_TYPE_NUMERIC_PACKED:
        return "COMP-6" if attr.flags & fa.COB_FLAG_NO_SIGN_NIBBLE else "PACKED-DECIMAL"
    if kind in _FLOAT_USAGES:
        return _FLOAT_USAGES[kind]
    if kind in (fa.COB_TYPE_NATIONAL, fa.COB_TYPE_NATIONAL_EDITED):
        return "NATIONAL"
    return "DISPLAY"


def _repeat(symbol, count):
    """A run of one symbol as a PICTURE writes it most often: 999, X(12)."""
    return symbol * count if count < 4 else "%s(%d)" % (symbol, count)


def picture(item):
    """The item's PICTURE in one normal form (S9(5)V99, X(30), ZZ9.99: a run
    of four or more as X(n)); None where it has none (a group, a condition
    name, an index, a float)."""
    attr = item.attr
    if item.condition is not None or attr is None or item.level == INDEX_NAME_LEVEL:
        return None
    kind = attr.type
    if attr.pic:
        return "".join(_repeat(symbol, count) for symbol, count in attr.pic)
    if kind in (fa.COB_TYPE_NUMERIC_DISPLAY, fa.COB_TYPE_NUMERIC_BINARY, fa.COB_TYPE_NUMERIC_PACKED):
        if attr.flags & fa.COB_FLAG_IS_POINTER or not attr.digits:
            return None
        text = "S" if attr.flags & fa.COB_FLAG_HAVE_SIGN else ""
        digits, scale = attr.digits, attr.scale
        # cobc counts a P in the digits; a DISPLAY item stores the others only.
        stored = None
        if kind == fa.COB_TYPE_NUMERIC_DISPLAY and item.size is not None:
            stored = item.size - (1 if attr.flags & fa.COB_FLAG_SIGN_SEPARATE else 0)
        if scale < 0:
            return text + _repeat("9", digits + scale) + _repeat("P", -scale)
        if stored is not None and 0 < stored < digits and scale == digits:
            return text + "V" + _repeat("P", digits - stored) + _repeat("9", stored)
        text += _repeat("9", digits - scale)
        if scale:
            text += "V" + _repeat("9", scale)
        return text
    if item.size is None:
        return None
    if kind in (fa.COB_TYPE_ALPHANUMERIC, fa.COB_TYPE_ALNUM, fa.COB_TYPE_ALPHANUMERIC_ALL):
        return _repeat("X", item.size)
    if kind == fa.COB_TYPE_NATIONAL:
        return _repeat("N", max(1, item.size // 2))
    if kind == fa.COB_TYPE_BOOLEAN:
        return _repeat("1", item.size)
    return None


def kind(item, subscripts):
    """group, table (its children are occurrences), elementary, condition or
    index: the node of `item` with `subscripts` given, `item` carrying its
    counts now."""
    if len(subscripts) < len(item.dimensions):
        return "table"
    if item.condition is not None:
        return "condition"
    if item.level == INDEX_NAME_LEVEL:
        return "index"
    if item.attr is not None and item.attr.type == fa.COB_TYPE_GROUP:
        return "group"
    # An elementary item's children are its condition names.
    return "elementary"


def reference(item, qualifiers, subscripts):
    """A reference glimber's commands take for the node: NAME [OF Q]...
    [(S, ...)]; a table node gives only the subscripts it has."""
    text = item.name
    for qualifier in qualifiers:
        text += " OF " + qualifier
    if subscripts:
        text += "(" + ", ".join(str(s) for s in subscripts) + ")"
    return text
