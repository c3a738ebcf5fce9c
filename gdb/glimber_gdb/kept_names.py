# SPDX-License-Identifier: MIT
"""The names a compilation unit defines (defined_names.UnitNames) kept on
disk beside the maps, so that the first stop of the next GDB session does
not read the whole generated C and parse the .i again for them.

An entry as map_cache writes one (its header, the stamps of the .c and the
.i), its body one JSON line: {"c": [the generated C's names], "i": [the
.i's, sorted]}. One that is damaged, of another version or whose files have
changed is ignored, and the names are found again."""

import itertools
import json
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
        _header, _stamps, data, start = found
        body = json.loads(data[start:].decode("utf-8", "surrogateescape"))
        c_names, i_names = body["c"], body["i"]
        # Checked in C, not name by name: a big program has names by the
        # hundred thousand, and this is the first stop of a session.
        if not (type(c_names) is list and type(i_names) is list
                and set(map(type, c_names)) <= {str} and set(map(type, i_names)) <= {str}
                and all(map(operator.le, i_names, itertools.islice(i_names, 1, None)))):
            return None
        return defined_names.UnitNames(set(c_names), i_names)
    except (ValueError, TypeError, KeyError, IndexError, RecursionError):
        return None


def save(c_path, i_path, stamps, c_names, i_names):
    """Keeps the names of the unit whose files had `stamps` as they were read."""
    def write_body(out, _restart):
        body = json.dumps({"c": sorted(c_names), "i": i_names}, ensure_ascii=False,
                          separators=(",", ":")).encode("utf-8", "surrogateescape")
        out.write(body)
        return len(body), zlib.crc32(body)

    map_cache.write_entry(_key(c_path, i_path), stamps, {}, write_body)
