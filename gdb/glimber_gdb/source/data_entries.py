# SPDX-License-Identifier: MIT
"""The data description entries of every program in a preprocessed source:
levels, names and clauses, as written. `record_layout` lays them out.

Nothing here raises for odd input: an entry it cannot read is kept as well as
it can be, or left out.
"""

import re

from glimber_gdb.libcob.field_attr import ALPHANUMERIC_ATTR
from glimber_gdb.source.source_text import data_sentences, holds_word, is_literal, literal_bytes, literal_text, originals

SECTIONS = {
    "WORKING-STORAGE": "working",
    "LOCAL-STORAGE": "local",
    "LINKAGE": "linkage",
    "FILE": "file",
}

_USAGES = {
    "DISPLAY": "display",
    "COMP": "binary", "COMPUTATIONAL": "binary",
    "BINARY": "binary", "COMP-4": "binary", "COMPUTATIONAL-4": "binary",
    "COMP-0": "comp0", "COMPUTATIONAL-0": "comp0",
    "COMP-1": "comp1", "COMPUTATIONAL-1": "comp1", "FLOAT-SHORT": "float",
    "COMP-2": "double", "COMPUTATIONAL-2": "double", "FLOAT-LONG": "double",
    "COMP-3": "packed", "COMPUTATIONAL-3": "packed", "PACKED-DECIMAL": "packed",
    "COMP-5": "comp5", "COMPUTATIONAL-5": "comp5",
    "COMP-6": "comp6", "COMPUTATIONAL-6": "comp6",
    "COMP-X": "compx", "COMPUTATIONAL-X": "compx",
    "COMP-N": "compn", "COMPUTATIONAL-N": "compn",
    "INDEX": "index",
    "POINTER": "pointer", "PROGRAM-POINTER": "pointer", "FUNCTION-POINTER": "pointer",
    "NATIONAL": "national",
    "BINARY-CHAR": "char", "BINARY-SHORT": "short",
    "BINARY-LONG": "long", "BINARY-DOUBLE": "double-int",
    "BINARY-C-LONG": "double-int",
    "SIGNED-SHORT": "short", "SIGNED-INT": "long", "SIGNED-LONG": "double-int",
    "UNSIGNED-SHORT": "ushort", "UNSIGNED-INT": "ulong", "UNSIGNED-LONG": "udouble-int",
}

# The words that give a USAGE without the word USAGE.
USAGE_WORDS = frozenset(_USAGES)

_CLAUSE_WORDS = USAGE_WORDS | {
    "PIC", "PICTURE", "USAGE", "VALUE", "VALUES", "OCCURS", "REDEFINES",
    "SIGN", "LEADING", "TRAILING", "JUST", "JUSTIFIED", "BLANK", "SYNC",
    "SYNCHRONIZED", "EXTERNAL", "GLOBAL", "RENAMES", "BASED", "INDEXED",
    "ASCENDING", "DESCENDING", "DEPENDING", "TIMES", "TO", "KEY", "IS",
    "ARE", "ANY", "CONSTANT", "SIGNED", "UNSIGNED", "FILLER",
}

# Each level number as written ("5", "05"): a dict look-up per sentence.
_LEVELS = {text: int(text) for n in range(100) for text in ("%d" % n, "%02d" % n)}
_NUMBER = re.compile(r"[+-]?[0-9]*[.,]?[0-9]+")

_NOT_NAMES = _CLAUSE_WORDS - {"FILLER"}

# The words that start a clause _parse_entry reads, the most met by kind.
_PIC, _USAGE_WORD, _VALUE, _OTHER = range(4)
_CLAUSE = dict.fromkeys(
    ("USAGE", "OCCURS", "INDEXED", "REDEFINES", "FALSE", "SIGN", "LEADING", "TRAILING", "JUST",
     "JUSTIFIED", "BLANK", "SYNC", "SYNCHRONIZED", "EXTERNAL", "GLOBAL", "CONSTANT", "RENAMES"), _OTHER)
_CLAUSE.update(dict.fromkeys(_USAGES, _USAGE_WORD))
_CLAUSE.update(PIC=_PIC, PICTURE=_PIC, VALUE=_VALUE, VALUES=_VALUE)

