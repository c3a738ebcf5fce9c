# SPDX-License-Identifier: MIT
"""The bytes of a COBOL data item as the text GnuCOBOL's DISPLAY prints for it.

The debugger shows a numeric item the way the program would DISPLAY it, so a
value seen at a breakpoint reads the same as the program's own output.  The
rules below were taken from what GnuCOBOL 3.1 programs (compiled with plain
`cobc -g`) print, raw bytes put in and DISPLAY's output read back:

- Zoned (USAGE DISPLAY): the digit bytes as stored, a decimal point where V is,
  zeros where P is.  A signed item shows its sign in front (+ or -), or behind
  for SIGN TRAILING SEPARATE.  An overpunched sign byte 0x70-0x79 is a negative
  digit, a digit or space stays as it is, anything else reads as a positive 0.
- COMP-3/PACKED-DECIMAL, COMP-6: one character 0x30 + nibble per digit, so a
  bad inner nibble shows as one of : ; < = > ?; a bad last digit shows as 0 and
  makes the sign +; only the sign nibble D is negative.
- For both: a negative sign over stored digits all 0 shows as +, and a byte
  after the decimal point that is not a digit shows as 0 (one before it stays).
- COMP/BINARY/COMP-4 and COMP-X: big-endian (COB_FLAG_BINARY_SWAP); the
  absolute value cut to the PICTURE's digits, zero-filled (PIC X COMP-X holding
  123 shows 23), with a sign in front when signed, kept when the cut leaves 0.
- COMP-5 and BINARY-CHAR/SHORT/LONG/DOUBLE (the "real binary" items): native
  order, as many digits as the size can hold (3, 5, 10 or 20) and no decimal
  point, whatever the PICTURE says.
- COMP-1/COMP-2: 8 and 16 significant digits (C's %G), the exponent without
  leading zeros (1E+10, 9.9999997E-6), and NaN, INF, -INF.
- POINTER: 0x and the address in lower-case hex, zero-filled.

These are the rules of a program compiled with the default options.  Those
that are a property of the whole program are not in an item's attributes; they
come as a DisplayOptions (from the module the generated C registers):

- pretty_display off (-std=ibm, -std=mvs, -fnotrunc, -fno-pretty-display):
  DISPLAY prints the digits without a decimal point and always a sign when
  signed, negative zero included: in front, or behind where a zoned item keeps
  its sign trailing (01250-); a space among zoned digits prints as 0, a bad
  last packed digit as 0x30 + nibble; a binary item prints every digit its
  size can hold (PIC 99 COMP in two bytes: 00104).
- ebcdic_sign (-fsign=EBCDIC): an overpunched sign is { A-I for + 0-9 and
  } J-R for - 0-9; any other byte stands for the digit of its low nibble.
- decimal_point: the character DISPLAY writes for V ("," under DECIMAL-POINT
  IS COMMA).

Where DISPLAY writes a byte outside 0x20-0x7E (a zoned item holding LOW-VALUES
or 0xFF), the text has \\xHH instead, as in quote_bytes, so that a value stays
on one line and shows what is really there (DISPLAY drops NUL bytes).  Where
DISPLAY is wrong, the text shows the value: it adds a stale byte to an item
with P on the right and garbles a packed item with P.  Everything that is not
numeric, and numeric kinds this module does not know (FLOAT-DECIMAL-16...),
are shown with quote_bytes.

DISPLAY prints bytes no valid MOVE leaves in an item as if they were a value
(a bad packed sign as +, a letter in a zoned item as itself), so a debugger
showing only that would hide the very data that makes a program fail.
field_text is display_text followed, for such bytes, by
` <invalid KIND: x'HEX'>`: what is wrong and every byte of the item in hex,
upper case, as a COBOL hexadecimal literal writes them.  KIND is one of
  zoned digit, zoned sign, zoned digit and sign   (USAGE DISPLAY numeric)
  packed digit, packed sign, packed digit and sign   (COMP-3, COMP-6)
  binary over N digits   (COMP/BINARY/COMP-4 of N digits holding more)
  float NaN, float infinity   (COMP-1, COMP-2)
The rules are those of GnuCOBOL's NUMERIC class test, which the program
itself would apply: a zoned digit is 0-9; an overpunched sign is a digit or
0x70-0x79 (under ebcdic_sign, a digit or { A-I } J-R); a separate sign is +
or -; every packed nibble but the sign is 0-9, and the sign is C or D (F
too, as IBM and cobc -fhostsign take it) in a signed item, F in an unsigned
one.  A binary item is checked where the program truncates binary values to
their PICTURE (COB_FLAG_BINARY_TRUNC): beyond it, DISPLAY shows digits that
are not the value.  Every byte pattern is a value of COMP-5, BINARY-xxx,
COMP-X, INDEX, POINTER and of the items shown quoted.
"""

