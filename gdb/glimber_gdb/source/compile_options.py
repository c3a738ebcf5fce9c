# SPDX-License-Identifier: MIT
"""The compile options that change how cobc lays out and describes data, and
what DISPLAY prints: from the compile command the generated C records, the
dialect's configuration file that -std names, and the options the generated
code gives the module it registers with libcob."""

import os
import re
from collections import namedtuple

from glimber_gdb.libcob.decode import DEFAULT_OPTIONS, DisplayOptions

# currency: the PICTURE symbol of the currency sign; binary_big_endian:
# COMP/BINARY and COMP-X items stored big-endian (-fbinary-byteorder), not
# in the machine's order.
Rules = namedtuple("Rules", "binary_size binary_truncate binary_comp_1 sync decimal_comma currency binary_big_endian",
                   defaults=("$", True))
_BYTE_ORDERS = {"big-endian": True, "native": False}
# The layout rules of each -std dialect that change sizes or attributes, as
# the .conf files of GnuCOBOL 3.1 set them: used where the installed file
# cannot be read (the program compiled on another machine, say).
_DIALECTS = {
    "default": Rules("1-2-4-8", True, False, True, False),
    "cobol85": Rules("1-2-4-8", True, False, False, False),
    "cobol2002": Rules("1-2-4-8", True, False, True, False),
    "cobol2014": Rules("1-2-4-8", True, False, True, False),
    "xopen": Rules("1-2-4-8", True, False, True, False),
    "acu": Rules("1-2-4-8", True, True, True, False),
    "bs2000": Rules("2-4-8", True, False, True, False),
    "ibm": Rules("2-4-8", False, False, True, False),
    "mvs": Rules("2-4-8", False, False, True, False),
    "realia": Rules("2-4-8", False, False, True, False),
    "rm": Rules("2-4-8", True, True, True, False),
    "mf": Rules("1--8", False, False, True, False),
}
DEFAULT_RULES = _DIALECTS["default"]
_BINARY_SIZES = ("1-2-4-8", "2-4-8", "1--8")
_COMPILE_COMMAND = re.compile(r"^/\* Compile command\s+(.*?)\s*\*/$", re.M)

# Where cobc looks for its .conf files: $COB_CONFIG_DIR, else where it was
# installed (`cobc --info` shows it).
CONFIG_DIRS = ("/etc/gnucobol", "/usr/local/share/gnucobol/config", "/usr/share/gnucobol/config")
# A configuration file is a few kilobytes; past this it is no configuration.
MAX_CONFIG_BYTES = 1 << 20
# A file including itself, or a chain of includes, ends here.
MAX_INCLUDE_DEPTH = 8
_CONF_LINE = re.compile(r"^\s*([A-Za-z0-9-]+)\s*:\s*(.*?)\s*(?:#.*)?$")
_CONF_INCLUDE = re.compile(r'^\s*include\s+"([^"]+)"')

# The options the generated code sets in the module it registers, which libcob
# follows when it DISPLAYs: module->NAME = VALUE;
# Each starts a line: searched from the line feed before it, a literal the
# regex engine skips to, not tried at every character.
_MODULE_OPTION = re.compile(
    r"\n\s*module->(ebcdic_sign|decimal_point|flag_pretty_display)\s*=\s*('(?:\\.|[^'\\])'|[0-9]+);")


def config_dirs():
    configured = os.environ.get("COB_CONFIG_DIR")
    return ((configured,) if configured else ()) + CONFIG_DIRS


def dialect_settings(dialect, dirs=None):
    """key -> value of the .conf file `dialect`.conf (its includes followed),
    or None when no folder has it or it cannot be read."""
    for folder in dirs if dirs is not None else config_dirs():
        path = os.path.join(folder, dialect + ".conf")
        if os.path.isfile(path):
            settings = {}
            if _read_conf(path, settings, 0):
                return settings
    return None


