# SPDX-License-Identifier: MIT
"""The outline of each generated .c a session asks for (procedure_outline
parses one): parsed once while the file stays the same, and kept on disk
for the next session (kept_outline)."""

from glimber_gdb.generated import generated_c, kept_outline
from glimber_gdb.generated.procedure_outline import parse_blocks
from glimber_gdb.system import file_stamp
from glimber_gdb.system.bounded import Bounded


# path of a generated .c -> ((size, mtime, inode), Outline)
_kept = Bounded(256)


def outline_of(path):
    """The Outline of the generated .c at `path`, parsed once while the file
    stays the same (and kept on disk for the next session, kept_outline);
    None when it cannot be read."""
    try:
        stamp = file_stamp.of(path)
    except (OSError, ValueError):
        return None
    kept = _kept.get(path)
    if kept is not None and kept[0] == stamp:
        return kept[1]
    found = kept_outline.load(path, stamp)
    if found is None:
        try:
            # Read in blocks: a big program's .c is several times its .i.
            found = parse_blocks(generated_c.c_file_blocks(path))
        except (OSError, ValueError):   # TooLarge, ChangedWhileRead
            return None
        kept_outline.save(path, stamp, found)
    _kept[path] = (stamp, found)
    return found