import collections
import decimal
import math
import struct
import sys

from glimber_gdb.libcob.field_attr import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_BINARY_TRUNC, COB_FLAG_HAVE_SIGN, COB_FLAG_IS_POINTER, COB_FLAG_NO_SIGN_NIBBLE,
    COB_FLAG_REAL_BINARY, COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE, COB_TYPE_NUMERIC_BINARY,
    COB_TYPE_NUMERIC_COMP5, COB_TYPE_NUMERIC_DISPLAY, COB_TYPE_NUMERIC_DOUBLE,
    COB_TYPE_NUMERIC_FLOAT, COB_TYPE_NUMERIC_PACKED)

# What a zoned item's sign position holds.
_NEGATIVE_OVERPUNCH = range(0x70, 0x7A)   # 'p'..'y': the digit + 0x40, negative
_OVERPUNCH_BIAS = 0x40
_MINUS = ord("-")
_ZERO = ord("0")
_DIGITS = b"0123456789"
_SPACE = ord(" ")

# Packed decimal: the sign nibble that means negative; the valid signs of a
# signed and of an unsigned item.
_PACKED_NEGATIVE = 0x0D
_PACKED_SIGNS = (0x0C, 0x0D, 0x0F)
_PACKED_UNSIGNED = (0x0F,)
# A separate sign.
_SEPARATE_SIGNS = b"+-"

# Significant digits DISPLAY gives a COMP-1 and a COMP-2 (%.8G and %.16G).
_FLOAT_DIGITS = 8
_DOUBLE_DIGITS = 16
_FLOAT_FORMATS = {COB_TYPE_NUMERIC_FLOAT: ("=f", _FLOAT_DIGITS),
                  COB_TYPE_NUMERIC_DOUBLE: ("=d", _DOUBLE_DIGITS)}

# Items without COB_FLAG_BINARY_SWAP are in the machine's own order; the
# debugger runs on the machine the program runs on.
_NATIVE_ORDER = sys.byteorder

# Printable bytes stand as themselves; " and \ are escaped so that the text
# can be read back without doubt.
_ESCAPES = tuple("\\" + chr(b) if b in b'"\\' else
                 chr(b) if 0x20 <= b <= 0x7E else
                 "\\x%02x" % b for b in range(256))

# Program-wide options that change what DISPLAY prints; the defaults are those
# of plain cobc -g.
DisplayOptions = collections.namedtuple(
    "DisplayOptions", "pretty_display ebcdic_sign decimal_point", defaults=(True, False, "."))
DEFAULT_OPTIONS = DisplayOptions()

# EBCDIC overpunch: { A-I are + 0-9, } J-R are - 0-9.
_EBCDIC_POSITIVE = {ord(c): i for i, c in enumerate("{ABCDEFGHI")}
_EBCDIC_NEGATIVE = {ord(c): i for i, c in enumerate("}JKLMNOPQR")}

