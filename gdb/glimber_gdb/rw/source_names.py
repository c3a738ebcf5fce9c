# SPDX-License-Identifier: MIT
"""The names glimber-rw finds near a line of a COBOL source: the tool
installed beside the extension's script found first, and a source that is not
where the debug information says told as such, not as the tool's failure to
open it."""

import os

from glimber_gdb import GlimberError
from glimber_gdb.rw import tool

# The folder of glimber.py, where an installed glimber-rw is looked for.
script_dir = None


def moved_source(path):
    return GlimberError(
        'glimber: the source %s is not there; if it moved, tell GDB where it is with '
        '"directory FOLDER" or "set substitute-path FROM TO"' % path)


def names_near(path, line, range_):
    """The names around `line` of the source at `path`, and `range_` lines with content on each side."""
    if not os.path.isfile(path):
        raise moved_source(path)
    return tool.names_near(tool.find_binary(script_dir), path, line, range_)
