# SPDX-License-Identifier: MIT
"""Big files read a block at a time: text in chunks read into one buffer,
and cut into blocks of whole lines (or at another mark), so that no file is
held whole and no block is cut inside what a reader looks for."""

import codecs
import os

# Under the C library's threshold for mapping a block of its own (128 KiB at
# first), each block's text takes the memory the last one freed, not new
# pages.
BLOCK_BYTES = 64 << 10


class ChangedWhileRead(ValueError):
    """A file that held more or less than its size when it was read."""


def text_chunks(handle, size, length):
    """The text (latin-1) of the open file `handle` of `length` bytes, read
    `size` bytes at a time into one buffer: a big file costs that much new
    memory, not its size twice. ChangedWhileRead when it is not `length`."""
    buffer = bytearray(size)
    view = memoryview(buffer)
    total = 0
    while True:
        count = handle.readinto(buffer)
        if not count:
            break
        total += count
        if total > length:
            break
        yield codecs.latin_1_decode(view[:count])[0]
    if total != length:
        raise ChangedWhileRead()


def line_blocks(handle, size):
    """The text (latin-1) of the open file `handle`, read `size` bytes at a
    time, in blocks of whole lines: each ends with a line feed but the last,
    which holds what follows the file's last line feed (none when that is
    its last byte). ChangedWhileRead when the file is not as long as it was
    when this began."""
    length = os.fstat(handle.fileno()).st_size
    return cut_blocks(text_chunks(handle, size, length), "\n", 1)


def cut_blocks(chunks, mark, keep):
    """The text in `chunks` cut `keep` characters into the last `mark` of
    what is read, never at its start. Chunks with no mark wait, joined once
    one comes: megabytes without one cost one join, not one a chunk."""
    waiting = []
    waiting_size = 0
    edge = len(mark) - 1
    tail = ""       # the last `edge` characters waiting: a mark may start there
    for chunk in chunks:
        found = (tail + chunk).rfind(mark)
        cut = waiting_size - len(tail) + found + keep
        if found < 0 or cut <= 0:
            waiting.append(chunk)
            waiting_size += len(chunk)
            tail = (tail + chunk)[-edge:]
            continue
        text = "".join(waiting) + chunk if waiting else chunk
        yield text[:cut]
        rest = text[cut:]
        waiting = [rest] if rest else []
        waiting_size = len(rest)
        tail = rest[-edge:]
    if waiting:
        yield "".join(waiting)