# The digits of a number as DISPLAY lays them out.  sign: "", "+" or "-".
# digits: the digit bytes as stored (a bad one stays as it is).  scale: digits
# after the decimal point, or (negative) zeros to append for P.
_Shown = collections.namedtuple("_Shown", "sign digits scale sign_last")



def quote_bytes(data):
    """The content in double quotes, every byte visible (\\xHH outside 0x20-0x7E)."""
    return '"' + _escape(data) + '"'


def _escape(data):
    return "".join([_ESCAPES[b] for b in data])


def field_text(data, attr, options=DEFAULT_OPTIONS, hex_bytes=False):
    """The item's value text: display_text, flagged <invalid ...> with its
    bytes where they are no valid value of its USAGE (see the module notes);
    `hex_bytes`: the bytes in hex after a valid value too (` x'HEX'`).
    Never raises."""
    data = bytes(data)
    text = display_text(data, attr, options)
    kind = invalid_kind(data, attr, options)
    if kind is not None:
        return "%s <invalid %s: %s>" % (text, kind, hex_literal(data))
    return "%s %s" % (text, hex_literal(data)) if hex_bytes else text


def hex_literal(data):
    """The bytes as a COBOL hexadecimal literal: x'F0F1'."""
    return "x'%s'" % bytes(data).hex().upper()


def display_text(data, attr, options=DEFAULT_OPTIONS):
    """What GnuCOBOL's DISPLAY prints for the item, bare; quote_bytes for non-numeric.

    `options`: the program's DisplayOptions.  Never raises: any bytes of any
    length give some text (see the module notes for bad digits and signs).
    """
    data = bytes(data)
    options = options or DEFAULT_OPTIONS
    try:
        text_of = _TEXT_BY_TYPE.get(attr.type)
        if text_of is not None:
            text = text_of(data, attr, options)
            if text is not None:
                return text
    except (ValueError, OverflowError, struct.error):
        pass
    return quote_bytes(data)


def invalid_kind(data, attr, options=DEFAULT_OPTIONS):
    """What makes `data` no valid value of an item of `attr` ("packed sign",
    "zoned digit", ...: see the module notes), or None when it is one."""
    data = bytes(data)
    options = options or DEFAULT_OPTIONS
    check = _CHECK_BY_TYPE.get(attr.type)
    if check is None or attr.flags & COB_FLAG_IS_POINTER:
        return None
    try:
        return check(data, attr, options)
    except (ValueError, OverflowError, struct.error):
        return None


def _bad_parts(family, bad_digit, bad_sign):
    if bad_digit and bad_sign:
        return family + " digit and sign"
    if bad_digit or bad_sign:
        return family + (" digit" if bad_digit else " sign")
    return None


def _zoned_check(data, attr, options):
    flags = attr.flags
    if not flags & COB_FLAG_HAVE_SIGN or not data:
        return _bad_parts("zoned", not _all_digits(data), False)
    where = 0 if flags & COB_FLAG_SIGN_LEADING else len(data) - 1
    sign = data[where]
    digits = data[:where] + data[where + 1:]
    if flags & COB_FLAG_SIGN_SEPARATE:
        good_sign = sign in _SEPARATE_SIGNS
    elif options.ebcdic_sign:
        good_sign = sign in _DIGITS or sign in _EBCDIC_POSITIVE or sign in _EBCDIC_NEGATIVE
    else:
        good_sign = sign in _DIGITS or sign in _NEGATIVE_OVERPUNCH
    return _bad_parts("zoned", not _all_digits(digits), not good_sign)


def _all_digits(data):
    return not data.translate(None, _DIGITS)


def _packed_check(data, attr, options):
    nibbles = [n for b in data for n in (b >> 4, b & 0x0F)]
    bad_sign = False
    if not attr.flags & COB_FLAG_NO_SIGN_NIBBLE and nibbles:
        sign = nibbles.pop()
        bad_sign = sign not in (_PACKED_SIGNS if attr.flags & COB_FLAG_HAVE_SIGN else _PACKED_UNSIGNED)
    return _bad_parts("packed", any(n > 9 for n in nibbles), bad_sign)


