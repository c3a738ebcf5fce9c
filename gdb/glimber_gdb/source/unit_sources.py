# SPDX-License-Identifier: MIT
"""The source files a compilation unit came from, as the #line directives of
its preprocessed source (.i) name them: found once while the .i stays the
same, and kept on disk beside the maps so that the next GDB session does
not read the whole .i again for a few names."""


from glimber_gdb.source import replacing
from glimber_gdb.system import blocks, kept_store

_KEY = "unit-sources"

# A .i is read for them a block of this many bytes at a time (as a .c's,
# it takes the memory the last block freed, not new pages).
_READ_BYTES = blocks.BLOCK_BYTES

# (path, stamp) of the .i last asked for, and its source files.
_last = [None, None]


def _key(i_path):
    return [_KEY, i_path]


def of_unit(i_path, stamp):
    """The names of the source files of the unit whose .i is at `i_path`
    and has `stamp` ((size, mtime_ns, inode)), in the order they first
    appear; OSError or ValueError when it cannot be read."""
    if _last[0] == (i_path, stamp):
        return _last[1]
    names = _kept(i_path, stamp)
    if names is None:
        names = _read(i_path)
        kept_store.write_fields(_key(i_path), [(i_path, stamp)], {"files": names})
    _last[:] = [(i_path, stamp), names]
    return names


def _read(i_path):
    """The source files the .i names, read a block of whole lines at a time."""
    names = []
    with open(i_path, "rb") as handle:
        for block in blocks.line_blocks(handle, _READ_BYTES):
            for name in replacing.unit_files(block):
                if name not in names:
                    names.append(name)
    return names


def _kept(i_path, stamp):
    try:
        found = kept_store.read_entry(_key(i_path), lambda kept: kept == [(i_path, stamp)])
        if found is None:
            return None
        names = found[0]["files"]
        if not isinstance(names, list) or not all(type(name) is str for name in names):
            return None
        return names
    except (ValueError, TypeError, KeyError, IndexError, RecursionError):
        return None