_FIGURATIVE = {
    "SPACE": b" ", "SPACES": b" ",
    "ZERO": b"0", "ZEROS": b"0", "ZEROES": b"0",
    "HIGH-VALUE": b"\xff", "HIGH-VALUES": b"\xff",
    "LOW-VALUE": b"\x00", "LOW-VALUES": b"\x00",
    "QUOTE": b'"', "QUOTES": b'"',
    "NULL": b"\x00", "NULLS": b"\x00",
}


# The bits of Entry.clause_flags. UNSIGNED and LEADING mean something only
# with their _GIVEN bit: without it, unsigned and sign_leading are None.
SIGN_SEPARATE, JUSTIFIED, BLANK_ZERO, SYNC, GLOBAL = 1, 2, 4, 8, 16
UNSIGNED_GIVEN, UNSIGNED, LEADING_GIVEN, LEADING = 32, 64, 128, 256


def _flag(bit):
    def get(entry):
        return bool(entry.clause_flags & bit)

    def put(entry, on):
        entry.clause_flags = entry.clause_flags | bit if on else entry.clause_flags & ~bit
    return property(get, put)


def _given(given, bit):
    def get(entry):
        flags = entry.clause_flags
        return bool(flags & bit) if flags & given else None

    def put(entry, value):
        flags = entry.clause_flags & ~(given | bit)
        if value is not None:
            flags |= given | (bit if value else 0)
        entry.clause_flags = flags
    return property(get, put)


class Entry:
    """One data description entry, then the item it lays out."""

    __slots__ = (
        "level", "name", "section", "fd_name", "pic", "usage",
        "occurs", "redefines", "values", "clause_flags", "index_names",
        "parent", "children", "record", "offset", "size",
        "attr", "dimensions", "depending", "dimension_depending",
    )

    # What only a condition name (a Condition) or a 66 (a Renaming) has.
    false_values = ()
    condition = None
    condition_false = ()
    renames = None

    def __init__(self, level, section, fd_name):
        # EXTERNAL is read by no one, and a CONSTANT makes no entry: neither
        # has a slot, as an entry by the hundred thousand pays for each;
        # what is only a condition name's or a 66's is theirs alone.
        # values, false_values, index_names and children stay the one empty
        # tuple until something is added: most entries have none, and a big
        # program has entries by the hundred thousand.
        self.level = level
        self.name = None
        self.section = section
        self.fd_name = fd_name
        self.pic = None
        self.usage = None
        self.occurs = None
        self.redefines = None
        self.values = ()
        self.clause_flags = 0
        self.index_names = ()
        self.parent = None
        self.children = ()
        self.record = None
        self.offset = 0
        self.size = 0
        self.attr = ALPHANUMERIC_ATTR
        self.dimensions = ()
        # OCCURS ... DEPENDING ON: (name, qualifiers) of the object, else None;
        # and one such per table the item is in, as `dimensions` has them.
        self.depending = None
        self.dimension_depending = ()

    # SIGN ... SEPARATE, JUSTIFIED, BLANK WHEN ZERO, SYNC, GLOBAL, SIGNED or
    # UNSIGNED and LEADING or TRAILING: one slot for them all, each read and
    # set by its name as well.
    sign_separate = _flag(SIGN_SEPARATE)
    justified = _flag(JUSTIFIED)
    blank_zero = _flag(BLANK_ZERO)
    sync = _flag(SYNC)
    global_ = _flag(GLOBAL)
    unsigned = _given(UNSIGNED_GIVEN, UNSIGNED)
    sign_leading = _given(LEADING_GIVEN, LEADING)

    def qualifiers(self):
        names = []
        item = self.parent
        while item is not None:
            if item.name is not None:
                names.append(item.name)
            item = item.parent
        return tuple(names)


class Condition(Entry):
    """A level 88 entry: its VALUE ranges, then the item's values they
    stand for."""

    __slots__ = ("false_values", "condition", "condition_false")

    def __init__(self, level, section, fd_name):
        Entry.__init__(self, level, section, fd_name)
        self.false_values = ()
        self.condition = None
        self.condition_false = ()