def _binary_check(data, attr, options):
    if attr.type != COB_TYPE_NUMERIC_BINARY or attr.flags & COB_FLAG_REAL_BINARY \
            or not attr.flags & COB_FLAG_BINARY_TRUNC or not data:
        return None
    width = max(attr.digits + min(attr.scale, 0), 1)
    if abs(_binary_int(data, attr)) < 10 ** width:
        return None
    return "binary over %d digit%s" % (width, "" if width == 1 else "s")


def _float_check(data, attr, options):
    number = _float(data, attr)
    if number is None or math.isfinite(number):
        return None
    return "float NaN" if math.isnan(number) else "float infinity"


def is_quoted(attr):
    """Whether field_text shows an item of `attr` as quoted text (not as a number)."""
    return attr.type not in _TEXT_BY_TYPE


def numeric_value(data, attr, options=DEFAULT_OPTIONS):
    """The item's value as a Decimal, or None when it is not numeric or holds no number.

    Bad digits give None rather than a guess, so a condition on them is false.
    The value is the item's own, not DISPLAY's: a COMP-5 keeps its decimal point
    and a binary item its digits beyond the PICTURE.
    """
    data = bytes(data)
    options = options or DEFAULT_OPTIONS
    try:
        value_of = _VALUE_BY_TYPE.get(attr.type)
        return value_of(data, attr, options) if value_of is not None else None
    except (ValueError, OverflowError, struct.error, decimal.InvalidOperation):
        return None


def condition_holds(data, attr, ranges, options=DEFAULT_OPTIONS):
    """Whether a condition name (level 88) with these VALUE ranges is true.

    ranges: (low, high) pairs.  Decimal bounds compare with numeric_value;
    bytes bounds compare with the content as COBOL compares alphanumerics,
    the shorter side padded with spaces.
    """
    data = bytes(data)
    value = None
    for low, high in ranges:
        if isinstance(low, decimal.Decimal):
            if value is None:
                value = numeric_value(data, attr, options)
            if value is not None and low <= value <= high:
                return True
        elif _bytes_between(data, bytes(low), bytes(high)):
            return True
    return False


def _bytes_between(data, low, high):
    return _pad_compare(low, data) <= 0 <= _pad_compare(high, data)


def _pad_compare(a, b):
    """-1, 0 or 1 as a is below, equal to or above b, the shorter padded with spaces."""
    width = max(len(a), len(b))
    a, b = a.ljust(width, b" "), b.ljust(width, b" ")
    return (a > b) - (a < b)


def _render(shown, options):
    digits = shown.digits
    if shown.scale < 0:
        digits += b"0" * -shown.scale
    elif shown.scale > 0 and options.pretty_display:
        digits = digits.rjust(shown.scale, b"0")
        fraction = bytes(b if b in _DIGITS else _ZERO for b in digits[-shown.scale:])
        digits = digits[:-shown.scale] + options.decimal_point.encode("latin-1") + fraction
    body = _escape(digits)
    return body + shown.sign if shown.sign_last else shown.sign + body


def _plain_shown(shown, attr, negative, zoned_sign_last=False):
    """What DISPLAY prints without pretty-display: the digits as a signed item
    of as many digits, its sign separate (trailing only where a zoned item
    keeps it trailing), a space as 0, a negative zero kept."""
    sign = ("-" if negative else "+") if attr.flags & COB_FLAG_HAVE_SIGN else ""
    digits = shown.digits.replace(b" ", b"0")
    if shown.scale > len(digits):
        digits = digits.rjust(shown.scale, b"0")
    return shown._replace(sign=sign, digits=digits, sign_last=zoned_sign_last)


def _value(negative, digits, scale):
    """The Decimal of decimal digit bytes with `scale` digits after the point, or None."""
    if not digits.isdigit():
        return None
    return decimal.Decimal((int(negative), tuple(b - _ZERO for b in digits), -scale))


