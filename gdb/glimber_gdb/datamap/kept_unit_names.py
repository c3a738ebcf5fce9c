# SPDX-License-Identifier: MIT
"""The names a compilation unit defines (unit_names.UnitNames) kept on
disk beside the maps, so that the first stop of the next GDB session does
not read the whole generated C and parse the .i again for them.

An entry as map_cache writes one (its header, with the stamps of the .c and
the .i), its body a line a name, the generated C's and the .i's together in
the byte order of their UTF-8 (surrogateescape). A name is looked up in the
body by halving its bytes, as look(1) looks a word up in a sorted file: a
big program's names by the hundred thousand are never split into strings.
One that is damaged, of another version or whose files have changed is
ignored, and the names are found again."""

import re


from glimber_gdb.generated import generated_c
from glimber_gdb.source import unit_names
from glimber_gdb.system import file_stamp, kept_store

_KEY = "names"
_SURROGATE = re.compile("[\ud800-\udfff]")


def _key(c_path, i_path):
    return [_KEY, c_path, i_path]


class KeptNames:
    """The names of a kept entry: `name in` it as in a UnitNames."""

    __slots__ = ("_data", "_start")

    def __init__(self, data, start):
        """The names are the lines of `data` from `start` on."""
        self._data = data
        self._start = start

    def __contains__(self, name):
        try:
            key = name.encode("utf-8", "surrogateescape")
        except UnicodeEncodeError:
            return False    # nothing kept can hold it: the names were encoded so
        if b"\n" in key:
            return False
        data = self._data
        # The lines of data[low:high] are those left: `low` where one begins,
        # `high` where one ends (at its line feed, or at the end).
        low, high = self._start, len(data)
        while low < high:
            start = max(data.rfind(b"\n", low, (low + high) // 2) + 1, low)
            end = data.find(b"\n", start, high)
            if end < 0:
                end = high
            line = data[start:end]
            if line == key:
                return True
            if line < key:
                low = end + 1
            else:
                high = start - 1
        return False


def load(c_path, i_path, stamps):
    """The KeptNames of the unit of `c_path` and `i_path` while their files
    have `stamps` ([(path, (size, mtime_ns, inode))] of both), or None."""
    try:
        found = kept_store.read_entry(_key(c_path, i_path), lambda kept: kept == stamps)
    except (ValueError, TypeError, KeyError, IndexError, RecursionError):
        return None
    if found is None:
        return None
    _header, _stamps, data, start = found
    # Lines in another order are what only other code could have written
    # (the checksum fits): they could make a name be missed, never an error.
    return KeptNames(data, start)


def stamps_of(c_path, i_path):
    """The stamps of the unit's two files as load and find take them; OSError
    when one is not there."""
    return [(path, file_stamp.of(path)) for path in (c_path, i_path)]


def of_unit(c_path, i_path, stamps):
    """The names kept for the unit while its files have `stamps`, else those
    found (find) and kept; OSError or ValueError when they cannot be read."""
    return load(c_path, i_path, stamps) or find(c_path, i_path, stamps)


def find(c_path, i_path, stamps):
    """The UnitNames of the unit read from its generated files, and kept on
    disk for the next session (the whole .c is read for them, the .i parsed
    unless the data map's build noted them); OSError or ValueError when
    they cannot be read."""
    sizes = [stamp[0] for _, stamp in stamps]
    if max(sizes) > generated_c.MAX_FILE_BYTES:
        raise ValueError("a generated file over the size bound")
    # The .c in blocks: it is several times the .i.
    c_names = unit_names.from_generated_c(generated_c.c_file_blocks(c_path))
    i_names = unit_names.noted(i_path, stamps[1][1])
    if i_names is None:
        with open(i_path, "rb") as handle:
            i_names = unit_names.from_preprocessed(handle.read(sizes[1] + 1).decode("latin-1"))
    save(c_path, i_path, stamps, c_names, i_names)
    return unit_names.UnitNames(c_names, i_names)


def save(c_path, i_path, stamps, c_names, i_names):
    """Keeps the names of the unit whose files had `stamps` as they were read;
    nothing when a name holds a line feed (no name cobc takes does)."""
    names = list(i_names)
    names.extend(c_names)
    # The .i's are sorted already: sorting them with the C's is a merge.
    names.sort()
    text = "\n".join(names)
    if text.count("\n") != max(len(names) - 1, 0):
        return
    if _SURROGATE.search(text):
        # Bytes a surrogate stands for sort otherwise than it does.
        body = b"\n".join(sorted(text.encode("utf-8", "surrogateescape").split(b"\n")))
    else:
        # UTF-8 keeps the order of code points.
        body = text.encode("utf-8")
    kept_store.write_fields(_key(c_path, i_path), stamps, {}, (body,))
