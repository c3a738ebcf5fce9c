# SPDX-License-Identifier: MIT
"""The preprocessed COBOL source (<stem>.i) as tokens and sentences.

cobc -g keeps <stem>.i: the source after COPY and REPLACING, with comments and
sequence areas gone, continuation lines joined and `#line` markers naming the
files. Only the lines that can hold data entries or program boundaries are
read.
"""

import re

_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<lit>(?:[XxNnZzBbHhGgUu][Xx]?)?(?:"(?:[^"\n]|"")*"|'(?:[^'\n]|'')*'))
  | (?P<open>["'][^\n]*)
  | (?P<period>\.(?=\s|$))
  | (?P<sep>[,;](?=\s|$))
  | (?P<word>(?:[^\s.,;'"]|[.,;](?!\s|$))+)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL)

# In the PROCEDURE DIVISION only the lines that may end a program or start the
# next one are read; the rest cannot hold data entries.
_PROCEDURE_START = re.compile(r"PROCEDURE\s+DIVISION", re.I)
_PROGRAM_BOUNDARY = re.compile(
    r"PROGRAM-ID|FUNCTION-ID|IDENTIFICATION|\bID\s+DIVISION|\bEND\s+(?:PROGRAM|FUNCTION)\b", re.I)
_RESTART = re.compile(r"PROGRAM-ID|FUNCTION-ID|IDENTIFICATION|\bID\s+DIVISION", re.I)
_SEPARATORS = ".,;"
_PERIOD = re.compile(r"\.(?:\s|$)")
_QUOTED = re.compile(r"'[^']*'?|\"[^\"]*\"?")


def data_lines(text):
    """The lines of a preprocessed source that can matter to the data map."""
    in_procedure = False
    in_header = False     # the PROCEDURE DIVISION header sentence goes on
    for line in text.split("\n"):
        if line.startswith("#"):
            continue
        bare = _QUOTED.sub(" ", line) if "'" in line or '"' in line else line
        if in_header:
            in_header = not _PERIOD.search(bare)
        elif in_procedure:
            if not _PROGRAM_BOUNDARY.search(bare):
                continue
            if _RESTART.search(bare):
                in_procedure = False
        start = _PROCEDURE_START.search(bare)
        if start:
            in_procedure = True
            in_header = not _PERIOD.search(bare, start.end())
        yield line


def tokens(text):
    """The tokens of a preprocessed source: (kind, text) pairs, kind one of
    'lit' (text is the literal as written), 'period', 'word'."""
    out = []
    append = out.append
    for line in data_lines(text):
        if "'" in line or '"' in line or "&" in line:
            _line_tokens(line, append)
            continue
        for word in line.split():
            end = len(word)
            while end and word[end - 1] in _SEPARATORS:
                end -= 1
            if end:
                append(("word", word[:end]))
            if "." in word[end:]:
                append(("period", "."))
    return out


def _line_tokens(line, append):
    for match in _TOKEN.finditer(line):
        kind = match.lastgroup
        if kind in ("lit", "open"):
            append(("lit", match.group()))
        elif kind == "period":
            append(("period", "."))
        elif kind == "word":
            append(("word", match.group()))
        elif kind == "other" and match.group() == "&":
            append(("word", "&"))


def sentences(toks):
    sentence = []
    for kind, text in toks:
        if kind == "period":
            if sentence:
                yield sentence
            sentence = []
        else:
            sentence.append((kind, text))
    if sentence:
        yield sentence


def literal_text(token):
    kind, text = token
    if kind == "lit" and len(text) >= 2 and text[0] in "'\"":
        return text[1:-1]
    return text


def literal_bytes(text):
    """The bytes a literal token stands for."""
    prefix = ""
    while text and text[0] not in "'\"":
        prefix += text[0].upper()
        text = text[1:]
    if not text:
        return b""
    quote = text[0]
    body = text[1:-1] if len(text) >= 2 and text[-1] == quote else text[1:]
    body = body.replace(quote * 2, quote)
    if prefix in ("X", "NX", "H"):
        digits = re.sub(r"\s", "", body)
        if len(digits) % 2 == 0 and re.fullmatch(r"[0-9A-Fa-f]*", digits):
            return bytes.fromhex(digits)
    raw = body.encode("latin-1", "replace")
    if prefix == "Z":
        return raw + b"\x00"
    return raw
