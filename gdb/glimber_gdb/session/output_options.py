# SPDX-License-Identifier: MIT
"""How values are written out: `set glimber max-chars N`, the most characters
one value shows, and whether GDB's host character set lets UTF-8 text show as
its characters."""

import os
import re

import gdb

from glimber_gdb import printable
from glimber_gdb.values import report
from glimber_gdb.values.quoting import DEFAULT_MAX_CHARS

_COLOURS = {"black": 0, "red": 1, "green": 2, "yellow": 3, "blue": 4, "magenta": 5, "cyan": 6, "white": 7}
_INTENSITY = {"bold": "1", "dim": "2"}
_STYLE_VALUE = re.compile(r"is: (\S+?)\.?$")

_CURRENTLY = re.compile(r'currently ([^"]+)"')
_UTF8_NAMES = ("UTF-8", "UTF8")


class MaxCharsParameter(gdb.Parameter):
    """The most characters glimber shows of one value (a text item, a group,
or the occurrences of a table); the rest is cut, and the line says how long
the item is. Only the bytes shown are read from the program. 0 or
"unlimited" shows every value whole."""

    set_doc = "Set the most characters glimber shows of one value."
    show_doc = "Show the most characters glimber shows of one value."

    def __init__(self):
        super().__init__("glimber max-chars", gdb.COMMAND_DATA, gdb.PARAM_ZUINTEGER_UNLIMITED)
        self.value = DEFAULT_MAX_CHARS

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "The most characters glimber shows of one value: %s." % svalue


max_chars = None


def register():
    global max_chars
    max_chars = MaxCharsParameter()


def write_lines(lines):
    """The lines a command prints, as one write (none when there are none)."""
    if lines:
        gdb.write(printable("\n".join(lines) + "\n"))


def host_is_utf8():
    """Whether GDB writes text in UTF-8 (its host character set, "auto" resolved)."""
    try:
        charset = gdb.parameter("host-charset")
        if charset == "auto":
            shown = gdb.execute("show host-charset", to_string=True)
            found = _CURRENTLY.search(shown)
            charset = found.group(1) if found else ""
    except gdb.error:
        return False
    return str(charset).upper() in _UTF8_NAMES


def _style_part(what):
    shown = gdb.execute("show style variable " + what, to_string=True).strip()
    found = _STYLE_VALUE.search(shown)
    return found.group(1).lower() if found else ""


def variable_style():
    """The escapes GDB puts around a variable's name on this terminal, or None
    when it styles nothing (styling off, output not a terminal)."""
    try:
        if not gdb.parameter("style enabled") or not os.isatty(1) or os.environ.get("TERM") in (None, "dumb"):
            return None
        codes = []
        foreground, background, intensity = (_style_part(w) for w in ("foreground", "background", "intensity"))
    except (gdb.error, OSError):
        return None
    if intensity in _INTENSITY:
        codes.append(_INTENSITY[intensity])
    if foreground in _COLOURS:
        codes.append(str(30 + _COLOURS[foreground]))
    if background in _COLOURS:
        codes.append(str(40 + _COLOURS[background]))
    if not codes:
        return None
    return "\x1b[%sm" % ";".join(codes), "\x1b[m"


def configure(reader, styled=True):
    """Sets the reader up to show values under the current options, and the
    lines to style names as GDB does (`styled`) or to be plain text."""
    report.label_style = variable_style() if styled else None
    value = max_chars.value if max_chars is not None else DEFAULT_MAX_CHARS
    # -1 is "unlimited" for this kind of parameter.
    reader.max_chars = 0 if value is None or value < 0 else value
    reader.utf8 = host_is_utf8()
    return reader
