# SPDX-License-Identifier: MIT
"""Text items in double quotes, bounded, and UTF-8 where the terminal is.

The quoting stays reversible: a byte outside 0x20-0x7E is \\xHH, " and \\ are
escaped, and (where GDB's host character set is UTF-8) a valid UTF-8 sequence
of a printable character beyond ASCII stands as that character, which no
escape can be mistaken for. A value longer than the bound is cut at a whole
character or escape and says its full length at the end.
"""

import unicodedata

from glimber_gdb.libcob import decode

# What a line of a terminal or two holds; "set glimber max-chars" changes it.
DEFAULT_MAX_CHARS = 200
# A UTF-8 character is at most four bytes, an escaped byte at least one character.
UTF8_BYTES_PER_CHAR = 4


def bytes_needed(max_chars, utf8):
    """The bytes of an item that the first `max_chars` characters of its text can hold."""
    return max_chars * (UTF8_BYTES_PER_CHAR if utf8 else 1)


def _sequence_length(data, at):
    first = data[at]
    if 0xC2 <= first <= 0xDF:
        return 2
    if 0xE0 <= first <= 0xEF:
        return 3
    if 0xF0 <= first <= 0xF4:
        return 4
    return 0


def pieces(data, utf8=False):
    """The text of `data` between the quotes, piece by piece (one per
    character or escape)."""
    at = 0
    while at < len(data):
        byte = data[at]
        if utf8 and byte >= 0x80:
            length = _sequence_length(data, at)
            if length and at + length <= len(data):
                try:
                    char = data[at:at + length].decode("utf-8")
                except UnicodeDecodeError:
                    char = None
                # Controls, unassigned code points and spaces other than
                # the ASCII one would hide what the bytes are.
                if char is not None and not unicodedata.category(char).startswith(("C", "Z")):
                    yield char
                    at += length
                    continue
        yield decode.quote_bytes(bytes((byte,)))[1:-1]
        at += 1


def quoted(data, total=None, max_chars=0, utf8=False):
    """`data` (the first bytes of an item of `total` bytes) in double quotes:
    at most `max_chars` characters of it (0: no bound), then `... (TOTAL bytes
    in all)` when the text is cut or only part of the item was read."""
    total = len(data) if total is None else total
    out, used = [], 0
    cut = total > len(data)
    for piece in pieces(data, utf8):
        if max_chars and used + len(piece) > max_chars:
            cut = True
            break
        out.append(piece)
        used += len(piece)
    text = '"' + "".join(out) + '"'
    if cut:
        text += "... (%d bytes in all)" % total
    return text