def _shown_sign(attr, negative, digits):
    """DISPLAY's sign for zoned and packed: none when unsigned, + for a negative zero."""
    if not attr.flags & COB_FLAG_HAVE_SIGN:
        return ""
    return "-" if negative and digits.strip(b"0") else "+"


# Zoned decimal (USAGE DISPLAY).

def _zoned_digits(data, attr, options):
    """(negative, digit bytes) of a zoned item, its sign taken out of the digits."""
    flags = attr.flags
    if not flags & COB_FLAG_HAVE_SIGN or not data:
        return False, data
    leading = bool(flags & COB_FLAG_SIGN_LEADING)
    if flags & COB_FLAG_SIGN_SEPARATE:
        if leading:
            return data[0] == _MINUS, data[1:]
        return data[-1] == _MINUS, data[:-1]
    where = 0 if leading else len(data) - 1
    overpunched = _ebcdic_overpunched if options.ebcdic_sign else _overpunched
    digit, negative = overpunched(data[where])
    return negative, data[:where] + bytes((digit,)) + data[where + 1:]


def _overpunched(byte):
    """(digit byte, negative) of a byte that carries the sign over a digit."""
    if byte in _NEGATIVE_OVERPUNCH:
        return byte - _OVERPUNCH_BIAS, True
    if byte in _DIGITS or byte == _SPACE:
        return byte, False
    return _ZERO, False


def _ebcdic_overpunched(byte):
    if byte in _EBCDIC_POSITIVE:
        return _ZERO + _EBCDIC_POSITIVE[byte], False
    if byte in _EBCDIC_NEGATIVE:
        return _ZERO + _EBCDIC_NEGATIVE[byte], True
    if byte in _DIGITS or byte == _SPACE:
        return byte, False
    return (_ZERO + (byte & 0x0F) if byte & 0x0F <= 9 else _ZERO), False


def _zoned_text(data, attr, options):
    negative, digits = _zoned_digits(data, attr, options)
    trailing = attr.flags & COB_FLAG_SIGN_SEPARATE and not attr.flags & COB_FLAG_SIGN_LEADING
    shown = _Shown(_shown_sign(attr, negative, digits), digits, attr.scale, bool(trailing))
    if not options.pretty_display:
        shown = _plain_shown(shown, attr, negative, not attr.flags & COB_FLAG_SIGN_LEADING)
    return _render(shown, options)


def _zoned_value(data, attr, options):
    negative, digits = _zoned_digits(data, attr, options)
    return _value(negative, digits, attr.scale)


# Packed decimal (COMP-3, PACKED-DECIMAL, COMP-6).

def _packed_digits(data, attr):
    """(negative, digit bytes) of a packed item, one 0x30 + nibble per stored digit.

    The stored digits are the last nibbles before the sign nibble; a leading
    pad nibble (even digit count) and the P positions are not among them.
    """
    nibbles = [n for b in data for n in (b >> 4, b & 0x0F)]
    negative = False
    if not attr.flags & COB_FLAG_NO_SIGN_NIBBLE and nibbles:
        negative = nibbles.pop() == _PACKED_NEGATIVE and bool(attr.flags & COB_FLAG_HAVE_SIGN)
    stored = max(attr.digits + min(attr.scale, 0), 0)
    kept = nibbles[len(nibbles) - stored:] if stored < len(nibbles) else nibbles
    return negative, bytes(_ZERO + n for n in kept)


def _packed_text(data, attr, options):
    negative, digits = _packed_digits(data, attr)
    if digits and digits[-1] not in _DIGITS and options.pretty_display:
        # DISPLAY takes a bad last digit for a bad overpunched sign.
        negative, digits = False, digits[:-1] + b"0"
    shown = _Shown(_shown_sign(attr, negative, digits), digits, attr.scale, False)
    if not options.pretty_display:
        shown = _plain_shown(shown, attr, negative)
    return _render(shown, options)


