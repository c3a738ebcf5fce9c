# SPDX-License-Identifier: MIT
"""A literal as the bytes a COBOL MOVE of it would leave in an item.

The value a user types for glimber-set (a numeric literal, a quoted literal as
glimber prints them, a figurative constant, true or false for a condition
name) becomes the item's new content, laid out by its cob_field_attr:

- numeric items of every USAGE take a numeric literal aligned on the decimal
  point; digits that do not fit are dropped on both sides (MOVE truncates, it
  never rounds), an unsigned item takes the absolute value, and a binary item
  is cut to its PICTURE's digits only where cobc does so (binary-truncate, not
  for COMP-5 and the BINARY-xxx usages, which wrap at their size);
- numeric-edited items are edited by their PICTURE (9 Z * . , B 0 / + - CR DB
  and a currency sign, fixed or floating; BLANK WHEN ZERO);
- alphanumeric and group items take a quoted literal padded with spaces or cut
  on the right (JUSTIFIED RIGHT: on the left); alphanumeric-edited ones put B 0 /
  between its characters;
- ZERO goes everywhere; SPACE, LOW-VALUE and HIGH-VALUE fill a non-numeric item;
  national items are refused (their encoding is not known here).

The program's DisplayOptions (decode) change what its own MOVE does:
- ebcdic_sign (-fsign=EBCDIC): an overpunched zoned sign is { A-I for + 0-9
  and } J-R for - 0-9, positive values overpunched too, as its MOVE leaves them;
- decimal_point "," (DECIMAL-POINT IS COMMA): the program writes 12,5, and so
  may the user; 12.5 is taken too, as the same number, since no COBOL numeric
  literal has a thousands separator to confuse it with.  A literal with both,
  or a comma in a program whose decimal point is ".", is refused.  An edited
  PICTURE's "," is then its decimal point and "." an insertion;
- pretty_display only changes what DISPLAY prints, not what a MOVE stores.

What a MOVE would refuse raises EncodeError, and nothing is to be written.
"""

import decimal
import math
import re
import struct
import sys

from glimber_gdb import GlimberError
from glimber_gdb.libcob import decode
from glimber_gdb.libcob.field_attr import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_BINARY_TRUNC, COB_FLAG_BLANK_ZERO, COB_FLAG_HAVE_SIGN,
    COB_FLAG_IS_POINTER, COB_FLAG_JUSTIFIED, COB_FLAG_NO_SIGN_NIBBLE, COB_FLAG_REAL_BINARY,
    COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE, COB_TYPE_ALPHANUMERIC_EDITED,
    COB_TYPE_GROUP, COB_TYPE_NUMERIC_BINARY, COB_TYPE_NUMERIC_COMP5, COB_TYPE_NUMERIC_DISPLAY,
    COB_TYPE_NUMERIC_DOUBLE, COB_TYPE_NUMERIC_EDITED, COB_TYPE_NUMERIC_FLOAT,
    COB_TYPE_NUMERIC_PACKED, COB_TYPE_NATIONAL, COB_TYPE_NATIONAL_EDITED, is_numeric_attr)

COMMAND = "glimber-set"

_NUMBER = re.compile(r"[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)")
_COMMA_NUMBER = re.compile(r"[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]+)")
_EBCDIC_POSITIVE = b"{ABCDEFGHI"
_EBCDIC_NEGATIVE = b"}JKLMNOPQR"
_FIGURATIVES = {
    "SPACE": b" ", "SPACES": b" ",
    "ZERO": b"0", "ZEROS": b"0", "ZEROES": b"0",
    "LOW-VALUE": b"\x00", "LOW-VALUES": b"\x00",
    "HIGH-VALUE": b"\xff", "HIGH-VALUES": b"\xff",
}
_NATIVE_ORDER = sys.byteorder
_EDIT_INSERTIONS = {",": ",", "B": " ", "0": "0", "/": "/"}


class EncodeError(GlimberError):
    """A value the item cannot take, as a MOVE would refuse it."""


class Literal:
    """A parsed value: kind is "number" (a Decimal), "text" (bytes),
    "figurative" (the fill byte; ZERO is b"0"), or "condition" (True/False)."""

    __slots__ = ("kind", "value", "source")

    def __init__(self, kind, value, source):
        self.kind, self.value, self.source = kind, value, source

    def __repr__(self):
        return "Literal(%r, %r)" % (self.kind, self.value)


