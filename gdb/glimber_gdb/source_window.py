# SPDX-License-Identifier: MIT
"""The program text of the source lines around a line, as the compiler reads
them: in fixed form only columns 8 to 72 (the sequence area, columns 1-6, and
the identification area, 73-80, are no part of the program; a comment line has
none), in free form the whole line up to a *> comment. A >>SOURCE FORMAT
directive (or $SET SOURCEFORMAT) switches the form for the lines after it."""

import re

_DIRECTIVE = re.compile(r">>\s*SOURCE\s+(?:FORMAT\s+)?(?:IS\s+)?(FREE|FIXED)\b"
                        r"|\$\s*SET\s+SOURCEFORMAT\s*\(?\s*[\"']?(FREE|FIXED)", re.I)
_FIXED_COMMENT = "*/"
_FIXED_COMMENT_MARKS = frozenset(_FIXED_COMMENT)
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
    as program text; directives give "" and switch the form for what follows."""
    joined = "\n".join(lines)
    if ">>" not in joined and "$" not in joined:
        # No directive: one form throughout, each line cut without a loop
        # of Python statements (a big source is read whole at the first stop).
        if free:
            texts = list(lines)
        else:
            texts = ["" if line[6:7] in _FIXED_COMMENT_MARKS else line[7:72] for line in lines]
        if _FREE_COMMENT in joined:
            texts = [text if _FREE_COMMENT not in text else text[:text.find(_FREE_COMMENT)] for text in texts]
        return texts
    joined = None
    texts = []
    for line in lines:
        # What the directive search needs first, found far faster than it:
        # a big source is read whole at the first stop.
        directive = _DIRECTIVE.search(line) if ">>" in line or "$" in line else None
        if directive is not None:
            free = (directive.group(1) or directive.group(2)).upper() == "FREE"
            texts.append("")
            continue
        if free:
            comment = line.find(_FREE_COMMENT)
            texts.append(line if comment < 0 else line[:comment])
            continue
        if len(line) > 6 and line[6] in _FIXED_COMMENT:
            texts.append("")
            continue
        # A *> floating comment is allowed in fixed form too.
        text = line[7:72]
        comment = text.find(_FREE_COMMENT)
        texts.append(text if comment < 0 else text[:comment])
    return texts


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


_cache = {}


def read_lines(path, stamp):
    """The lines of the file at `path` (decoded byte for byte), kept while
    `stamp` (the caller's idea of its identity) stays the same."""
    cached = _cache.get(path)
    if cached is not None and cached[0] == stamp:
        return cached[1]
    with open(path, "rb") as handle:
        text = handle.read().decode("latin-1")
    lines = text.split("\n")
    if "\r" in text:
        lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    text = None
    if len(_cache) > 16:
        _cache.clear()
    _cache[path] = (stamp, lines)
    return lines
