# SPDX-License-Identifier: MIT
"""The preprocessed COBOL source (<stem>.i) as tokens and sentences.

cobc -g keeps <stem>.i: the source after COPY and REPLACING, with comments and
sequence areas gone, continuation lines joined and `#line` markers naming the
files. Only the lines that can hold data entries or program boundaries are
read.
"""

import re

# A COBOL token of the source's text (entry_source reads the .i by it too).
TOKEN = re.compile(r"""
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
# The most of the text tokenized at once (whole lines): its tokens are held
# together, so a text of millions of tiny words is never all in memory.
CHUNK = 1 << 15
# Stands for a period while the text is split into sentences.
_STOP = "\x02"
_END = object()      # the period of the lines read one at a time
# The words of _PROCEDURE_START and _PROGRAM_BOUNDARY: a line holding none of
# them (in any case) is not looked at one by one.
_PROCEDURE_WORD = re.compile(r"PROCEDURE", re.I)
_BOUNDARY_WORDS = ("PROGRAM", "FUNCTION", "IDENTIFICATION", "DIVISION")
_BOUNDARY_WORD = re.compile("|".join(_BOUNDARY_WORDS), re.I)
# A literal token as TOKEN finds it, less its prefix letters: every quote
# outside a literal starts one, as no word holds a quote.
_LITERAL = re.compile(r"""'[^'\n]*(?:''[^'\n]*)*'|"[^"\n]*(?:""[^"\n]*)*"|["'][^\n]*""")
_PREFIX = frozenset("XxNnZzBbHhGgUu")
# Stands for a literal while the rest is split at white space; a text holding
# it or _STOP is read line by line.
_HOLE = "\x01"
_PAIRS = tuple(a + b for a in ".,;" for b in ".,;")
_ODD_SPACES = tuple("\t\r\x0b\x0c\x1c\x1d\x1e\x1f")
# No data entry nor any sentence the map needs is longer; a source with a
# longer one (say, a file of NUL bytes) gets no map rather than gigabytes.
MAX_SENTENCE_TOKENS = 100000


class SourceTooLarge(ValueError):
    """A sentence of the source is longer than any the map can need."""


def _bare(line):
    return _QUOTED.sub(" ", line) if "'" in line or '"' in line else line


class _WordFinder:
    """Where the next of some words is, in any case, in a text. Found in an
    upper-case copy of a block of the text at a time (one block's memory,
    used again, not a copy of the whole text) where upper-casing it keeps
    every place and means the same as a case-blind search (Latin-1), else
    by the pattern; in `upper` (the whole text upper-cased) if given."""

    # Characters upper-cased at once; each block reaches as far again as the
    # longest word less one, so a word starting in it is found in it.
    BLOCK = 1 << 16

    def __init__(self, text, words, pattern, upper=None):
        self.text = text
        self.words = words
        self.pattern = pattern
        self.upper = upper if upper is not None and _WordFinder._same_places(text, upper) else None
        self.reach = max(len(word) for word in words) - 1
        self.block_start = -1
        self.block = None     # the upper-case block at block_start, None: use the pattern

    @staticmethod
    def _same_places(text, upper):
        if len(upper) != len(text):
            return False
        if text.isascii():
            return True
        try:
            text.encode("latin-1")
        except UnicodeEncodeError:
            return False
        return True

    def find(self, pos):
        """The place of the first of the words at or after pos, or -1."""
        if self.upper is not None:
            return self._first(self.upper, pos, 0, len(self.text))
        size = len(self.text)
        start = pos - pos % self.BLOCK
        while start < size:
            if start != self.block_start:
                part = self.text[start:start + self.BLOCK + self.reach]
                upper = part.upper()
                self.block = upper if _WordFinder._same_places(part, upper) else None
                self.block_start = start
            stop = min(start + self.BLOCK, size)
            if self.block is None:
                match = self.pattern.search(self.text, max(pos, start), start + self.BLOCK + self.reach)
                if match is not None and match.start() < stop:
                    return match.start()
            else:
                at = self._first(self.block, max(pos, start) - start, start, stop - start)
                if at >= 0:
                    return at
            start += self.BLOCK
        return -1

    def _first(self, upper, pos, base, stop):
        """base + the first place at or after pos, before stop, in `upper`
        of one of the words (each there whole), or -1."""
        best = -1
        for word in self.words:
            at = upper.find(word, pos)
            if 0 <= at < stop and (best < 0 or at < best):
                best = at
        return -1 if best < 0 else base + best


def holds_word(text, word):
    """Whether `word` (upper case) is in text.upper(), without copying text."""
    return _WordFinder(text, (word,), re.compile(re.escape(word), re.I)).find(0) >= 0


def _data_spans(text, upper=None):
    """(start, end) of each run of the lines that can matter to the data map,
    lines starting with '#' left out; each run is whole lines, its last
    newline excluded. Only the few lines that may change what is read (a
    PROCEDURE DIVISION header, program boundaries) are looked at one by one:
    the others are found by searching the whole text."""
    size = len(text)
    procedure = _WordFinder(text, ("PROCEDURE",), _PROCEDURE_WORD, upper)
    boundary = _WordFinder(text, _BOUNDARY_WORDS, _BOUNDARY_WORD, upper)
    pos = 0
    mode = "data"
    while pos < size:
        if mode == "data":
            # Every line up to and with the PROCEDURE DIVISION header's first one.
            found = None
            at = pos
            while True:
                place = procedure.find(at)
                if place < 0:
                    break
                first = text.rfind("\n", 0, place) + 1
                last = text.find("\n", place)
                last = size if last < 0 else last
                at = last + 1
                if text.startswith("#", first):
                    continue
                bare = _bare(text[first:last])
                start = _PROCEDURE_START.search(bare)
                if start is not None:
                    found = (bare, start, last)
                    break
            if found is None:
                yield from _without_marks(text, pos, size - 1 if text.endswith("\n") else size)
                return
            bare, start, last = found
            yield from _without_marks(text, pos, last)
            pos = last + 1
            mode = "procedure" if _PERIOD.search(bare, start.end()) else "header"
        elif mode == "header":
            last = text.find("\n", pos)
            last = size if last < 0 else last
            line = text[pos:last]
            if not line.startswith("#"):
                yield pos, last
                bare = _bare(line)
                mode = "procedure" if _PERIOD.search(bare) else "header"
                start = _PROCEDURE_START.search(bare)
                if start:
                    mode = "procedure" if _PERIOD.search(bare, start.end()) else "header"
            pos = last + 1
        else:
            place = boundary.find(pos)
            if place < 0:
                return
            first = text.rfind("\n", 0, place) + 1
            last = text.find("\n", place)
            last = size if last < 0 else last
            pos = last + 1
            line = text[first:last]
            if line.startswith("#"):
                continue
            bare = _bare(line)
            if not _PROGRAM_BOUNDARY.search(bare):
                continue
            yield first, last
            if _RESTART.search(bare):
                mode = "data"
            start = _PROCEDURE_START.search(bare)
            if start:
                mode = "procedure" if _PERIOD.search(bare, start.end()) else "header"


def _without_marks(text, pos, stop):
    """The runs of lines of text[pos:stop] between lines starting with '#'."""
    while pos < stop:
        mark = pos if text.startswith("#", pos) else text.find("\n#", pos, stop)
        if mark < 0:
            yield pos, stop
            return
        if mark > pos:
            yield pos, mark
        end = text.find("\n", mark + 1, stop)
        if end < 0:
            return
        pos = end + 1


def _line_tokens(line):
    for match in TOKEN.finditer(line):
        kind = match.lastgroup
        if kind in ("lit", "open"):
            yield ("lit", match.group())
        elif kind == "period":
            yield ("period", ".")
        elif kind == "word":
            yield ("word", match.group())
        elif kind == "other" and match.group() == "&":
            yield ("word", "&")


def is_literal(token):
    """Whether a token of data_sentences is a literal (words hold no quote)."""
    return "'" in token or '"' in token


class Sentence(list):
    """A sentence's tokens (as data_sentences gives them) that may hold a
    program name: `originals` the same tokens with the words as written."""

    __slots__ = ("originals",)


def originals(sentence):
    """The tokens of a data_sentences sentence with the words as written,
    where a program name may be (elsewhere words are in upper case)."""
    return getattr(sentence, "originals", sentence)


def _chunk_tokens(chunk, pending):
    """The tokens of a run of whole lines: (tokens, written, end, names),
    `tokens` with the words in upper case and the literals as written, `end`
    what stands for a period in them; `names` the sorted places of the
    tokens that are or may be program names (PROGRAM-ID, FUNCTION-ID, the
    token after, the first one if `pending`; len(tokens) when in the next
    run) and `written` the tokens all as written if there are some, else
    None."""
    if _HOLE not in chunk and _STOP not in chunk:
        literals = None
        odd = False
        if "'" in chunk or '"' in chunk:
            parts = _split_literals(chunk)
            odd = _take_prefixes(parts)
            literals = parts[1::2]
            bare = " \x01 ".join(parts[::2]) + "\n"
        else:
            bare = chunk + "\n"
        if not odd and not any(pair in bare for pair in _PAIRS):
            # Splitting at white space and TOKEN differ where a word ends in
            # a separator just before a literal (seen by _take_prefixes), in
            # two separators (looked for above), or in one before white
            # space other than a space or a newline (a token ending in a
            # separator below). Else a period becomes a stop and the other
            # separators go.
            bare = bare.replace(".\n", " \x02\n").replace(". ", " \x02 ")
            if "," in bare or ";" in bare:
                bare = bare.replace(",\n", "\n").replace(", ", " ").replace(";\n", "\n").replace("; ", " ")
            upper = bare.upper()
            tokens = upper.split()
            if bare.isascii() and not any(space in bare for space in _ODD_SPACES) or _no_separator_ends(tokens):
                _put_literals(tokens, literals)
                names = _name_places(tokens, _STOP, pending,
                                     "PROGRAM-ID" in upper or "FUNCTION-ID" in upper)
                return tokens, _Written(bare, tokens) if names else None, _STOP, names
    # The rare lines where splitting at white space and TOKEN differ (and
    # so where the lines with quotes and those without did) are read one at a
    # time, as they always were.
    tokens = []
    written = []
    for line in chunk.split("\n"):
        if "'" in line or '"' in line or "&" in line or len(line) >= LONG_LINE:
            for kind, token in _line_tokens(line):
                if kind == "period":
                    tokens.append(_END)
                    written.append(_END)
                else:
                    tokens.append(token.upper() if kind == "word" else token)
                    written.append(token)
            continue
        for word in line.split():
            bare = word.rstrip(_SEPARATORS)
            if bare:
                tokens.append(bare.upper())
                written.append(bare)
            if len(bare) != len(word) and "." in word[len(bare):]:
                tokens.append(_END)
                written.append(_END)
    return tokens, _Written(None, written), _END, _name_places(tokens, _END, pending, True)


class _Written:
    """The tokens as written of the sentences of a run of lines: all of
    them, or found in the text split into tokens (with holes) when asked."""

    __slots__ = ("bare", "tokens", "number", "at")

    def __init__(self, bare, tokens):
        self.bare = bare
        self.tokens = tokens
        self.number = 0      # the sentence at self.at in bare
        self.at = 0

    def sentence(self, number, start, stop):
        """Sentence `number` of the run, tokens[start:stop] in upper case."""
        if self.bare is None:
            return self.tokens[start:stop]
        bare = self.bare
        while self.number < number:
            self.at = bare.index(_STOP, self.at) + 1
            self.number += 1
        end = bare.find(_STOP, self.at)
        mine = bare[self.at:len(bare) if end < 0 else end].split()
        words = self.tokens[start:stop]
        if len(mine) != len(words):
            return words
        # The literals are in `words` already.
        return [word if word != _HOLE else token for word, token in zip(mine, words)]


def _name_places(tokens, end, pending, keywords):
    """The sorted places in `tokens` of PROGRAM-ID and FUNCTION-ID (where
    `keywords`, as they may be there) and of the token after each, the first
    one too if `pending`; len(tokens) for one in the next run."""
    places = [-1] if pending else []
    for keyword in ("PROGRAM-ID", "FUNCTION-ID") if keywords else ():
        at = -1
        while True:
            try:
                at = tokens.index(keyword, at + 1)
            except ValueError:
                break
            places.append(at)
    names = []
    for at in places:
        if at >= 0:
            names.append(at)
        at += 1
        while at < len(tokens) and tokens[at] is end:
            at += 1
        names.append(at)
    return sorted(names)


def _no_separator_ends(tokens):
    ends = "\n".join(tokens) + "\n"
    return ".\n" not in ends and ",\n" not in ends and ";\n" not in ends


def _split_literals(chunk):
    """chunk cut into text, literal, text...: each quote outside a literal
    starts one, as no word holds a quote."""
    parts = []
    at = 0
    single = chunk.find("'")
    double = chunk.find('"')
    while single >= 0 or double >= 0:
        quote = single if double < 0 or 0 <= single < double else double
        end = _LITERAL.match(chunk, quote).end()
        parts.append(chunk[at:quote])
        parts.append(chunk[quote:end])
        at = end
        if 0 <= single < end:
            single = chunk.find("'", end)
        if 0 <= double < end:
            double = chunk.find('"', end)
    parts.append(chunk[at:])
    return parts


def _put_literals(tokens, literals):
    """Each hole of `tokens` replaced by the next of `literals`."""
    if literals:
        at = 0
        index = tokens.index
        for literal in literals:
            at = index(_HOLE, at)
            tokens[at] = literal
            at += 1


def _take_prefixes(parts):
    """Move the prefix letters (X, N, Z, NX...) of each literal of `parts`
    (text, literal, text...) from the text before it to the literal, where
    TOKEN takes them: before a closed literal, the letters starting a token
    (after white space, a literal or at the start). Whether a text before a
    literal ends in a separator (a word there that splitting at white space
    would not make)."""
    odd = False
    for i in range(1, len(parts), 2):
        before = parts[i - 1]
        if not before:
            continue
        if before[-1] not in _PREFIX:
            if before[-1] in _SEPARATORS:
                odd = True
            continue
        literal = parts[i]
        if len(literal) < 2 or literal[-1] != literal[0]:
            continue
        if len(before) == 1 or before[-2].isspace():
            size = 1
        elif (before[-1] in "Xx" and before[-2] in _PREFIX
              and (len(before) == 2 or before[-3].isspace())):
            size = 2
        else:
            continue
        parts[i - 1] = before[:-size]
        parts[i] = before[-size:] + literal
    return odd


def _pieces(text, start, end):
    """text[start:end] (whole lines) cut at line ends into pieces of at most
    CHUNK characters; a line longer than that is given as (None, line)."""
    while start < end:
        if end - start <= CHUNK:
            yield text[start:end], None
            return
        cut = text.rfind("\n", start, start + CHUNK)
        if cut < 0:
            last = text.find("\n", start, end)
            last = end if last < 0 else last
            yield None, text[start:last]
            start = last + 1
            continue
        yield text[start:cut], None
        start = cut + 1


def data_sentences(text, upper=None):
    """Each sentence of the lines that can matter to the data map, a list of
    its tokens: the words in upper case and the literals as written (a
    literal holds a quote, a word never does); `originals` gives them as
    written where a program name may be. Made a stretch of lines at a time;
    SourceTooLarge for a sentence of more than MAX_SENTENCE_TOKENS tokens.
    `upper`: text.upper(), where the caller has it."""
    carry = []
    pending = False
    for span_start, span_end in _data_spans(text, upper):
        for chunk, long_line in _pieces(text, span_start, span_end):
            if long_line is not None:
                pending = True
                for kind, token in _line_tokens(long_line):
                    if kind == "period":
                        if carry:
                            yield carry
                        carry = []
                        continue
                    if not isinstance(carry, Sentence):
                        carry = _sentence(carry, list(carry))
                    carry.append(token.upper() if kind == "word" else token)
                    carry.originals.append(token)
                    if len(carry) > MAX_SENTENCE_TOKENS:
                        raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
                continue
            tokens, written, end, names = _chunk_tokens(chunk, pending)
            size = len(tokens)
            pending = bool(names) and names[-1] >= size
            try:
                last = size - 1 - tokens[::-1].index(end)
            except ValueError:
                last = -1
            if last < 0:
                carry = _joined(carry, _sentence(tokens, written and written.sentence(0, 0, size)))
                if len(carry) > MAX_SENTENCE_TOKENS:
                    raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
                continue
            index = tokens.index
            stop = index(end)
            if carry:
                carry = _joined(carry, _sentence(tokens[:stop], written and written.sentence(0, 0, stop)))
                if len(carry) > MAX_SENTENCE_TOKENS:
                    raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
                yield carry
                start = stop + 1
            else:
                start = 0
            # A piece has at most CHUNK characters and a token takes 1.5 at
            # least: its sentences are looked at one by one only if it could
            # hold one of more than MAX_SENTENCE_TOKENS tokens.
            if names or size > MAX_SENTENCE_TOKENS:
                yield from _named_sentences(tokens, written, end, names, start, last)
            else:
                while start < last:
                    stop = index(end, start)
                    if stop > start:
                        yield tokens[start:stop]
                    start = stop + 1
            carry = []
            if last + 1 < size:
                carry = _sentence(tokens[last + 1:], written and written.sentence(
                    tokens[:last + 1].count(end), last + 1, size))
    if carry:
        yield carry


def _named_sentences(tokens, written, end, names, start, last):
    """The sentences of tokens[start:last] (`last` a period), those holding a
    place of `names` as Sentence objects; SourceTooLarge for one of more than
    MAX_SENTENCE_TOKENS tokens."""
    names = list(reversed(names))
    name = names.pop() if names else last
    index = tokens.index
    number = tokens[:start].count(end)
    while start < last:
        stop = index(end, start)
        if stop - start > MAX_SENTENCE_TOKENS:
            raise SourceTooLarge("a sentence of more than %d words" % MAX_SENTENCE_TOKENS)
        if stop > start:
            if name < stop:
                yield _sentence(tokens[start:stop], written.sentence(number, start, stop))
                while name < stop:
                    name = names.pop() if names else last
            else:
                yield tokens[start:stop]
        start = stop + 1
        number += 1


def _sentence(tokens, written):
    sentence = Sentence(tokens)
    sentence.originals = tokens if written is None else written
    return sentence


def _joined(head, tail):
    if not head:
        return tail
    return _sentence(head + tail, originals(head) + originals(tail))


def literal_text(token):
    """A literal's text between its quotes; any other token as it is."""
    if len(token) >= 2 and token[0] in "'\"":
        return token[1:-1]
    return token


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