def parse_literal(text, options=None):
    """The Literal the user typed: -12.5, "AB\\"C\\x00", SPACES, true...
    `options`: the program's DisplayOptions (under a decimal comma 12,5 is a
    number too)."""
    text = text.strip()
    if _NUMBER.fullmatch(text):
        return Literal("number", decimal.Decimal(text), text)
    if _COMMA_NUMBER.fullmatch(text):
        if options is not None and options.decimal_point == ",":
            return Literal("number", decimal.Decimal(text.replace(",", ".")), text)
        raise EncodeError("%s: %s is no number here: this program's decimal point is \".\" (write %s)"
                          % (COMMAND, text, text.replace(",", ".")))
    if len(text) >= 2 and text[0] == text[-1] and text[0] in "\"'":
        return Literal("text", _unescape(text[1:-1], text), text)
    word = text.upper()
    if word in _FIGURATIVES:
        return Literal("figurative", _FIGURATIVES[word], text)
    if word in ("TRUE", "FALSE"):
        return Literal("condition", word == "TRUE", text)
    raise EncodeError('%s: %r is no literal: a number (-12.5), a quoted text ("ABC", with \\" and \\xHH),'
                      " SPACES, ZEROS, LOW-VALUES, HIGH-VALUES, or true" % (COMMAND, text))


def _unescape(body, whole):
    out = bytearray()
    at = 0
    while at < len(body):
        char = body[at]
        if char == "\\":
            following = body[at + 1:at + 2]
            if following in ('"', "\\", "'"):
                out += following.encode()
                at += 2
                continue
            if following == "x" and re.fullmatch(r"[0-9a-fA-F]{2}", body[at + 2:at + 4]):
                out.append(int(body[at + 2:at + 4], 16))
                at += 4
                continue
            raise EncodeError("%s: bad escape in %s: only \\\", \\\\ and \\xHH are known" % (COMMAND, whole))
        if char == whole[0]:
            raise EncodeError("%s: %s has a quote inside; write it \\%s" % (COMMAND, whole, char))
        try:
            out += char.encode("latin-1")
        except UnicodeEncodeError:
            out += char.encode("utf-8")
        at += 1
    return bytes(out)


def encode(literal, attr, size, options=None):
    """The `size` bytes a MOVE of `literal` leaves in an item of `attr`, in a
    program of DisplayOptions `options` (None: the defaults)."""
    options = options or decode.DEFAULT_OPTIONS
    if literal.kind == "condition":
        raise EncodeError("%s: true and false are for condition names (level 88)" % COMMAND)
    if is_numeric_attr(attr):
        if attr.flags & COB_FLAG_IS_POINTER:
            raise EncodeError("%s: a POINTER is set with SET, not MOVE" % COMMAND)
        if literal.kind == "text":
            raise EncodeError("%s: a numeric item takes a number, not the text %s" % (COMMAND, literal.source))
        if literal.kind == "figurative":
            if literal.value != b"0":
                raise EncodeError("%s: a numeric item cannot take %s" % (COMMAND, literal.source.upper()))
            number = decimal.Decimal(0)
        else:
            number = literal.value
        return _encode_number(number, attr, size, options)
    if attr.type == COB_TYPE_NUMERIC_EDITED:
        if literal.kind == "text":
            raise EncodeError("%s: a numeric-edited item takes a number, not the text %s"
                              % (COMMAND, literal.source))
        if literal.kind == "figurative" and literal.value != b"0":
            return literal.value * size
        number = decimal.Decimal(0) if literal.kind == "figurative" else literal.value
        return _edit_number(number, attr, size, options)
    if attr.type in (COB_TYPE_NATIONAL, COB_TYPE_NATIONAL_EDITED):
        raise EncodeError("%s: national items are not set by glimber-set" % COMMAND)
    if literal.kind == "figurative":
        source = literal.value * size
    elif literal.kind == "number":
        if literal.value != literal.value.to_integral_value():
            raise EncodeError("%s: only an integer goes into a non-numeric item, not %s"
                              % (COMMAND, literal.source))
        source = str(abs(int(literal.value))).encode()
    else:
        source = literal.value
    if attr.type == COB_TYPE_ALPHANUMERIC_EDITED and attr.pic:
        return _edit_text(source, attr.pic, size)
    if attr.type != COB_TYPE_GROUP and attr.flags & COB_FLAG_JUSTIFIED:
        return source[-size:].rjust(size, b" ") if size else b""
    return source[:size].ljust(size, b" ")


def _scaled(number, scale):
    """The integer the item stores for `number`: digits past the last kept one dropped."""
    shifted = number.scaleb(scale)
    return int(shifted.to_integral_value(rounding=decimal.ROUND_DOWN))