class Renaming(Entry):
    """A level 66 entry: the names it RENAMES, None for THRU."""

    __slots__ = ("renames",)

    def __init__(self, level, section, fd_name):
        Entry.__init__(self, level, section, fd_name)
        self.renames = None


class SourceProgram:
    """The data entries of one program, in source order, after `lay_out`."""

    __slots__ = ("program_id", "entries", "records", "decimal_comma", "currency", "parent",
                 "same_record_areas", "names")

    def __init__(self, program_id, parent=None):
        self.program_id = program_id
        self.entries = []
        # The names it defines, upper case: its own, then those of its
        # entries (data and index names) and files, as the parse meets them
        # (gathered as each entry is made, not by a pass over them all after;
        # defined_names.of_programs sorts them).
        self.names = [program_id.upper()]
        self.records = []
        self.decimal_comma = False
        self.currency = "$"      # the PICTURE symbol of CURRENCY SIGN
        self.parent = parent     # the program this one is nested in
        # SAME RECORD AREA: tuples of the file names whose records share one area.
        self.same_record_areas = []


def _boundary(words):
    """Where in a PROCEDURE DIVISION sentence a program ends or the next one
    starts (a last statement needs no period), or None."""
    for i, word in enumerate(words):
        if word in ("PROGRAM-ID", "FUNCTION-ID", "IDENTIFICATION"):
            return i
        if word == "END" and i + 1 < len(words) and words[i + 1] in ("PROGRAM", "FUNCTION"):
            return i
    return None


def parse_programs(text):
    """Every program of a preprocessed source, in the order of their PROGRAM-ID
    paragraphs (nested ones included), each with its data entries as written."""
    programs = []
    stack = []
    state = None          # None, "data", "procedure"
    section = None
    fd_name = None
    fd_global = False
    expect_id = False
    decimal_comma = False
    currency = "$"
    pictures = {}
    # A word of the source is upper-cased letter by letter: where the text
    # upper-cased holds no CURRENCY (DECIMAL-POINT), no sentence holds one.
    currencies = holds_word(text, "CURRENCY")
    decimal_points = holds_word(text, "DECIMAL-POINT")
    for words in data_sentences(text):
        at = 0
        sentence = words
        if state == "procedure":
            at = _boundary(words)
            if at is None:
                continue
            words = words[at:]
        head = words[0]
        level = _LEVELS.get(head)
        if (level is not None and state == "data" and section is not None and stack and not expect_id
                and not (currencies and "CURRENCY" in words) and not (decimal_points and "DECIMAL-POINT" in words)
                and (len(words) < 2 or words[1] != "DIVISION" and words[1] != "SECTION")):
            # A data entry, the sentence most met: the same as reached below.
            entry = _parse_entry(level, words, section, fd_name, pictures)
            if entry is not None:
                if fd_global and section == "file":
                    entry.global_ = True
                _add_entry(stack[-1], entry)
            continue
        if expect_id:
            expect_id = False
            program = SourceProgram(literal_text(originals(sentence)[at]), stack[-1] if stack else None)
            program.decimal_comma = decimal_comma
            program.currency = currency
            programs.append(program)
            stack.append(program)
            state = None
            continue
        if head in ("PROGRAM-ID", "FUNCTION-ID"):
            state = None
            if len(words) > 1:
                program = SourceProgram(literal_text(originals(sentence)[at + 1]), stack[-1] if stack else None)
                program.decimal_comma = decimal_comma
                program.currency = currency
                programs.append(program)
                stack.append(program)
                state = None
            else:
                expect_id = True
            continue
        if head == "END" and len(words) > 1 and words[1] in ("PROGRAM", "FUNCTION"):
            if stack:
                stack.pop()
            state = "procedure"
            continue
        if "CURRENCY" in words:
            symbol = _currency_symbol(words)
            if symbol is not None:
                currency = symbol
                for program in stack:
                    program.currency = symbol
        if "DECIMAL-POINT" in words and _is_decimal_comma(words):
            decimal_comma = True
            for program in stack:
                program.decimal_comma = True
        if state is None and stack and "SAME" in words:
            stack[-1].same_record_areas.extend(_same_record_areas(words))
        if len(words) >= 2 and words[1] == "DIVISION":
            state = "data" if head == "DATA" else ("procedure" if head == "PROCEDURE" else None)
            section = None
            continue
        if state != "data" or not stack:
            continue
        if len(words) >= 2 and words[1] == "SECTION":
            section = SECTIONS.get(head)
            fd_name = None
            fd_global = False
            continue
        if section is None:
            continue
        if head in ("FD", "SD", "RD", "CD"):
            fd_name = words[1].upper() if len(words) > 1 else None
            fd_global = "GLOBAL" in words
            if fd_name:
                stack[-1].names.append(fd_name)
            continue
        if level is None:
            continue
        entry = _parse_entry(level, words, section, fd_name, pictures)
        if entry is not None and section == "file" and fd_global:
            entry.global_ = True
        if entry is not None:
            _add_entry(stack[-1], entry)
    return programs


