# SPDX-License-Identifier: MIT
"""Where a data item is defined and how its entry is written: read from the
preprocessed source (.i) when asked (glimber-describe), not kept in the map,
which a program's first stop builds and every item would weigh on.

The .i holds the text after COPY and REPLACING, one line for each line of the
files it came from, with a `#line N "FILE"` before each stretch: an entry's
line in its own file is counted from those, and for a copybook so is the
COPY statement that brought it in (the line of the file it interrupts, just
before the #line to it). The entry is found as the map's items were made
(data_entries, record_layout): by its program, section, level, name and the
names of the groups above it.
"""

import re
from collections import namedtuple

from glimber_gdb.source.data_entries import SECTIONS, USAGE_WORDS
from glimber_gdb.source.source_text import TOKEN

# path, line: where the entry's level number is (an index name: the name in
# INDEXED BY); copies: ((path, line), ...) of the COPY statements that brought
# that file in, the innermost first; level: the level number as written (""
# for an index name); clauses: ((KEYWORD, text as written), ...) in source
# order, KEYWORD upper case (PIC for PICTURE, USAGE for a bare usage word
# too, SIGN for LEADING or TRAILING alone); parents: ((level, name, clauses),
# ...) of the entries above it, the nearest first (an index name: its table
# first).
EntrySource = namedtuple("EntrySource", "path line copies level clauses parents")

_DIRECTIVE = re.compile(r'#line\s+(\d+)\s+"((?:[^"\\]|\\.)*)"')
# A PROCEDURE DIVISION line is tokenized only when it may end a program or
# start the next one.
_BOUNDARY = re.compile(r"PROGRAM-ID|FUNCTION-ID|\bEND\s+(?:PROGRAM|FUNCTION)\b", re.I)
_LEVELS = {text: int(text) for n in range(1, 100) for text in ("%d" % n, "%02d" % n)}
_DATA_LEVELS = frozenset(range(1, 50)) | {66, 77, 88}

# The words that start a clause; the words after one, up to the next, are its text.
_CLAUSE_WORDS = frozenset((
    "PIC", "PICTURE", "USAGE", "VALUE", "VALUES", "OCCURS", "REDEFINES", "SIGN", "LEADING", "TRAILING",
    "SYNC", "SYNCHRONIZED", "JUST", "JUSTIFIED", "BLANK", "EXTERNAL", "GLOBAL", "BASED", "RENAMES", "ANY",
    "CONSTANT")) | USAGE_WORDS
_NOT_NAMES = _CLAUSE_WORDS | {"FILLER"}
# Clause words that belong to the clause before them when it has none of them yet.
_TAKEN_BY = {"USAGE": USAGE_WORDS, "SIGN": frozenset(("LEADING", "TRAILING")), "ANY": frozenset(("LENGTH",))}
_KEYWORD = {"PICTURE": "PIC", "VALUES": "VALUE", "SYNCHRONIZED": "SYNC", "JUST": "JUSTIFIED",
            "LEADING": "SIGN", "TRAILING": "SIGN"}
# The words of an OCCURS clause after which INDEXED BY names no more indexes.
_OCCURS_WORDS = frozenset(("ASCENDING", "DESCENDING", "DEPENDING", "KEY", "IS", "ON", "TIMES", "TO"))


class _Program:
    __slots__ = ("name", "parent")

    def __init__(self, name, parent):
        self.name = name
        self.parent = parent


class _Entry:
    __slots__ = ("level", "name", "section", "program", "parent", "place", "level_text", "clauses",
                 "index_names")

    def names_above(self):
        names, entry = [], self.parent
        while entry is not None:
            if entry.name is not None:
                names.append(entry.name)
            entry = entry.parent
        return tuple(names)

    def parents(self):
        out, entry = [], self
        while entry is not None:
            out.append((entry.level, entry.name, entry.clauses))
            entry = entry.parent
        return tuple(out)


def _tokens(text):
    """(kind, token) of a line's tokens, as written."""
    return [("lit" if m.lastgroup == "open" else m.lastgroup, m.group())
            for m in TOKEN.finditer(text) if m.lastgroup != "space"]


