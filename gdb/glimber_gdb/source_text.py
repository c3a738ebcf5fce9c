# SPDX-License-Identifier: MIT
"""The preprocessed COBOL source (<stem>.i) as tokens and sentences.

cobc -g keeps <stem>.i: the source after COPY and REPLACING, with comments and
sequence areas gone, continuation lines joined and `#line` markers naming the
files. Only the lines that can hold data entries or program boundaries are
read.
"""

import io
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
# Lines longer than this are read token by token, not split all at once.
LONG_LINE = 1 << 16
# No data entry nor any sentence the map needs is longer; a source with a
# longer one (say, a file of NUL bytes) gets no map rather than gigabytes.
MAX_SENTENCE_TOKENS = 100000


class SourceTooLarge(ValueError):
    """A sentence of the source is longer than any the map can need."""


def data_lines(text):
    """The lines of a preprocessed source that can matter to the data map."""
    in_procedure = False
    in_header = False     # the PROCEDURE DIVISION header sentence goes on
    for line in io.StringIO(text):
        line = line[:-1] if line.endswith("\n") else line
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


def _line_tokens(line):
    for match in _TOKEN.finditer(line):
        kind = match.lastgroup
        if kind in ("lit", "open"):
            yield ("lit", match.group())
        elif kind == "period":
            yield ("period", ".")
        elif kind == "word":
            yield ("word", match.group())
        elif kind == "other" and match.group() == "&":
            yield ("word", "&")


def data_sentences(text):
    """(sentence, words) for each sentence of the lines that can matter to
    the data map: `sentence` its tokens, (kind, text) pairs with kind 'lit'
    (the literal as written) or 'word', and `words` their texts with the
    words in upper case. Made in one pass, the lines without quotes a word at
    a time; SourceTooLarge for a sentence of more than MAX_SENTENCE_TOKENS
    tokens."""
    sentence = []
    words = []
    append = sentence.append
    append_word = words.append
    for line in data_lines(text):
        if "'" in line or '"' in line or "&" in line or len(line) >= LONG_LINE:
            for token in _line_tokens(line):
                if token[0] == "period":
                    if sentence:
                        yield sentence, words
                    sentence = []
                    words = []
                    append = sentence.append
                    append_word = words.append
                    continue
                append(token)
                append_word(token[1].upper() if token[0] == "word" else token[1])
                if len(sentence) > MAX_SENTENCE_TOKENS:
                    raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
            continue
        for word in line.split():
            bare = word.rstrip(_SEPARATORS)
            if bare:
                append(("word", bare))
                append_word(bare.upper())
                if len(sentence) > MAX_SENTENCE_TOKENS:
                    raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
            if len(bare) != len(word) and "." in word[len(bare):]:
                if sentence:
                    yield sentence, words
                sentence = []
                words = []
                append = sentence.append
                append_word = words.append
    if sentence:
        yield sentence, words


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
