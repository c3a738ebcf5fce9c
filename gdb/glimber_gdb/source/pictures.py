# SPDX-License-Identifier: MIT
"""One elementary item: its PICTURE and USAGE as the size and cob_field_attr
cobc 3.1 gives it (COMP-3, binary sizes, edited pictures, national...)."""

import functools
import re

from glimber_gdb.libcob.field_attr import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_BINARY_TRUNC, COB_FLAG_BLANK_ZERO, COB_FLAG_HAVE_SIGN,
    COB_FLAG_IS_POINTER, COB_FLAG_JUSTIFIED, COB_FLAG_NO_SIGN_NIBBLE, COB_FLAG_REAL_BINARY,
    COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE, COB_TYPE_ALPHANUMERIC,
    COB_TYPE_ALPHANUMERIC_EDITED, COB_TYPE_NATIONAL, COB_TYPE_NATIONAL_EDITED,
    COB_TYPE_NUMERIC_BINARY, COB_TYPE_NUMERIC_COMP5, COB_TYPE_NUMERIC_DISPLAY,
    COB_TYPE_NUMERIC_DOUBLE, COB_TYPE_NUMERIC_EDITED, COB_TYPE_NUMERIC_FLOAT,
    COB_TYPE_NUMERIC_PACKED, FLOATING, NATIVE_SIGNED, FieldAttr)

MAX_BINARY_DIGITS = 18
# cobc refuses items this long; past them a number in a PICTURE is garbage.
MAX_REPEAT = 1 << 31
# Past this, a COMP-X size or digit count is nonsense; it only bounds the work.
COMP_X_LIMIT = 64
NATIONAL_UNIT = 2

# Size in bytes and digits of the fixed-size binary usages.
_FIXED_BINARY = {
    "char": (1, 2), "short": (2, 4), "long": (4, 9), "double-int": (8, 18),
    "ushort": (2, 4), "ulong": (4, 9), "udouble-int": (8, 18),
}


def pic_runs(pic):
    """A PICTURE string as cobc stores it: runs of (symbol, count), CR and DB
    one symbol ('C', 'D') each."""
    return list(_pic_runs(pic))


_COUNT = re.compile(r"[0-9]+")


@functools.lru_cache(maxsize=4096)
def _pic_runs(pic):
    # A program has few distinct pictures, used by many items.
    runs = []
    i = 0
    n = len(pic)
    while i < n:
        ch = pic[i]
        if ch == "(":
            close = pic.find(")", i)
            if close < 0:
                break
            count = pic[i + 1:close]
            if runs and _COUNT.fullmatch(count):
                symbol, have = runs[-1]
                runs[-1] = (symbol, have + min(int(count), MAX_REPEAT) - 1)
            i = close + 1
            continue
        if pic.startswith(("CR", "DB"), i):
            ch = pic[i]
            i += 2
        else:
            i += 1
        if runs and runs[-1][0] == ch:
            runs[-1] = (ch, runs[-1][1] + 1)
        else:
            runs.append((ch, 1))
    return tuple(runs)


def _numeric_digits_scale(runs):
    """Digits and scale of a numeric PICTURE (9, P, V, S)."""
    digits = 0
    after_point = None
    trailing_p = 0
    leading_p = False
    for symbol, count in runs:
        if symbol == "9":
            digits += count
            trailing_p = 0
            if after_point is not None:
                after_point += count
        elif symbol == "P":
            if digits == 0 and after_point is None:
                leading_p = True
            digits += count
            if after_point is not None:
                after_point += count
            else:
                trailing_p += count
        elif symbol == "V":
            after_point = 0
            trailing_p = 0
    if leading_p:
        return digits, digits
    if after_point is not None:
        return digits, after_point
    return digits, -trailing_p


def _char_count(runs):
    return sum(count * (2 if symbol in "CD" else 1)
               for symbol, count in runs if symbol not in "VSP")


def _pic_category(runs):
    symbols = {symbol for symbol, _ in runs}
    if not symbols:
        return "alphanumeric"
    if "N" in symbols:
        return "national-edited" if symbols - {"N"} else "national"
    if symbols <= set("9SVP"):
        return "numeric"
    if symbols <= {"A"}:
        return "alphabetic"
    if symbols <= set("XA9"):
        return "alphanumeric"
    if symbols & {"X", "A"}:
        return "alphanumeric-edited"
    return "numeric-edited"


def _edited_digits_scale(runs, decimal_comma, currency="$"):
    point = "," if decimal_comma else "."
    digits = 0
    scale = 0
    after = False
    floating = None
    for symbol, count in runs:
        if symbol in ("9", "Z", "*"):
            positions = count
        elif symbol in ("+", "-", currency) and (count > 1 or floating == symbol):
            positions = count - 1 if floating != symbol else count
            floating = symbol
        else:
            positions = 0
        if symbol in (point, "V"):
            after = True
        digits += positions
        if after:
            scale += positions
    return digits, scale


# Bytes of a binary item by digits under binary-size 1--8 (signed, unsigned).
_PACKED_BINARY_SIGNED = (2, 4, 6, 9, 11, 14, 16, 18)
_PACKED_BINARY_UNSIGNED = (2, 4, 7, 9, 12, 14, 16, 18)


def _binary_bytes(digits, binary_size, signed):
    if binary_size == "1--8":
        limits = _PACKED_BINARY_SIGNED if signed else _PACKED_BINARY_UNSIGNED
        for size, limit in enumerate(limits, 1):
            if digits <= limit:
                return size
        return 8
    if digits <= 2 and binary_size == "1-2-4-8":
        return 1
    if digits <= 4:
        return 2
    if digits <= 9:
        return 4
    return 8


