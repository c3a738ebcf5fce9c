# SPDX-License-Identifier: MIT
"""The program text of a source file, and of each source file of a unit, kept
while the file stays the same: a whole file's text is worked out once (read
through its index, kept on disk for the next session), not again at every
stop."""

import os

from glimber_gdb.source import source_index, source_window, unit_sources
from glimber_gdb.system import file_stamp
from glimber_gdb.system.bounded import Bounded

# (path, free form) -> (the file's stamp, its program text)
_texts = Bounded(16)


def program_text(path, free):
    """The program text of the file at `path` cut in form `free` from its
    first line (a source_window.FileText), or None when it cannot be read."""
    try:
        stamp = file_stamp.of(path)
    except (OSError, ValueError):
        return None
    kept = _texts.get((path, free))
    if kept is not None and kept[0] == stamp:
        return kept[1]
    try:
        index = source_index.kept_or_made(path, stamp, free)
    except (OSError, ValueError):
        return None
    texts = source_window.FileText(path, stamp, free, index)
    _texts[(path, free)] = (stamp, texts)
    return texts


def unit_texts(c_path, source_path, free):
    """[(real path, program text)] of the source files of the unit whose
    generated C is at `c_path`, as its preprocessed source (.i) names them:
    each looked for beside the C, beside `source_path` (the source of the
    frame's line), then as named; [] when the .i cannot be read."""
    i_path = os.path.splitext(c_path)[0] + ".i"
    try:
        names = unit_sources.of_unit(i_path, file_stamp.of(i_path))
    except (OSError, ValueError):
        return []
    out = []
    for name in names:
        for folder in (os.path.dirname(c_path), os.path.dirname(source_path), ""):
            path = os.path.join(folder, name)
            texts = program_text(path, free)
            if texts is not None:
                out.append((os.path.realpath(path), texts))
                break
    return out
