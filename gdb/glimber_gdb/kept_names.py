# SPDX-License-Identifier: MIT
"""The names a compilation unit defines (defined_names.UnitNames) kept on
disk beside the maps, so that the first stop of the next GDB session does
not read the whole generated C and parse the .i again for them.

An entry as map_cache writes one (its header, with the stamps of the .c and
the .i, and the number of the generated C's names), its body a line a name:
the generated C's, then the .i's in sorted order, as UTF-8 (surrogateescape).
Not JSON: a big program has names by the hundred thousand, and splitting
lines is several times faster than decoding them. One that is damaged, of
another version or whose files have changed is ignored, and the names are
found again."""

import itertools
import operator
import zlib

from glimber_gdb import defined_names, map_cache

_KEY = "names"


def _key(c_path, i_path):
    return [_KEY, c_path, i_path]


def load(c_path, i_path, stamps):
    """The UnitNames kept for the unit of `c_path` and `i_path` while their
    files have `stamps` ([(path, (size, mtime_ns, inode))] of both), or None."""
    try:
        found = map_cache.read_entry(_key(c_path, i_path), lambda kept: kept == stamps)
        if found is None:
            return None
        header, _stamps, data, start = found
        c_count = header["c_names"]
        names = data[start:].decode("utf-8", "surrogateescape").split("\n") if start < len(data) else []
        if type(c_count) is not int or not 0 <= c_count <= len(names):
            return None
        i_names = names[c_count:]
        # A forged entry (its checksum fitted) must not make halving wrong.
        if not all(map(operator.le, i_names, itertools.islice(i_names, 1, None))):
            return None
        return defined_names.UnitNames(set(names[:c_count]), i_names)
    except (ValueError, TypeError, KeyError, IndexError, RecursionError):
        return None


def save(c_path, i_path, stamps, c_names, i_names):
    """Keeps the names of the unit whose files had `stamps` as they were read;
    nothing when a name holds a line feed (no name cobc takes does)."""
    names = sorted(c_names) + list(i_names)
    if "\n" in "".join(names):
        return

    def write_body(out, _restart):
        body = "\n".join(names).encode("utf-8", "surrogateescape")
        out.write(body)
        return len(body), zlib.crc32(body)

    map_cache.write_entry(_key(c_path, i_path), stamps, {"c_names": len(c_names)}, write_body)
