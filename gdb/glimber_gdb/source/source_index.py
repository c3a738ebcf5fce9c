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


from glimber_gdb.source import source_window
from glimber_gdb.system import blocks, file_stamp, kept_store

STRIDE = 1024

_KEY = "source"

Index = collections.namedtuple("Index", "stride count starts forms held")
Index.__doc__ = """A source file's index: `count` lines (as read_lines splits
them); `starts`, the byte offset of line 0, `stride`, 2 * `stride`, ...;
`forms`, the form (True for free) in force at each of those; `held`, the
words of source_window.held_words the file holds. Lines end at each line
feed; a carriage return before one is part of the bytes of its line, not
of its text."""


# A file is read for its index a block of this many bytes at a time: a big
# source's lines are never all in memory at once, and a block of this size
# (as a .c's) takes the memory the last one freed, not new pages. Each
# block's text, its lines and the search of its words weigh some nine times
# the block: with blocks of 1 MiB that was 6.7 MB of GDB's growth for a
# source of 1.1 MB.
_READ_BYTES = blocks.BLOCK_BYTES


def of_file(path, free):
    """The Index of the file at `path`, its lines cut in form `free` from the
    first; OSError when it cannot be read, ValueError when it changed as it
    was."""
    starts, forms, held = [], [], set()
    count = at = 0      # the lines and bytes before those in hand

    def add(lines, text):
        nonlocal count, free
        first = -count % STRIDE
        offset, done = at, 0
        for line in range(first, len(lines), STRIDE):
            offset += sum(map(len, lines[done:line])) + line - done
            starts.append(offset)
            done = line
        if ">>" in text or "$" in text:
            block_forms, free = source_window.forms_at(source_window.lines_of(text)[:len(lines)], free, first,
                                                       STRIDE)
            forms.extend(block_forms)
        else:
            forms.extend([free] * (len(starts) - len(forms)))
        held.update(source_window.held_words(text))
        count += len(lines)

    block = ""
    with open(path, "rb") as handle:
        for block in blocks.line_blocks(handle, _READ_BYTES):
            lines = block.split("\n")
            if block.endswith("\n"):
                lines.pop()     # the rest of the file is in the next block
            add(lines, block)
            at += len(block)
    if block.endswith("\n") or not block:
        # The file's last line, after its last line feed: no text at all.
        add([""], "")
    return Index(STRIDE, count, starts, forms, frozenset(held))


def _key(path, free):
    return [_KEY, path, free]


def load(path, stamp, free):
    """The Index kept for the file at `path` while it has `stamp` ((size,
    mtime_ns, inode)), for cutting it in form `free` from the first line;
    None when there is none to trust."""
    try:
        found = kept_store.read_entry(_key(path, free), lambda kept: kept == [(path, stamp)])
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


def kept_or_made(path, stamp, free):
    """The Index of the file at `path` while it has `stamp`: the one kept,
    else made and kept (for a file of more than one block: one of fewer
    lines, a copybook say, is read again faster than its entry; and not
    when the file changed as it was read). OSError, ValueError as of_file."""
    index = load(path, stamp, free)
    if index is None:
        index = of_file(path, free)
        if index.count > index.stride and file_stamp.of(path) == stamp:
            save(path, stamp, free, index)
    return index


def save(path, stamp, free, index):
    """Keeps `index` for the file at `path` while it has `stamp`."""
    fields = index._asdict()
    fields["held"] = sorted(index.held)
    kept_store.write_fields(_key(path, free), [(path, stamp)], fields)
