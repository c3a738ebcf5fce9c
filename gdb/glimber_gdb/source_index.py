# SPDX-License-Identifier: MIT
"""Where every 1024th line of a source file starts, with what else reading a
block of its lines needs (the form in force there, the words it holds),
kept on disk beside the maps: a later GDB session on a big source that has
not changed reads the blocks around the lines it shows, not the whole file.

An entry as map_cache writes one, with the file's stamp; all of it in the
header (a few numbers a thousand lines), no body. One that is damaged, of
another version or whose file has changed is ignored, and the file is read
whole again."""

import collections
import itertools

from glimber_gdb import map_cache, source_window

STRIDE = 1024

_KEY = "source"

Index = collections.namedtuple("Index", "stride count starts forms held")
Index.__doc__ = """A source file's index: `count` lines (as read_lines splits
them); `starts`, the byte offset of line 0, `stride`, 2 * `stride`, ...;
`forms`, the form (True for free) in force at each of those; `held`, the
words of source_window.held_words the file holds."""


def of_lines(lines, texts, free, size):
    """The Index of the file of `size` bytes whose lines (read_lines) are
    `lines`, and their program text `texts` cut in form `free` from the
    first (source_window.program_text); None when the lines do not add up
    to its bytes (lines ending in a carriage return, which read_lines drops:
    their starts cannot be told from their lengths)."""
    starts, at = [], 0
    for first in range(0, len(lines), STRIDE):
        starts.append(at)
        block = lines[first:first + STRIDE]
        at += sum(map(len, block)) + len(block)
    if lines and at - 1 != size:
        return None
    if isinstance(texts, source_window.ProgramText):
        # No directive: one form throughout, and the words held found already.
        return Index(STRIDE, len(lines), starts, [free] * len(starts), texts.held)
    forms = source_window.forms_at(lines, free, STRIDE)
    return Index(STRIDE, len(lines), starts, forms, source_window.held_words("\n".join(lines)))


def _key(path, free):
    return [_KEY, path, free]


def load(path, stamp, free):
    """The Index kept for the file at `path` while it has `stamp` ((size,
    mtime_ns, inode)), for cutting it in form `free` from the first line;
    None when there is none to trust."""
    try:
        found = map_cache.read_entry(_key(path, free), lambda kept: kept == [(path, stamp)])
        if found is None:
            return None
        fields = found[0]
        stride, count, starts, forms, held = (fields[name] for name in Index._fields)
        if type(stride) is not int or type(count) is not int or stride < 1 or count < 0 \
                or len(starts) != len(range(0, count, stride)) or len(forms) != len(starts) \
                or not all(type(start) is int for start in starts) \
                or not all(a < b for a, b in zip(starts, itertools.islice(starts, 1, None))) \
                or (starts and starts[0] != 0) \
                or not all(type(form) is bool for form in forms) \
                or not all(type(word) is str for word in held):
            return None
        return Index(stride, count, starts, forms, frozenset(held))
    except (ValueError, TypeError, KeyError, IndexError, RecursionError):
        return None


def save(path, stamp, free, index):
    """Keeps `index` for the file at `path` while it has `stamp`."""
    fields = index._asdict()
    fields["held"] = sorted(index.held)
    map_cache.write_fields(_key(path, free), [(path, stamp)], fields)
