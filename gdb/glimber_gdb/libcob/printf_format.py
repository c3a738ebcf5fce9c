# SPDX-License-Identifier: MIT
"""The text C's printf makes of a format and its arguments, for the messages
libcob reports (cob_runtime_error's format and varargs, read where the call
left them): integers, characters, strings and pointers. A floating-point
argument is passed where the integer ones are not, so a format that has one
is not formatted at all rather than formatted wrong."""

import re

_CONVERSION = re.compile(r"%([-+ #0]*)(\*|[0-9]+)?(?:\.(\*|[0-9]*))?(hh|h|ll|l|j|z|t|q|L)?([a-zA-Z%])")

# The bits an integer of each length modifier holds (none: an int).
_BITS = {None: 32, "hh": 8, "h": 16, "l": 64, "ll": 64, "q": 64, "j": 64, "z": 64, "t": 64}


class Unformattable(ValueError):
    """The format has a conversion whose argument cannot be read as an integer."""


def formatted(form, argument, text):
    """`form` with each conversion filled in, as printf would. argument(n)
    gives the n-th integer argument after the format (from 0) as an unsigned
    64-bit number; text(address, limit) the C string at `address`, at most
    `limit` characters (None: no limit of the format's own). Unformattable for
    a conversion of a floating-point or unknown argument."""
    out = []
    at = 0
    taken = [0]

    def next_argument():
        value = argument(taken[0])
        taken[0] += 1
        return value

    for found in _CONVERSION.finditer(form):
        out.append(form[at:found.start()])
        at = found.end()
        flags, width, precision, length, kind = found.groups()
        if kind == "%":
            out.append("%")
            continue
        if width == "*":
            width = _signed(next_argument(), 32)
            if width < 0:
                flags, width = flags + "-", -width
        if precision == "*":
            precision = _signed(next_argument(), 32)
            precision = None if precision < 0 else precision
        elif precision is not None:
            precision = int(precision or 0)
        width = int(width) if width else 0
        out.append(_converted(kind, flags, width, precision, length, next_argument, text))
    out.append(form[at:])
    return "".join(out)


def _converted(kind, flags, width, precision, length, next_argument, text):
    if kind in "di":
        number = _signed(next_argument(), _BITS.get(length, 64))
        return _padded(_integer_digits(abs(number), 10, precision, False, flags),
                       "-" if number < 0 else "+" if "+" in flags else " " if " " in flags else "", flags, width,
                       precision)
    if kind in "uxXo":
        number = next_argument() & ((1 << _BITS.get(length, 64)) - 1)
        base = {"u": 10, "o": 8}.get(kind, 16)
        digits = _integer_digits(number, base, precision, "#" in flags and kind == "o", flags)
        prefix = ("0x" if kind == "x" else "0X") if "#" in flags and kind in "xX" and number else ""
        return _padded(digits.upper() if kind == "X" else digits, prefix, flags, width, precision)
    if kind == "c":
        return _padded(chr(next_argument() & 0xFF), "", flags.replace("0", ""), width, None)
    if kind == "s":
        address = next_argument()
        shown = "(null)" if address == 0 else text(address, precision)
        if precision is not None:
            shown = shown[:precision]
        return _padded(shown, "", flags.replace("0", ""), width, None)
    if kind == "p":
        address = next_argument()
        return _padded("(nil)" if address == 0 else "0x%x" % address, "", flags.replace("0", ""), width, None)
    raise Unformattable("the conversion %%%s takes no integer argument" % kind)


def _signed(number, bits):
    number &= (1 << bits) - 1
    return number - (1 << bits) if number >> (bits - 1) else number


def _integer_digits(number, base, precision, alternate_octal, flags):
    digits = {10: "%d", 8: "%o", 16: "%x"}[base] % number
    if precision == 0 and number == 0:
        digits = ""
    if precision:
        digits = digits.rjust(precision, "0")
    if alternate_octal and not digits.startswith("0"):
        digits = "0" + digits
    return digits


def _padded(body, prefix, flags, width, precision):
    """`prefix` + `body` in `width` columns, as the flags say (- on the left,
    0 with zeros after the sign or prefix, which a precision turns off)."""
    size = len(prefix) + len(body)
    if size >= width:
        return prefix + body
    if "-" in flags:
        return prefix + body + " " * (width - size)
    if "0" in flags and precision is None:
        return prefix + "0" * (width - size) + body
    return " " * (width - size) + prefix + body