def _packed_value(data, attr, options):
    negative, digits = _packed_digits(data, attr)
    return _value(negative, digits, attr.scale)


# Binary (COMP, BINARY, COMP-4, COMP-5, COMP-X, BINARY-xxx, INDEX, POINTER).

def _binary_int(data, attr):
    order = "big" if attr.flags & COB_FLAG_BINARY_SWAP else _NATIVE_ORDER
    signed = bool(attr.flags & COB_FLAG_HAVE_SIGN) and not attr.flags & COB_FLAG_IS_POINTER
    return int.from_bytes(data, order, signed=signed)


def _binary_text(data, attr, options):
    if not data:
        return None
    number = _binary_int(data, attr)
    if attr.flags & COB_FLAG_IS_POINTER:
        return "0x%0*x" % (2 * len(data), number)
    if attr.type == COB_TYPE_NUMERIC_BINARY and (
            attr.flags & COB_FLAG_REAL_BINARY or not options.pretty_display):
        width, scale = len(str(256 ** len(data) - 1)), 0
    else:
        width, scale = max(attr.digits + min(attr.scale, 0), 1), attr.scale
    digits = str(abs(number) % 10 ** width).zfill(width).encode()
    sign = ("-" if number < 0 else "+") if attr.flags & COB_FLAG_HAVE_SIGN else ""
    return _render(_Shown(sign, digits, scale, False), options)


def _binary_value(data, attr, options):
    if not data:
        return None
    number = _binary_int(data, attr)
    return _value(number < 0, str(abs(number)).encode(), attr.scale)


# Floating point (COMP-1, COMP-2).

def _float(data, attr):
    """The float in the item, or None when its size is not that of a float."""
    layout, _ = _FLOAT_FORMATS[attr.type]
    if len(data) != struct.calcsize(layout):
        return None
    return struct.unpack(layout, data)[0]


def _float_text(data, attr, options):
    number = _float(data, attr)
    if number is None:
        return None
    if math.isnan(number):
        return "NaN"
    text = "%.*G" % (_FLOAT_FORMATS[attr.type][1], number)
    mantissa, e, exponent = text.partition("E")
    if not e:
        return text
    return mantissa + e + exponent[0] + (exponent[1:].lstrip("0") or "0")


def _float_value(data, attr, options):
    """The value DISPLAY shows, so that 0.1 in a COMP-1 equals VALUE 0.1."""
    number = _float(data, attr)
    if number is None or not math.isfinite(number):
        return None
    return decimal.Decimal(_float_text(data, attr, DEFAULT_OPTIONS))


_TEXT_BY_TYPE = {
    COB_TYPE_NUMERIC_DISPLAY: _zoned_text,
    COB_TYPE_NUMERIC_BINARY: _binary_text,
    COB_TYPE_NUMERIC_COMP5: _binary_text,
    COB_TYPE_NUMERIC_PACKED: _packed_text,
    COB_TYPE_NUMERIC_FLOAT: _float_text,
    COB_TYPE_NUMERIC_DOUBLE: _float_text,
}

_CHECK_BY_TYPE = {
    COB_TYPE_NUMERIC_DISPLAY: _zoned_check,
    COB_TYPE_NUMERIC_BINARY: _binary_check,
    COB_TYPE_NUMERIC_PACKED: _packed_check,
    COB_TYPE_NUMERIC_FLOAT: _float_check,
    COB_TYPE_NUMERIC_DOUBLE: _float_check,
}

_VALUE_BY_TYPE = {
    COB_TYPE_NUMERIC_DISPLAY: _zoned_value,
    COB_TYPE_NUMERIC_BINARY: _binary_value,
    COB_TYPE_NUMERIC_COMP5: _binary_value,
    COB_TYPE_NUMERIC_PACKED: _packed_value,
    COB_TYPE_NUMERIC_FLOAT: _float_value,
    COB_TYPE_NUMERIC_DOUBLE: _float_value,
}
