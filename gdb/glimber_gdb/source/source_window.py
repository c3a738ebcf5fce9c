# SPDX-License-Identifier: MIT
"""The program text of the source lines around a line, as the compiler reads
them: in fixed form only columns 8 to 72 (the sequence area, columns 1-6, and
the identification area, 73-80, are no part of the program; a comment line has
none), in free form the whole line up to a *> comment. A >>SOURCE FORMAT
directive (or $SET SOURCEFORMAT) switches the form for the lines after it."""

import collections.abc
import re

from glimber_gdb.system import file_stamp
from glimber_gdb.system.bounded import Bounded

_DIRECTIVE = re.compile(r">>\s*SOURCE\s+(?:FORMAT\s+)?(?:IS\s+)?(FREE|FIXED)\b"
                        r"|\$\s*SET\s+SOURCEFORMAT\s*\(?\s*[\"']?(FREE|FIXED)", re.I)
_FIXED_COMMENT_MARKS = frozenset("*/")
_FREE_COMMENT = "*>"


def is_free_form(c_text):
    """Whether the compile command the generated C records asked for free form."""
    head = c_text[:4096]
    start = head.find("/* Compile command")
    if start < 0:
        return False
    command = head[start:head.find("*/", start)].split()
    return any(word in ("-free", "-F", "-fformat=free") for word in command)


def program_text(lines, free):
    """For each line (str, without its line feed), the part the compiler reads
    as program text; directives give "" and switch the form for what follows.
    A sequence of str: a list, or, for lines with no directive in them, a
    ProgramText that cuts a line when it is asked for."""
    joined = "\n".join(lines)
    if ">>" not in joined and "$" not in joined:
        return ProgramText(lines, free)
    joined = None
    texts = []
    for line in lines:
        switched = _switched_form(line)
        if switched is not None:
            free = switched
            texts.append("")
        else:
            texts.append(_cut(line, free))
    return texts


def forms_at(lines, free, first, stride):
    """The form (True for free) in force at lines[first], lines[first +
    stride], ... (what cutting the lines from there on starts with), and
    the form after the last line; `free` the form at the first line."""
    forms = []
    for at, line in enumerate(lines):
        if at >= first and (at - first) % stride == 0:
            forms.append(free)
        switched = _switched_form(line)
        if switched is not None:
            free = switched
    return forms, free


def _switched_form(line):
    """The form a directive line switches to (True for free), None for a line
    that is no directive."""
    # What the directive search needs first, found far faster than it: a big
    # source is read whole at the first stop.
    if ">>" not in line and "$" not in line:
        return None
    directive = _DIRECTIVE.search(line)
    return None if directive is None else (directive.group(1) or directive.group(2)).upper() == "FREE"


def _cut(line, free):
    """The program text of a line in a form that no directive switches."""
    if not free:
        if line[6:7] in _FIXED_COMMENT_MARKS:
            return ""
        # A *> floating comment is allowed in fixed form too.
        line = line[7:72]
    comment = line.find(_FREE_COMMENT)
    return line if comment < 0 else line[:comment]


# The words ProgramText.holds answers from the lines as read: those the
# searches for REPLACE and COPY begin with.
_HELD_WORDS = ("REPLAC", "REPLACE", "COPY")


class ProgramText(collections.abc.Sequence):
    """The program text of lines of one form, with no directive in them: a
    line is cut when it is asked for, all of them only when all are (the
    first stop of a session in a big source asks for a window of them)."""

    __slots__ = ("_lines", "_free", "_all", "_held")

    def __init__(self, lines, free):
        self._lines = lines
        self._free = free
        self._all = None
        # Found when first asked: the text read through a FileText answers
        # from its index, and a block of it is never asked.
        self._held = None

    def __len__(self):
        return len(self._lines)

    def __getitem__(self, at):
        if self._all is not None:
            return self._all[at]
        if isinstance(at, slice):
            return [_cut(line, self._free) for line in self._lines[at]]
        return _cut(self._lines[at], self._free)

    def __iter__(self):
        if self._all is None:
            free = self._free
            self._all = [_cut(line, free) for line in self._lines]
        return iter(self._all)

    def __eq__(self, other):
        if isinstance(other, (list, ProgramText)):
            return list(self) == list(other)
        return NotImplemented

    __hash__ = None

    def holds(self, word):
        """Whether the text may hold `word` (upper case): False only where it
        does not."""
        if self._held is None:
            self._held = held_words("\n".join(self._lines))
        return word in self._held or word not in _HELD_WORDS


