# SPDX-License-Identifier: MIT
"""Where the files cobc -g generated for a COBOL source are (the folder of
its <stem>.c among those searched), and what is said where they give no map."""

import os
import re

from glimber_gdb import GlimberError


def stem(source_path):
    return os.path.splitext(os.path.basename(source_path or ""))[0]


def c_folder(stem, search_dirs, absent=lambda path: None):
    """The first of `search_dirs` that holds STEM.c, or None; `absent(path)`
    for each STEM.c looked for before it."""
    for directory in search_dirs:
        if not directory:
            continue
        path = os.path.join(directory, stem + ".c")
        if os.path.isfile(path):
            return directory
        absent(path)
    return None


def no_map(program, why):
    """The GlimberError that says `program` has no map, and why."""
    return GlimberError(
        "glimber: no data map for %s: %s; compile with cobc -g and keep the "
        "generated files beside the program" % (program, why))


def program_of(function_name):
    """The program a cobc function name most likely stands for."""
    return re.sub(r"(?:_[0-9]+)?_*$", "", function_name or "") or str(function_name)