def _lines(i_lines):
    """((path, line, copies), text) of each line of the .i that is no directive."""
    stack = []      # [path, its next line] of each file open, the innermost last
    for raw in i_lines:
        if raw.startswith("#"):
            found = _DIRECTIVE.match(raw)
            if found is not None:
                path = found.group(2).replace('\\"', '"').replace("\\\\", "\\")
                line = int(found.group(1))
                back = [i for i, (open_path, _) in enumerate(stack) if open_path == path]
                if back:
                    del stack[back[-1] + 1:]
                    stack[-1][1] = line
                else:
                    stack.append([path, line])
                continue
        if not stack:
            stack.append(["", 1])
        path, line = stack[-1]
        stack[-1][1] += 1
        copies = tuple((p, max(n - 1, 1)) for p, n in reversed(stack[:-1]))
        yield (path, line, copies), raw.rstrip("\r\n")


class _Scan:
    """The data entries of a .i, and its programs, in source order."""

    def __init__(self):
        self.programs = []

    def entries(self, i_lines):
        program = None
        state = None        # None, "data" or "procedure"
        section = None
        sentence = []       # [(kind, token, place)]
        stack = []          # the entries a new one may be under, the outermost first
        last = record = None    # what a level 88 and a level 66 are under
        expect_id = False       # PROGRAM-ID. was a sentence of its own
        for place, text in _lines(i_lines):
            tokens = None
            if state == "procedure":
                if not _BOUNDARY.search(text):
                    continue
                tokens = _tokens(text)
                words = [token.upper() for _, token in tokens]
                start = next((i for i, word in enumerate(words) if word in ("PROGRAM-ID", "FUNCTION-ID") or
                              word == "END" and words[i + 1:i + 2] in (["PROGRAM"], ["FUNCTION"])), None)
                if start is None:
                    continue
                tokens, sentence, state = tokens[start:], [], None
            for kind, token in tokens if tokens is not None else _tokens(text):
                if kind != "period":
                    if kind != "sep":
                        sentence.append((kind, token, place))
                    continue
                words = [token.upper() if kind == "word" else token for kind, token, _ in sentence]
                head = words[0] if words else None
                if expect_id and words:
                    expect_id = False
                    program = _Program(_literal_text(sentence[0][1]), program)
                    self.programs.append(program)
                elif head in ("PROGRAM-ID", "FUNCTION-ID"):
                    state = None
                    expect_id = len(words) == 1
                    if len(words) > 1:
                        program = _Program(_literal_text(sentence[1][1]), program)
                        self.programs.append(program)
                elif head == "END" and words[1:2] in (["PROGRAM"], ["FUNCTION"]):
                    program = program.parent if program is not None else None
                    state = "procedure"
                elif words[1:2] == ["DIVISION"]:
                    state = {"DATA": "data", "PROCEDURE": "procedure"}.get(head)
                    section = None
                elif state != "data":
                    pass
                elif words[1:2] == ["SECTION"]:
                    section = SECTIONS.get(head)
                    stack, last, record = [], None, None
                elif head in ("FD", "SD", "RD", "CD"):
                    stack, last, record = [], None, None
                elif section is not None and head in _LEVELS and _LEVELS[head] in _DATA_LEVELS:
                    entry = _entry(sentence, words, section, program)
                    if entry is None:
                        pass
                    elif entry.level == 88:
                        entry.parent = last
                        yield entry
                    elif entry.level == 66:
                        entry.parent = record
                        yield entry
                    else:
                        if entry.level in (1, 77):
                            stack = []
                        while stack and stack[-1].level >= entry.level:
                            stack.pop()
                        entry.parent = stack[-1] if stack else None
                        if entry.parent is None:
                            record = entry
                        stack.append(entry)
                        last = entry
                        yield entry
                sentence = []
                if state == "procedure":
                    break   # what follows on the line is procedure text


def _literal_text(token):
    if len(token) >= 2 and token[0] in "'\"":
        return token[1:-1]
    return token