def _encode_number(number, attr, size, options):
    signed = bool(attr.flags & COB_FLAG_HAVE_SIGN)
    stored = _scaled(number, attr.scale)
    if not signed:
        stored = abs(stored)
    if attr.type == COB_TYPE_NUMERIC_DISPLAY:
        return _zoned(stored, attr, size, options.ebcdic_sign)
    if attr.type == COB_TYPE_NUMERIC_PACKED:
        return _packed(stored, attr, size)
    if attr.type in (COB_TYPE_NUMERIC_BINARY, COB_TYPE_NUMERIC_COMP5):
        real = attr.type == COB_TYPE_NUMERIC_COMP5 or attr.flags & COB_FLAG_REAL_BINARY
        if attr.flags & COB_FLAG_BINARY_TRUNC and not real:
            stored = _cut(stored, max(attr.digits + min(attr.scale, 0), 0))
        bits = 8 * size
        stored %= 1 << bits
        if signed and stored >= 1 << (bits - 1):
            stored -= 1 << bits
        order = "big" if attr.flags & COB_FLAG_BINARY_SWAP else _NATIVE_ORDER
        return stored.to_bytes(size, order, signed=signed)
    if attr.type in (COB_TYPE_NUMERIC_FLOAT, COB_TYPE_NUMERIC_DOUBLE):
        layout = "=f" if attr.type == COB_TYPE_NUMERIC_FLOAT else "=d"
        if size != struct.calcsize(layout):
            raise EncodeError("%s: a floating item of %d bytes is not known" % (COMMAND, size))
        try:
            return struct.pack(layout, _double_toward_zero(number))
        except OverflowError:
            raise EncodeError("%s: %s does not fit a COMP-1" % (COMMAND, number)) from None
    raise EncodeError("%s: items of this USAGE (type 0x%02x) are not known" % (COMMAND, attr.type))


def _double_toward_zero(number):
    """The double libcob makes of a decimal: cut toward zero, not rounded
    (0.1 becomes 0.09999999999999999, as its MOVE leaves it)."""
    nearest = float(number)
    if math.isfinite(nearest) and abs(decimal.Decimal(nearest)) > abs(number):
        nearest = math.nextafter(nearest, 0.0)
    return nearest


def _cut(stored, digits):
    """The low `digits` decimal digits, the sign kept."""
    kept = abs(stored) % 10 ** digits
    return -kept if stored < 0 else kept


def _zoned(stored, attr, size, ebcdic_sign=False):
    separate = bool(attr.flags & COB_FLAG_HAVE_SIGN and attr.flags & COB_FLAG_SIGN_SEPARATE)
    width = size - separate
    if width <= 0:
        return b"+" * size
    kept = _cut(stored, width)
    negative = kept < 0
    digits = bytearray(str(abs(kept)).zfill(width).encode())
    if not attr.flags & COB_FLAG_HAVE_SIGN:
        return bytes(digits)
    leading = bool(attr.flags & COB_FLAG_SIGN_LEADING)
    if separate:
        sign = b"-" if negative else b"+"
        return sign + bytes(digits) if leading else bytes(digits) + sign
    where = 0 if leading else width - 1
    if ebcdic_sign:
        digits[where] = (_EBCDIC_NEGATIVE if negative else _EBCDIC_POSITIVE)[digits[where] - 0x30]
    elif negative:
        digits[where] += 0x40
    return bytes(digits)


def _packed(stored, attr, size):
    sign_nibble = not attr.flags & COB_FLAG_NO_SIGN_NIBBLE
    room = 2 * size - (1 if sign_nibble else 0)
    kept = _cut(stored, max(min(attr.digits + min(attr.scale, 0), room), 0))
    nibbles = [int(d) for d in str(abs(kept)).zfill(room)]
    if sign_nibble:
        if not attr.flags & COB_FLAG_HAVE_SIGN:
            nibbles.append(0x0F)
        else:
            nibbles.append(0x0D if kept < 0 else 0x0C)
    return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles), 2))


def _expand(pic):
    """The PICTURE's positions one symbol each (CR and DB as "C" and "D")."""
    return [symbol for symbol, count in pic for _ in range(count) if symbol not in "SVP"]


_COMMA_SWAP = str.maketrans(".,", ",.")


# The symbols of a numeric-edited PICTURE other than a currency sign.
_NOT_CURRENCY = frozenset("9Z*+-.,B0/CD")


