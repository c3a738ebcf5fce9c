# SPDX-License-Identifier: MIT
"""The compile options that change how cobc lays out and describes data, read
from the compile command the generated C records."""

import re
from collections import namedtuple

Rules = namedtuple("Rules", "binary_size binary_truncate binary_comp_1 sync decimal_comma")
# The layout rules of each -std dialect that change sizes or attributes
# (from the .conf files GnuCOBOL installs).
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
_COMPILE_COMMAND = re.compile(r"^/\* Compile command\s+(.*?)\s*\*/$", re.M)


def compile_rules(c_text):
    """The layout rules of the cobc command that generated `c_text`, as its
    header records it: -std, -fbinary-size, -f[no-]binary-truncate."""
    match = _COMPILE_COMMAND.search(c_text[:4096])
    rules = DEFAULT_RULES
    if match is None:
        return rules
    words = match.group(1).split()
    for i, word in enumerate(words):
        value = None
        if word.startswith("-std="):
            value = word[5:]
        elif word == "-std" and i + 1 < len(words):
            value = words[i + 1]
        if value is not None:
            dialect = value[:-7] if value.endswith("-strict") else value
            rules = _DIALECTS.get(dialect, rules)
        elif word.startswith("-fbinary-size="):
            size = word.split("=", 1)[1]
            if size in ("1-2-4-8", "2-4-8", "1--8"):
                rules = rules._replace(binary_size=size)
        elif word == "-fbinary-truncate":
            rules = rules._replace(binary_truncate=True)
        elif word in ("-fno-binary-truncate", "-fnotrunc"):
            rules = rules._replace(binary_truncate=False)
    return rules