def held_words(joined):
    """Those of the words ProgramText.holds answers that the lines `joined`
    (by line feeds) hold in any case: the program text is part of the lines,
    so a word none of them holds is in none of it."""
    upper = joined.upper()
    return frozenset(word for word in _HELD_WORDS if word in upper)


class FileText(collections.abc.Sequence):
    """The program text of a source file read through its index (see
    source_index): only the blocks of lines that are asked for, the whole
    file only when all of it is, so that a stop in a big source that has not
    changed since an earlier session reads a few blocks of it."""

    __slots__ = ("_path", "_stamp", "_free", "_index", "_blocks", "_all")

    # Blocks kept: a window spans two at most, a few steps move it along.
    _KEPT_BLOCKS = 4

    def __init__(self, path, stamp, free, index):
        """`stamp`: the file's (size, mtime_ns, inode) when `index` was found for it."""
        self._path = path
        self._stamp = stamp
        self._free = free
        self._index = index
        self._blocks = Bounded(self._KEPT_BLOCKS)
        self._all = None

    def __len__(self):
        return self._index.count if self._all is None else len(self._all)

    def __getitem__(self, at):
        if self._all is not None:
            return self._all[at]
        if isinstance(at, slice):
            return [self[i] for i in range(*at.indices(len(self)))]
        if at < 0:
            at += len(self)
        if not 0 <= at < len(self):
            raise IndexError("line out of range")
        stride = self._index.stride
        block = self._block(at // stride)
        if block is None:
            whole = self._whole()
            return whole[at] if at < len(whole) else ""
        return block[at % stride]

    def __iter__(self):
        return iter(self._whole())

    def holds(self, word):
        return word in self._index.held or word not in _HELD_WORDS

    def _block(self, number):
        """The program text of the `number`-th block of lines, or None when
        the file no longer has the lines its index says."""
        block = self._blocks.get(number)
        if block is not None:
            return block
        index = self._index
        first = number * index.stride
        wanted = min(index.stride, index.count - first)
        start = index.starts[number]
        last = number + 1 == len(index.starts)
        # The last block ends where the file did; a byte more shows it longer.
        end = self._stamp[0] + 1 if last else index.starts[number + 1]
        try:
            with open(self._path, "rb") as handle:
                # The line feed before the block is read too: it shows that
                # the block begins where a line does.
                handle.seek(start - 1 if start else 0)
                data = handle.read(end - start + (1 if start else 0))
        except (OSError, ValueError, OverflowError):
            return None
        if start:
            if data[:1] != b"\n":
                return None
            data = data[1:]
        if last and len(data) != end - start - 1:
            return None
        lines = lines_of(data.decode("latin-1"))
        if not last:
            if lines[-1]:
                return None
            lines.pop()
        if len(lines) != wanted:
            return None
        block = self._blocks[number] = program_text(lines, index.forms[number])
        return block

    def _whole(self):
        """The program text of the whole file as it is now; lines of no text
        when it cannot be read."""
        if self._all is None:
            try:
                lines = read_lines(self._path, file_stamp.of(self._path))
                self._all = list(program_text(lines, self._free))
            except (OSError, ValueError):
                self._all = [""] * len(self)
        return self._all


def window(texts, line, range_, slack=0):
    """The program text of `line` (1-based) and of the `range_` lines with
    content before and after it, plus `slack` more on each side; [(line, text)]."""
    at = line - 1
    if not 0 <= at < len(texts):
        return []
    picked = [at]
    for step in (-1, 1):
        left, i = range_ + slack, at + step
        while left > 0 and 0 <= i < len(texts):
            picked.append(i)
            if texts[i].strip():
                left -= 1
            i += step
    return [(i + 1, texts[i]) for i in sorted(picked)]


_cache = Bounded(16)


def read_lines(path, stamp):
    """The lines of the file at `path` (decoded byte for byte), kept while
    `stamp` (the caller's idea of its identity) stays the same."""
    cached = _cache.get(path)
    if cached is not None and cached[0] == stamp:
        return cached[1]
    with open(path, "rb") as handle:
        lines = lines_of(handle.read().decode("latin-1"))
    _cache[path] = (stamp, lines)
    return lines


def lines_of(text):
    """The lines of `text` split at each line feed, each without the carriage
    return before it."""
    lines = text.split("\n")
    if "\r" in text:
        lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    return lines