def _currency_sign(positions):
    """The PICTURE's currency symbol: $, or the program's own CURRENCY SIGN,
    which cobc keeps in the picture as the program writes it."""
    return next((symbol for symbol in positions if symbol not in _NOT_CURRENCY), "$")


def _edit_number(number, attr, size, options=decode.DEFAULT_OPTIONS):
    """A numeric-edited item's text for `number`, as cobc's MOVE edits it.
    Under a decimal comma the PICTURE's "," and "." trade roles: it is edited
    as the "." form and the text swapped back."""
    comma = options.decimal_point == ","
    positions = _expand(attr.pic)
    if comma:
        positions = [s.translate(_COMMA_SWAP) for s in positions]
    # A floating symbol is the first of two or more +, - or currency signs in a row.
    floating = None
    for symbol in ("+", "-", _currency_sign(positions)):
        if positions.count(symbol) > 1:
            floating = symbol
    first_float = positions.index(floating) if floating else -1
    digit_places = sum(1 for i, s in enumerate(positions)
                       if s in "9Z*" or (s == floating and i != first_float))
    kept = _cut(_scaled(number, attr.scale), digit_places)
    negative = kept < 0
    digits = iter(str(abs(kept)).zfill(digit_places))
    fill = "*" if "*" in positions else " "
    out, significant, float_at = [], False, None
    for at, symbol in enumerate(positions):
        if symbol == "9":
            significant = True
            out.append(next(digits))
        elif symbol in "Z*" or (symbol == floating and at != first_float):
            digit = next(digits)
            if digit != "0" and not significant:
                significant = True
            out.append(digit if significant else fill)
            if not significant and symbol == floating:
                float_at = at
        elif symbol == floating:
            out.append(" ")
            float_at = at
        elif symbol == ".":
            if not significant and floating and float_at is None:
                float_at = at - 1
            significant = True
            out.append(".")
        elif symbol in _EDIT_INSERTIONS:
            if significant:
                out.append(_EDIT_INSERTIONS[symbol])
            else:
                out.append(fill)
                if floating and float_at is not None and at > first_float:
                    float_at = at
        elif symbol == "+":
            out.append("-" if negative else "+")
        elif symbol == "-":
            out.append("-" if negative else " ")
        elif symbol == "C":
            out.append("CR" if negative else "  ")
        elif symbol == "D":
            out.append("DB" if negative else "  ")
        else:
            out.append(symbol)
    if floating and float_at is not None:
        out[float_at] = ("-" if negative else "+") if floating == "+" else \
            ("-" if negative else " ") if floating == "-" else floating
    text = "".join(out)
    all_suppressed = not any(s == "9" for s in positions)
    if kept == 0 and (attr.flags & COB_FLAG_BLANK_ZERO or (all_suppressed and fill == " ")):
        text = " " * len(text)
    elif kept == 0 and all_suppressed:
        text = "".join("." if c == "." else "*" for c in text)
    if comma:
        text = text.translate(_COMMA_SWAP)
    data = text.encode("latin-1")
    return data[:size].ljust(size, b" ")


def _edit_text(source, pic, size):
    out = bytearray()
    characters = iter(source)
    for symbol in _expand(pic):
        if symbol in "XA9":
            out.append(next(characters, 0x20))
        else:
            out += _EDIT_INSERTIONS.get(symbol, symbol).encode("latin-1")
    return bytes(out[:size]).ljust(size, b" ")


def condition_bytes(ranges, false_ranges, want, attr, size, name, options=None):
    """What SET `name` TO TRUE (`want`) or FALSE leaves in its item: the first
    VALUE of the condition, or of its WHEN SET TO FALSE clause."""
    options = options or decode.DEFAULT_OPTIONS
    chosen = ranges if want else false_ranges
    if not chosen:
        if want:
            raise EncodeError("%s: condition %s has no VALUE glimber can set" % (COMMAND, name))
        raise EncodeError("%s: condition %s has no WHEN SET TO FALSE clause; set its item instead"
                          % (COMMAND, name))
    value = chosen[0][0]
    if isinstance(value, decimal.Decimal):
        data = encode(Literal("number", value, str(value)), attr, size, options)
        if is_numeric_attr(attr) and decode.numeric_value(data, attr, options) != value:
            raise EncodeError("%s: the VALUE of %s does not fit its item" % (COMMAND, name))
    else:
        if len(value.rstrip(b" ")) > size:
            raise EncodeError("%s: the VALUE of %s does not fit its item" % (COMMAND, name))
        data = encode(Literal("text", bytes(value), repr(value)), attr, size, options)
    return data
