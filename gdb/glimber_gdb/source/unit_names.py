# SPDX-License-Identifier: MIT
"""The names a compilation unit defines: its data items, index names and FD
names (from the preprocessed source), and its programs, entry points,
paragraphs, sections and files (from the generated C). A word near a line that
is none of these (a PICTURE string, a copybook's name, a word of the
identification area) is no name of the program."""

import bisect
import os
import re

from glimber_gdb.source import data_entries
from glimber_gdb.system.bounded import Bounded

# cobc writes a comment before each paragraph, section and entry point.
_LABEL = re.compile(r"/\* Line: \d+\s*: (?:Paragraph|Section|Entry)\s+(\S+)\s+: ")
_PROGRAM = re.compile(r"/\* PROGRAM-ID '([^']+)' \*/")
_FILE = re.compile(r'->select_name = \(const char \*\)"([^"]+)"')


def from_generated_c(blocks):
    """The names the generated C gives, from its text whole or in the blocks
    generated_c.c_blocks cuts (each of these is within a line)."""
    names = set()
    for text in (blocks,) if isinstance(blocks, str) else blocks:
        for pattern in (_LABEL, _PROGRAM, _FILE):
            names.update(found.upper() for found in pattern.findall(text))
    return names


def from_preprocessed(i_text):
    return of_programs(data_entries.parse_programs(i_text))


def of_programs(programs):
    """The names the parsed programs (data_entries.parse_programs) define, in
    a sorted list (see UnitNames): the programs' own `names` (that of a lone
    program sorted in place). Strings the entries hold, not copies: a set of
    a big program's names weighed a third of the entries."""
    if len(programs) == 1:
        names = programs[0].names
    else:
        names = [name for program in programs for name in program.names]
    names.sort()
    return names


class UnitNames:
    """The names a unit defines: those of its generated C (a set) and those of
    its .i (a sorted list, of_programs)."""

    __slots__ = ("_c_names", "_i_names")

    def __init__(self, c_names, i_names):
        self._c_names = c_names
        self._i_names = i_names

    def __contains__(self, name):
        if name in self._c_names:
            return True
        names = self._i_names
        at = bisect.bisect_left(names, name)
        return at < len(names) and names[at] == name


# real path of a .i -> (its stamp, the names its programs define), noted by
# the data map's build as it parses the .i: not parsed a second time for them.
_noted = Bounded(16)


def note(i_path, stamp, programs):
    _noted[os.path.realpath(i_path)] = (stamp, of_programs(programs))


def noted(i_path, stamp):
    """The names noted for the .i while it has `stamp` (size, mtime_ns, inode), or None."""
    found = _noted.get(os.path.realpath(i_path))
    return found[1] if found is not None and found[0] == stamp else None


def in_program_text(names, texts):
    """`names` (in order) that are words of the program text `texts`: a name
    only in the sequence or identification area of a fixed-form line is none."""
    words = set()
    for text in texts:
        words.update(w.upper() for w in re.findall(r"[A-Za-z0-9_][A-Za-z0-9_-]*", text))
    return [name for name in names if name.upper() in words]