def _entry(sentence, words, section, program):
    """The _Entry of a data description sentence, None for a constant."""
    entry = _Entry()
    entry.level_text = sentence[0][1]
    entry.level = _LEVELS[words[0]]
    entry.section = section
    entry.program = program
    entry.place = sentence[0][2]
    entry.name = None
    at = 1
    if len(words) > 1 and sentence[1][0] == "word" and words[1] not in _NOT_NAMES:
        entry.name = words[1]
        at = 2
    elif words[1:2] == ["FILLER"]:
        at = 2
    clauses = []        # [KEYWORD, [token...], [word...]]
    entry.index_names = []
    indexes = False
    for i in range(at, len(sentence)):
        kind, token, place = sentence[i]
        word = words[i] if kind == "word" else None
        current = clauses[-1] if clauses else None
        if current is not None and current[0] == "PIC" and len(current[2]) == 1 + (current[2][-1] == "IS"):
            current[1].append(token)        # the picture string, whatever it looks like
            current[2].append(word)
            continue
        taken = current is not None and word in _TAKEN_BY.get(current[0], ()) \
            and not any(w in _TAKEN_BY[current[0]] for w in current[2][1:])
        if word in _CLAUSE_WORDS and not taken:
            if word == "CONSTANT":
                return None
            clauses.append(["USAGE" if word in USAGE_WORDS else _KEYWORD.get(word, word), [token], [word]])
            indexes = False
            continue
        if current is None:
            current = ["", [], []]
            clauses.append(current)
        current[1].append(token)
        current[2].append(word)
        if current[0] == "OCCURS" and word is not None:
            if word == "INDEXED" or word == "BY" and indexes:
                indexes = True
            elif word in _OCCURS_WORDS:
                indexes = False
            elif indexes:
                entry.index_names.append((word, place))
    entry.clauses = tuple((keyword, " ".join(tokens)) for keyword, tokens, _ in clauses)
    return entry


def find(i_lines, program_id, name, qualifiers, level, section):
    """The EntrySource of the item `name` (upper case), under the groups named
    `qualifiers` (upper case, the nearest first), of `level` (0: an index name)
    in `section` ("working", "local", "linkage" or "file"), of the program
    `program_id` or else of the nearest program it is nested in (a GLOBAL
    item); None when the .i has none. `i_lines`: the lines of the .i."""
    scan = _Scan()
    found = []      # (program, EntrySource)
    for entry in scan.entries(i_lines):
        if entry.section != section:
            continue
        if level == 0:
            for index_name, place in entry.index_names:
                if index_name == name and not qualifiers:
                    found.append((entry.program, EntrySource(*place, "", (), entry.parents())))
        elif entry.name == name and entry.level == level and entry.names_above() == tuple(qualifiers):
            parents = entry.parent.parents() if entry.parent is not None else ()
            found.append((entry.program, EntrySource(*entry.place, entry.level_text, entry.clauses, parents)))
    wanted = program_id.upper()
    for program in scan.programs:
        if program.name.upper() != wanted:
            continue
        around = program
        while around is not None:
            for entry_program, source in found:
                if entry_program is around:
                    return source
            around = around.parent
    return None


def clause_text(clauses, keyword):
    """The text of the first `keyword` clause of `clauses` (an EntrySource's,
    or a parent's) less its leading words (PIC IS, VALUES ARE, USAGE IS, SIGN
    IS, ...), or None."""
    for found, text in clauses:
        if found != keyword:
            continue
        words = text.split(" ")
        lead = 1 if keyword in ("PIC", "VALUE", "USAGE", "SIGN", "OCCURS", "REDEFINES", "RENAMES") else 0
        if keyword == "USAGE" and words[0].upper() in USAGE_WORDS:
            lead = 0
        if keyword == "SIGN" and words[0].upper() in ("LEADING", "TRAILING"):
            lead = 0
        if lead and len(words) > 1 and words[1].upper() in ("IS", "ARE"):
            lead = 2
        return " ".join(words[lead:])
    return None