def _add_entry(program, entry):
    program.entries.append(entry)
    if entry.name is not None:
        program.names.append(entry.name)
    if entry.index_names:
        program.names += entry.index_names


def _same_record_areas(words):
    """The file names of each SAME RECORD AREA clause of an I-O-CONTROL sentence
    (SAME AREA and SAME SORT AREA share no record area)."""
    groups = []
    starts = [i for i, word in enumerate(words) if word == "SAME"] + [len(words)]
    for start, end in zip(starts, starts[1:]):
        clause = [w for w in words[start + 1:end] if w not in ("FOR", "AREA")]
        if clause and clause[0] == "RECORD":
            names = tuple(w.upper() for w in clause[1:] if w not in (",", ";"))
            if len(names) > 1:
                groups.append(names)
    return groups


def _currency_symbol(words):
    """The PICTURE symbol a CURRENCY SIGN clause of the sentence sets, or None:
    the sign itself, or the one given [WITH] PICTURE SYMBOL."""
    for i, word in enumerate(words):
        if word != "CURRENCY":
            continue
        j = i + 1
        while j < len(words) and words[j] in ("SIGN", "IS"):
            j += 1
        if j >= len(words) or not is_literal(words[j]):
            return None
        symbol = literal_text(words[j])
        k = j + 1
        if words[k:k + 1] == ["WITH"]:
            k += 1
        if words[k:k + 2] == ["PICTURE", "SYMBOL"] and k + 2 < len(words):
            symbol = literal_text(words[k + 2])
        return symbol if len(symbol) == 1 else None
    return None


def _is_decimal_comma(words):
    for i, word in enumerate(words[:-1]):
        if word == "DECIMAL-POINT":
            rest = [w for w in words[i + 1:i + 3] if w != "IS"]
            return bool(rest) and rest[0] == "COMMA"
    return False