def _swap(rules):
    """The flag of binary items stored big-endian on this little-endian
    machine; none where -fbinary-byteorder=native keeps the machine's order."""
    return COB_FLAG_BINARY_SWAP if rules.binary_big_endian else 0


def elementary(entry, rules):
    """(size, attr, kind) of an elementary item."""
    runs = pic_runs(entry.pic) if entry.pic else []
    usage = entry.usage or "display"
    signed = any(symbol == "S" for symbol, _ in runs)
    sign_flag = COB_FLAG_HAVE_SIGN if signed else 0
    digits, scale = _numeric_digits_scale(runs)
    if usage in _FIXED_BINARY:
        size, digits = _FIXED_BINARY[usage]
        unsigned = entry.unsigned if entry.unsigned is not None else usage.startswith("u")
        flags = COB_FLAG_REAL_BINARY | (0 if unsigned else COB_FLAG_HAVE_SIGN)
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, 0, flags, None), "binary"
    if usage == "comp1" and rules.binary_comp_1:
        return 2, FieldAttr(COB_TYPE_NUMERIC_BINARY, 4, 0, NATIVE_SIGNED, None), "binary"
    if usage in ("float", "comp1"):
        return 4, FieldAttr(COB_TYPE_NUMERIC_FLOAT, 15, 8, FLOATING, None), "float"
    if usage == "double":
        return 8, FieldAttr(COB_TYPE_NUMERIC_DOUBLE, 34, 17, FLOATING, None), "float"
    if usage == "index":
        return 4, FieldAttr(COB_TYPE_NUMERIC_COMP5, 9, 0, NATIVE_SIGNED, None), "binary"
    if usage == "pointer":
        return 8, FieldAttr(COB_TYPE_NUMERIC_BINARY, 17, 0, COB_FLAG_IS_POINTER, None), "pointer"
    category = _pic_category(runs)
    if usage in ("compx", "compn") and category != "numeric":
        size = _char_count(runs)
        digits = min(len(str(256 ** min(max(size, 1), COMP_X_LIMIT) - 1)) - 1, MAX_BINARY_DIGITS)
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, 0, _swap(rules), None), "binary"
    # P positions are scaling only: they take no room.
    stored = sum(count for symbol, count in runs if symbol == "9")
    if usage in ("binary", "comp5", "compx", "compn"):
        if usage in ("compx", "compn"):
            bits = (10 ** min(stored, COMP_X_LIMIT) - 1).bit_length() + (1 if signed else 0)
            size = max(1, -(-bits // 8))
            flags = _swap(rules) | sign_flag
        elif usage == "comp5":
            size = _binary_bytes(stored, rules.binary_size, signed)
            flags = COB_FLAG_REAL_BINARY | sign_flag
        else:
            size = _binary_bytes(stored, rules.binary_size, signed)
            flags = _swap(rules) | sign_flag
            if rules.binary_truncate:
                flags |= COB_FLAG_BINARY_TRUNC
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, scale, flags, None), "binary"
    if usage == "packed":
        size = stored // 2 + 1
        return size, FieldAttr(COB_TYPE_NUMERIC_PACKED, digits, scale, sign_flag, None), "packed"
    if usage == "comp6":
        size = (stored + 1) // 2
        attr = FieldAttr(COB_TYPE_NUMERIC_PACKED, digits, scale, COB_FLAG_NO_SIGN_NIBBLE, None)
        return size, attr, "packed"
    # DISPLAY, NATIONAL and COMP-0 (which cobc 3.1 stores as DISPLAY).
    if category == "numeric":
        size = sum(count for symbol, count in runs if symbol == "9")
        flags = sign_flag
        if signed and entry.sign_separate:
            flags |= COB_FLAG_SIGN_SEPARATE
            size += 1
        if signed and entry.sign_leading:
            flags |= COB_FLAG_SIGN_LEADING
        if entry.blank_zero:
            pic = tuple((s, c) for s, c in runs if s != "S")
            attr = FieldAttr(COB_TYPE_NUMERIC_EDITED, digits, scale, flags | COB_FLAG_BLANK_ZERO, pic)
            return size, attr, "edited"
        return size, FieldAttr(COB_TYPE_NUMERIC_DISPLAY, digits, scale, flags, None), "numeric"
    if category == "numeric-edited":
        digits, scale = _edited_digits_scale(runs, rules.decimal_comma, rules.currency)
        flags = COB_FLAG_HAVE_SIGN if any(s in "+-CD" for s, _ in runs) else 0
        if entry.blank_zero:
            flags |= COB_FLAG_BLANK_ZERO
        attr = FieldAttr(COB_TYPE_NUMERIC_EDITED, digits, scale, flags, tuple(runs))
        return _char_count(runs), attr, "edited"
    if category == "alphanumeric-edited":
        digits = sum(count for symbol, count in runs if symbol in "XA9")
        return _char_count(runs), FieldAttr(COB_TYPE_ALPHANUMERIC_EDITED, digits, 0, 0, tuple(runs)), "edited"
    flags = COB_FLAG_JUSTIFIED if entry.justified else 0
    if category == "national":
        return _char_count(runs) * NATIONAL_UNIT, FieldAttr(COB_TYPE_NATIONAL, 0, 0, flags, None), "national"
    if category == "national-edited":
        nationals = sum(count for symbol, count in runs if symbol == "N")
        return (_char_count(runs) + nationals * (NATIONAL_UNIT - 1),
                FieldAttr(COB_TYPE_NATIONAL_EDITED, nationals, 0, 0, tuple(runs)), "national")
    return _char_count(runs), FieldAttr(COB_TYPE_ALPHANUMERIC, 0, 0, flags, None), "alphanumeric"