def _read_conf(path, settings, depth):
    if depth > MAX_INCLUDE_DEPTH:
        return False
    try:
        with open(path, "rb") as handle:
            data = handle.read(MAX_CONFIG_BYTES + 1)
    except OSError:
        return False
    if len(data) > MAX_CONFIG_BYTES:
        return False
    for line in data.decode("latin-1").split("\n"):
        include = _CONF_INCLUDE.match(line)
        if include:
            # An included file comes first; what follows it overrides it.
            if not _read_conf(os.path.join(os.path.dirname(path), include.group(1)), settings, depth + 1):
                return False
            continue
        match = _CONF_LINE.match(line)
        if match and match.group(1) != "include":
            settings[match.group(1).lower()] = match.group(2).strip('"').lower()
    return True


def _rules_of(settings, fallback):
    """The layout rules a dialect's settings give; `fallback` for what they leave out."""
    rules = fallback
    size = settings.get("binary-size")
    if size in _BINARY_SIZES:
        rules = rules._replace(binary_size=size)
    for key, field in (("binary-truncate", "binary_truncate"), ("binary-comp-1", "binary_comp_1")):
        if settings.get(key) in ("yes", "no"):
            rules = rules._replace(**{field: settings[key] == "yes"})
    if settings.get("binary-byteorder") in _BYTE_ORDERS:
        rules = rules._replace(binary_big_endian=_BYTE_ORDERS[settings["binary-byteorder"]])
    return rules


def compile_words(c_text):
    """The words of the cobc command that generated `c_text`, as its header records it."""
    match = _COMPILE_COMMAND.search(c_text[:4096])
    return match.group(1).split() if match is not None else []


def compile_rules(c_text, dirs=None):
    """The layout rules of the cobc command that generated `c_text`: -std (its
    .conf file read where it is installed), -conf, -fbinary-size,
    -fbinary-byteorder, -f[no-]binary-truncate, -fnotrunc."""
    words = compile_words(c_text)
    rules = DEFAULT_RULES
    for i, word in enumerate(words):
        value = conf = None
        if word.startswith("-std="):
            value = word[5:]
        elif word == "-std" and i + 1 < len(words):
            value = words[i + 1]
        elif word.startswith("-conf="):
            conf = word[6:]
        if value is not None:
            dialect = value[:-7] if value.endswith("-strict") else value
            fallback = _DIALECTS.get(dialect, rules)
            settings = dialect_settings(value, dirs)
            rules = _rules_of(settings, fallback) if settings is not None else fallback
        elif conf is not None:
            settings = {}
            if os.path.isabs(conf) and _read_conf(conf, settings, 0):
                rules = _rules_of(settings, rules)
        elif word.startswith("-fbinary-size="):
            size = word.split("=", 1)[1]
            if size in _BINARY_SIZES:
                rules = rules._replace(binary_size=size)
        elif word.startswith("-fbinary-byteorder="):
            order = word.split("=", 1)[1]
            if order in _BYTE_ORDERS:
                rules = rules._replace(binary_big_endian=_BYTE_ORDERS[order])
        elif word == "-fbinary-truncate":
            rules = rules._replace(binary_truncate=True)
        elif word in ("-fno-binary-truncate", "-fnotrunc"):
            rules = rules._replace(binary_truncate=False)
    return rules


def display_options(c_text, start=0, end=None):
    """The DisplayOptions of a program, from its part of the generated C
    (`c_text` from `start` to `end`): the options its module is given (the
    result of -std, -fsign, -fpretty-display, -fnotrunc and DECIMAL-POINT IS
    COMMA as cobc resolved them)."""
    found = {}
    module_options(c_text, found, start, len(c_text) if end is None else end)
    return options_of(found)


def module_options(text, found, start, end):
    """Adds to `found` each option that the C code of `text` from `start` to
    `end` gives the module, with the value it is first given."""
    for name, value in _MODULE_OPTION.findall(text, start, end):
        found.setdefault(name, value)


def options_of(found):
    """The DisplayOptions of the module options `found` (module_options)."""
    options = DEFAULT_OPTIONS
    if "flag_pretty_display" in found:
        options = options._replace(pretty_display=found["flag_pretty_display"] != "0")
    if "ebcdic_sign" in found:
        options = options._replace(ebcdic_sign=found["ebcdic_sign"] != "0")
    point = found.get("decimal_point")
    if point is not None and len(point) == 3 and point[1] in ".,":
        options = options._replace(decimal_point=point[1])
    return DisplayOptions(*options)