def _parse_entry(level, words, section, fd_name, pictures):
    """The entry of a sentence whose tokens `words` (as data_sentences gives
    them) start with its level number. `pictures`: each PICTURE string met
    in the source, kept as first met (and the values of _parse_values)."""
    if level == 78:
        return None
    if level == 88:
        entry = Condition(level, section, fd_name)
    elif level == 66:
        entry = Renaming(level, section, fd_name)
    else:
        entry = Entry(level, section, fd_name)
    i = 1
    n = len(words)
    if n > 1:
        name = words[1]
        if name not in _NOT_NAMES and "'" not in name and '"' not in name:
            entry.name = None if name == "FILLER" else name
            i = 2
    constant = False
    # A literal is never a clause word.
    clause_of = _CLAUSE.get
    while i < n:
        word = words[i]
        i += 1
        clause = clause_of(word)
        if clause is None:
            continue
        if clause == _PIC:
            if i < n and words[i] == "IS":
                i += 1
            if i < n:
                # Items by the thousand share a few pictures: one string each.
                pic = words[i]
                entry.pic = pictures.setdefault(pic, pic)
                i += 1
        elif clause == _USAGE_WORD:
            entry.usage = _USAGES[word]
            if i < n and words[i] in ("SIGNED", "UNSIGNED"):
                entry.unsigned = words[i] == "UNSIGNED"
                i += 1
        elif clause == _VALUE:
            entry.values = entry.values or []
            i = _parse_values(words, i, entry.values, pictures)
        elif word == "USAGE":
            if i < n and words[i] == "IS":
                i += 1
        elif word == "OCCURS":
            counts = []
            while i < n and words[i].isdigit() and words[i].isascii():
                counts.append(int(words[i]))
                i += 1
                if i < n and words[i] == "TO":
                    i += 1
            entry.occurs = max(counts) if counts else 1
            if i < n and words[i] == "TIMES":
                i += 1
            if i < n and words[i] == "DEPENDING":
                i += 1
                if i < n and words[i] == "ON":
                    i += 1
                if i < n:
                    name, qualifiers = words[i], []
                    i += 1
                    while i + 1 < n and words[i] in ("OF", "IN"):
                        qualifiers.append(words[i + 1])
                        i += 2
                    entry.depending = (name, tuple(qualifiers))
        elif word == "INDEXED":
            if i < n and words[i] == "BY":
                i += 1
            while i < n and words[i] not in _CLAUSE_WORDS and not is_literal(words[i]):
                entry.index_names = entry.index_names or []
                entry.index_names.append(words[i])
                i += 1
        elif word == "REDEFINES":
            if i < n:
                entry.redefines = words[i]
                i += 1
        elif word == "FALSE":
            # Read past where no condition name holds them.
            if level == 88:
                entry.false_values = entry.false_values or []
                i = _parse_values(words, i, entry.false_values, pictures)
            else:
                i = _parse_values(words, i, [], pictures)
        elif word == "SIGN":
            pass
        elif word in ("LEADING", "TRAILING"):
            entry.sign_leading = word == "LEADING"
            if i < n and words[i] == "SEPARATE":
                entry.clause_flags |= SIGN_SEPARATE
                i += 1
                if i < n and words[i] == "CHARACTER":
                    i += 1
        elif word in ("JUST", "JUSTIFIED"):
            entry.clause_flags |= JUSTIFIED
        elif word == "BLANK":
            entry.clause_flags |= BLANK_ZERO
        elif word in ("SYNC", "SYNCHRONIZED"):
            entry.clause_flags |= SYNC
        elif word == "EXTERNAL":
            pass
        elif word == "GLOBAL":
            entry.global_ = True
        elif word == "CONSTANT":
            constant = True
        elif word == "RENAMES":
            names = []
            while i < n and not is_literal(words[i]):
                if words[i] in ("THRU", "THROUGH"):
                    names.append(None)
                elif words[i] not in ("OF", "IN"):
                    names.append(words[i])
                i += 1
            if level == 66:
                entry.renames = names
    if constant:
        return None
    return entry


def _parse_values(words, i, out, shared):
    """Read VALUE operands into `out` as (low, high) token pairs; returns the
    index after them. `shared`: value -> its (value, value), for the values
    met so far (condition names by the thousand say VALUE 'Y')."""
    n = len(words)
    if i < n and words[i] in ("IS", "ARE"):
        i += 1
    pending = None
    through = False
    while i < n:
        word = words[i]
        if word in ("THRU", "THROUGH"):
            through = True
            i += 1
            continue
        if word == "ALL":
            i += 1
            if i < n:
                if is_literal(words[i]):
                    value = ("all", literal_bytes(words[i]))
                else:
                    value = ("all", words[i].encode("latin-1", "replace"))
                i += 1
            else:
                break
        elif "'" in word or '"' in word:
            data = literal_bytes(word)
            i += 1
            while i + 1 < n and words[i] == "&" and is_literal(words[i + 1]):
                data += literal_bytes(words[i + 1])
                i += 2
            value = ("lit", data)
        elif word in _FIGURATIVE:
            value = ("fig", _FIGURATIVE[word])
            i += 1
        elif word.isdigit() and word.isascii() or _NUMBER.fullmatch(word):
            value = ("num", word)
            i += 1
        else:
            break
        if through and pending is not None:
            out[-1] = (pending, value)
            pending = None
        else:
            pair = shared.get(value)
            if pair is None:
                pair = shared[value] = (value, value)
            out.append(pair)
            pending = pair[0]
        through = False
    return i
