"""The DATA DIVISION of a preprocessed COBOL source, laid out as GnuCOBOL lays it.

cobc -g keeps <stem>.i: the source after COPY and REPLACING, with comments and
sequence areas gone, continuation lines joined and `#line` markers naming the
files. This module reads the data entries of every program in it and computes
what cobc 3.1 computes for each item (under the -std dialect and binary options
the program was compiled with): offset in its record, size, and the
cob_field_attr of the item (type, digits, scale, flags, picture). The generated C says the same for the fields the procedure
code uses; `data_map` prefers those, this fills in every other item.

Nothing here raises for odd input: an entry it cannot read is laid out as
well as it can be, or left out.
"""

import re
from collections import namedtuple
from decimal import Decimal, InvalidOperation

# The field types and flags are libcob/common.h's, kept with the decoding.
from glimber_gdb.decode import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_BINARY_TRUNC, COB_FLAG_BLANK_ZERO, COB_FLAG_HAVE_SIGN,
    COB_FLAG_IS_FP, COB_FLAG_IS_POINTER, COB_FLAG_JUSTIFIED, COB_FLAG_NO_SIGN_NIBBLE,
    COB_FLAG_REAL_BINARY, COB_FLAG_SIGN_LEADING, COB_FLAG_SIGN_SEPARATE, COB_TYPE_ALPHANUMERIC,
    COB_TYPE_ALPHANUMERIC_EDITED, COB_TYPE_GROUP, COB_TYPE_NATIONAL, COB_TYPE_NATIONAL_EDITED,
    COB_TYPE_NUMERIC_BINARY, COB_TYPE_NUMERIC_COMP5, COB_TYPE_NUMERIC_DISPLAY, COB_TYPE_NUMERIC_DOUBLE,
    COB_TYPE_NUMERIC_EDITED, COB_TYPE_NUMERIC_FLOAT, COB_TYPE_NUMERIC_PACKED, FieldAttr)

NATIVE_SIGNED = COB_FLAG_REAL_BINARY | COB_FLAG_HAVE_SIGN
FLOATING = COB_FLAG_IS_FP | COB_FLAG_HAVE_SIGN
# An index name (INDEXED BY) is a C int of its own, which cobc describes (and
# DISPLAY prints) as a USAGE INDEX item.
INDEX_NAME_ATTR = FieldAttr(COB_TYPE_NUMERIC_COMP5, 9, 0, NATIVE_SIGNED, None)
INDEX_NAME_SIZE = 4

GROUP_ATTR = FieldAttr(COB_TYPE_GROUP, 0, 0, 0, None)

ALPHANUMERIC_ATTR = FieldAttr(COB_TYPE_ALPHANUMERIC, 0, 0, 0, None)

# cobc rounds each LOCAL-STORAGE record up to this many bytes.
LOCAL_STORAGE_ALIGN = 16
MAX_BINARY_DIGITS = 18
# cobc refuses items this long; past them a number in a PICTURE is garbage.
MAX_REPEAT = 1 << 31
# A figurative constant stands for as many bytes as its item has, up to this.
MAX_FIGURATIVE = 1 << 16
# Past this, a COMP-X size or digit count is nonsense; it only bounds the work.
COMP_X_LIMIT = 64
NATIONAL_UNIT = 2

SECTIONS = {
    "WORKING-STORAGE": "working",
    "LOCAL-STORAGE": "local",
    "LINKAGE": "linkage",
    "FILE": "file",
}

Rules = namedtuple("Rules", "binary_size binary_truncate binary_comp_1 sync decimal_comma")
# The layout rules of each -std dialect that change sizes or attributes
# (from the .conf files GnuCOBOL installs).
_DIALECTS = {
    "default": Rules("1-2-4-8", True, False, True, False),
    "cobol85": Rules("1-2-4-8", True, False, False, False),
    "cobol2002": Rules("1-2-4-8", True, False, True, False),
    "cobol2014": Rules("1-2-4-8", True, False, True, False),
    "xopen": Rules("1-2-4-8", True, False, True, False),
    "acu": Rules("1-2-4-8", True, True, True, False),
    "bs2000": Rules("2-4-8", True, False, True, False),
    "ibm": Rules("2-4-8", False, False, True, False),
    "mvs": Rules("2-4-8", False, False, True, False),
    "realia": Rules("2-4-8", False, False, True, False),
    "rm": Rules("2-4-8", True, True, True, False),
    "mf": Rules("1--8", False, False, True, False),
}
DEFAULT_RULES = _DIALECTS["default"]
_COMPILE_COMMAND = re.compile(r"^/\* Compile command\s+(.*?)\s*\*/$", re.M)


def compile_rules(c_text):
    """The layout rules of the cobc command that generated `c_text`, as its
    header records it: -std, -fbinary-size, -f[no-]binary-truncate."""
    match = _COMPILE_COMMAND.search(c_text[:4096])
    rules = DEFAULT_RULES
    if match is None:
        return rules
    words = match.group(1).split()
    for i, word in enumerate(words):
        value = None
        if word.startswith("-std="):
            value = word[5:]
        elif word == "-std" and i + 1 < len(words):
            value = words[i + 1]
        if value is not None:
            dialect = value[:-7] if value.endswith("-strict") else value
            rules = _DIALECTS.get(dialect, rules)
        elif word.startswith("-fbinary-size="):
            size = word.split("=", 1)[1]
            if size in ("1-2-4-8", "2-4-8", "1--8"):
                rules = rules._replace(binary_size=size)
        elif word == "-fbinary-truncate":
            rules = rules._replace(binary_truncate=True)
        elif word in ("-fno-binary-truncate", "-fnotrunc"):
            rules = rules._replace(binary_truncate=False)
    return rules


_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<lit>(?:[XxNnZzBbHhGgUu][Xx]?)?(?:"(?:[^"\n]|"")*"|'(?:[^'\n]|'')*'))
  | (?P<open>["'][^\n]*)
  | (?P<period>\.(?=\s|$))
  | (?P<sep>[,;](?=\s|$))
  | (?P<word>(?:[^\s.,;'"]|[.,;](?!\s|$))+)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL)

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

# Size in bytes and digits of the fixed-size binary usages.
_FIXED_BINARY = {
    "char": (1, 2), "short": (2, 4), "long": (4, 9), "double-int": (8, 18),
    "ushort": (2, 4), "ulong": (4, 9), "udouble-int": (8, 18),
}

_CLAUSE_WORDS = frozenset(_USAGES) | {
    "PIC", "PICTURE", "USAGE", "VALUE", "VALUES", "OCCURS", "REDEFINES",
    "SIGN", "LEADING", "TRAILING", "JUST", "JUSTIFIED", "BLANK", "SYNC",
    "SYNCHRONIZED", "EXTERNAL", "GLOBAL", "RENAMES", "BASED", "INDEXED",
    "ASCENDING", "DESCENDING", "DEPENDING", "TIMES", "TO", "KEY", "IS",
    "ARE", "ANY", "CONSTANT", "SIGNED", "UNSIGNED", "FILLER",
}

_FIGURATIVE = {
    "SPACE": b" ", "SPACES": b" ",
    "ZERO": b"0", "ZEROS": b"0", "ZEROES": b"0",
    "HIGH-VALUE": b"\xff", "HIGH-VALUES": b"\xff",
    "LOW-VALUE": b"\x00", "LOW-VALUES": b"\x00",
    "QUOTE": b'"', "QUOTES": b'"',
    "NULL": b"\x00", "NULLS": b"\x00",
}


class Entry:
    """One data description entry, then the item it lays out."""

    __slots__ = (
        "level", "name", "section", "fd_name", "pic", "usage", "unsigned",
        "occurs", "redefines", "values", "false_values", "sign_leading",
        "sign_separate", "justified", "blank_zero", "sync",
        "external", "global_", "renames", "index_names", "constant",
        "parent", "children", "record", "offset", "size",
        "attr", "dimensions", "condition", "kind", "depending", "dimension_depending",
    )

    def __init__(self, level, section, fd_name):
        self.level = level
        self.name = None
        self.section = section
        self.fd_name = fd_name
        self.pic = None
        self.usage = None
        self.unsigned = None
        self.occurs = None
        self.redefines = None
        self.values = []
        self.false_values = []
        self.sign_leading = None
        self.sign_separate = False
        self.justified = False
        self.blank_zero = False
        self.sync = False
        self.external = False
        self.global_ = False
        self.renames = None
        self.index_names = []
        self.constant = False
        self.parent = None
        self.children = []
        self.record = None
        self.offset = 0
        self.size = 0
        self.attr = ALPHANUMERIC_ATTR
        self.dimensions = ()
        self.condition = None
        self.kind = None
        # OCCURS ... DEPENDING ON: (name, qualifiers) of the object, else None;
        # and one such per table the item is in, as `dimensions` has them.
        self.depending = None
        self.dimension_depending = ()

    def qualifiers(self):
        names = []
        item = self.parent
        while item is not None:
            if item.name is not None:
                names.append(item.name)
            item = item.parent
        return tuple(names)


class SourceProgram:
    """The data entries of one program, in source order, after `lay_out`."""

    __slots__ = ("program_id", "entries", "records", "decimal_comma", "parent")

    def __init__(self, program_id, parent=None):
        self.program_id = program_id
        self.entries = []
        self.records = []
        self.decimal_comma = False
        self.parent = parent     # the program this one is nested in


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


def _boundary(words):
    """Where in a PROCEDURE DIVISION sentence a program ends or the next one
    starts (a last statement needs no period), or None."""
    for i, word in enumerate(words):
        if word in ("PROGRAM-ID", "FUNCTION-ID", "IDENTIFICATION"):
            return i
        if word == "END" and i + 1 < len(words) and words[i + 1] in ("PROGRAM", "FUNCTION"):
            return i
    return None


def parse_programs(text, rules=DEFAULT_RULES):
    """Every program of a preprocessed source, in the order of their PROGRAM-ID
    paragraphs (nested ones included), each with its data entries."""
    programs = []
    stack = []
    state = None          # None, "data", "procedure"
    section = None
    fd_name = None
    fd_global = False
    expect_id = False
    decimal_comma = False
    for sentence in sentences(tokens(text)):
        words = [t.upper() if k == "word" else t for k, t in sentence]
        if state == "procedure":
            cut = _boundary(words)
            if cut is None:
                continue
            sentence = sentence[cut:]
            words = words[cut:]
        head = words[0]
        if expect_id:
            expect_id = False
            program = SourceProgram(_literal_text(sentence[0]), stack[-1] if stack else None)
            program.decimal_comma = decimal_comma
            programs.append(program)
            stack.append(program)
            state = None
            continue
        if head in ("PROGRAM-ID", "FUNCTION-ID"):
            state = None
            if len(sentence) > 1:
                program = SourceProgram(_literal_text(sentence[1]), stack[-1] if stack else None)
                program.decimal_comma = decimal_comma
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
        if _is_decimal_comma(words):
            decimal_comma = True
            for program in stack:
                program.decimal_comma = True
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
            continue
        if not re.fullmatch(r"[0-9]{1,2}", head):
            continue
        entry = _parse_entry(int(head), sentence[1:], section, fd_name)
        if entry is not None and section == "file" and fd_global:
            entry.global_ = True
        if entry is not None:
            stack[-1].entries.append(entry)
    for program in programs:
        lay_out(program, rules._replace(decimal_comma=program.decimal_comma))
    return programs


def _is_decimal_comma(words):
    for i, word in enumerate(words[:-1]):
        if word == "DECIMAL-POINT":
            rest = [w for w in words[i + 1:i + 3] if w != "IS"]
            return bool(rest) and rest[0] == "COMMA"
    return False


def _literal_text(token):
    kind, text = token
    if kind == "lit" and len(text) >= 2 and text[0] in "'\"":
        return text[1:-1]
    return text


def _literal_bytes(text):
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


def _parse_entry(level, rest, section, fd_name):
    entry = Entry(level, section, fd_name)
    words = [t.upper() if k == "word" else t for k, t in rest]
    i = 0
    if rest and rest[0][0] == "word" and words[0] not in _CLAUSE_WORDS - {"FILLER"}:
        entry.name = None if words[0] == "FILLER" else words[0]
        i = 1
    n = len(words)
    while i < n:
        word = words[i]
        kind = rest[i][0]
        i += 1
        if kind != "word":
            continue
        if word in ("PIC", "PICTURE"):
            if i < n and words[i] == "IS":
                i += 1
            if i < n:
                entry.pic = words[i]
                i += 1
        elif word == "USAGE":
            if i < n and words[i] == "IS":
                i += 1
        elif word in _USAGES:
            entry.usage = _USAGES[word]
            if i < n and words[i] in ("SIGNED", "UNSIGNED"):
                entry.unsigned = words[i] == "UNSIGNED"
                i += 1
        elif word == "OCCURS":
            counts = []
            while i < n and re.fullmatch(r"[0-9]+", words[i]):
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
            while i < n and rest[i][0] == "word" and words[i] not in _CLAUSE_WORDS:
                entry.index_names.append(words[i])
                i += 1
        elif word == "REDEFINES":
            if i < n:
                entry.redefines = words[i]
                i += 1
        elif word in ("VALUE", "VALUES"):
            i = _parse_values(rest, words, i, entry.values)
        elif word == "FALSE":
            i = _parse_values(rest, words, i, entry.false_values)
        elif word == "SIGN":
            pass
        elif word in ("LEADING", "TRAILING"):
            entry.sign_leading = word == "LEADING"
            if i < n and words[i] == "SEPARATE":
                entry.sign_separate = True
                i += 1
                if i < n and words[i] == "CHARACTER":
                    i += 1
        elif word in ("JUST", "JUSTIFIED"):
            entry.justified = True
        elif word == "BLANK":
            entry.blank_zero = True
        elif word in ("SYNC", "SYNCHRONIZED"):
            entry.sync = True
        elif word == "EXTERNAL":
            entry.external = True
        elif word == "GLOBAL":
            entry.global_ = True
        elif word == "CONSTANT":
            entry.constant = True
        elif word == "RENAMES":
            names = []
            while i < n and rest[i][0] == "word":
                if words[i] in ("THRU", "THROUGH"):
                    names.append(None)
                elif words[i] not in ("OF", "IN"):
                    names.append(words[i])
                i += 1
            entry.renames = names
    if level == 78 or entry.constant:
        return None
    return entry


def _parse_values(rest, words, i, out):
    """Read VALUE operands into `out` as (low, high) token pairs; returns the
    index after them."""
    n = len(words)
    if i < n and words[i] in ("IS", "ARE"):
        i += 1
    pending = None
    through = False
    while i < n:
        kind, text = rest[i]
        word = words[i]
        if kind == "word" and word in ("THRU", "THROUGH"):
            through = True
            i += 1
            continue
        if kind == "word" and word == "ALL":
            i += 1
            if i < n:
                if rest[i][0] == "lit":
                    value = ("all", _literal_bytes(rest[i][1]))
                else:
                    value = ("all", words[i].encode("latin-1", "replace"))
                i += 1
            else:
                break
        elif kind == "lit":
            data = _literal_bytes(text)
            i += 1
            while i + 1 < n and words[i] == "&" and rest[i + 1][0] == "lit":
                data += _literal_bytes(rest[i + 1][1])
                i += 2
            value = ("lit", data)
        elif word in _FIGURATIVE:
            value = ("fig", _FIGURATIVE[word])
            i += 1
        elif re.fullmatch(r"[+-]?[0-9]*[.,]?[0-9]+", word):
            value = ("num", word)
            i += 1
        else:
            break
        if through and pending is not None:
            out[-1] = (pending, value)
            pending = None
        else:
            out.append((value, value))
            pending = value
        through = False
    return i


# --- layout -------------------------------------------------------------------

def lay_out(program, rules=DEFAULT_RULES):
    """Builds the item tree of `program`, then offsets, sizes and attributes."""
    records = []
    stack = []
    last = None
    for entry in program.entries:
        if entry.level == 88:
            if last is not None:
                entry.parent = last
                entry.record = last.record
            continue
        if entry.level in (1, 77) or not stack or entry.level == 66:
            if entry.level == 66:
                if records:
                    entry.parent = records[-1]
                    entry.record = records[-1]
                continue
            records.append(entry)
            entry.record = entry
            stack = [entry]
            last = entry
            continue
        while stack and stack[-1].level >= entry.level:
            stack.pop()
        if not stack:
            records.append(entry)
            entry.record = entry
            stack = [entry]
            last = entry
            continue
        parent = stack[-1]
        entry.parent = parent
        entry.record = parent.record
        parent.children.append(entry)
        stack.append(entry)
        last = entry
    program.records = records
    for record in records:
        _inherit(record, None, None)
        _size(record, 0, rules)
        _place(record, ())
    _place_local(records)
    for entry in program.entries:
        if entry.level == 66:
            _rename(entry)
        elif entry.level == 88 and entry.parent is not None:
            _condition(entry)


def _inherit(entry, usage, sign):
    """USAGE and SIGN given on a group hold for everything under it."""
    if entry.usage is None:
        entry.usage = usage
    if entry.sign_leading is None:
        entry.sign_leading = sign[0] if sign else None
        if sign:
            entry.sign_separate = entry.sign_separate or sign[1]
    child_sign = (entry.sign_leading, entry.sign_separate) if entry.sign_leading is not None else sign
    for child in entry.children:
        _inherit(child, entry.usage, child_sign)


def _size(entry, start, rules):
    """Sets entry.size (one occurrence) and the offsets of its children
    relative to the record; `start` is the entry's own offset in the record."""
    entry.offset = start
    if not entry.children:
        entry.size, entry.attr, entry.kind = _elementary(entry, rules)
        return entry.size
    size = 0
    by_name = {}
    for child in entry.children:
        if child.redefines is not None and child.redefines in by_name:
            base = by_name[child.redefines]
            _size(child, base.offset, rules)
            grown = (child.offset + child.size * (child.occurs or 1)) - (start + size)
            if grown > 0:
                size += grown
        else:
            offset = start + size
            if child.sync and rules.sync and not child.children:
                align = _sync_align(child, rules)
                if align > 1 and offset % align:
                    pad = align - offset % align
                    offset += pad
                    size += pad
            size += _size(child, offset, rules) * (child.occurs or 1)
        if child.name is not None:
            by_name[child.name] = child
    if entry.occurs is not None and rules.sync:
        # Each occurrence of a table with SYNC items is a whole number of
        # their alignment; cobc puts the slack before the last item.
        align = max([_sync_align(c, rules) for c in entry.children if c.sync and not c.children] or [1])
        if size % align:
            pad = align - size % align
            size += pad
            _shift(entry.children[-1], pad)
    entry.size = size
    entry.attr = GROUP_ATTR
    entry.kind = "group"
    return size


def variable_size(entry):
    """(DEPENDING ON reference, bytes before the table, stride, most occurrences)
    when `entry` is a group whose size follows an OCCURS DEPENDING ON table
    inside it (the table ends its record), else None."""
    inner = len(entry.dimensions) + 1
    stack = list(entry.children)
    while stack:
        child = stack.pop()
        if child.depending is not None and len(child.dimensions) == inner:
            return child.depending, child.offset - entry.offset, child.size, child.occurs
        if child.occurs is None:
            stack.extend(child.children)
    return None


def _sync_align(entry, rules):
    size, attr, kind = _elementary(entry, rules)
    if kind in ("binary", "float", "pointer") and size in (2, 4, 8):
        return size
    return 1


def _place(entry, dims, depending=()):
    """Sets the (count, stride) of every table the entry is in, outermost first,
    and what each table's count depends on."""
    if entry.occurs is not None:
        dims = dims + ((entry.occurs, entry.size),)
        depending = depending + (entry.depending,)
    entry.dimensions = dims
    entry.dimension_depending = depending
    for child in entry.children:
        _place(child, dims, depending)


def _place_local(records):
    """LOCAL-STORAGE records sit one after the other in one allocation, each
    rounded up; a REDEFINES record shares the record it redefines."""
    offset = 0
    by_name = {}
    for record in records:
        if record.section != "local":
            continue
        if record.redefines is not None and record.redefines in by_name:
            _shift(record, by_name[record.redefines].offset)
            continue
        _shift(record, offset)
        by_name[record.name] = record
        total = record.size * (record.occurs or 1)
        offset += -(-max(total, 1) // LOCAL_STORAGE_ALIGN) * LOCAL_STORAGE_ALIGN


def _shift(entry, delta):
    entry.offset += delta
    for child in entry.children:
        _shift(child, delta)


# --- elementary items -------------------------------------------------------------

def pic_runs(pic):
    """A PICTURE string as cobc stores it: runs of (symbol, count), CR and DB
    one symbol ('C', 'D') each."""
    runs = []
    i = 0
    n = len(pic)
    while i < n:
        ch = pic[i]
        if ch == "(":
            close = pic.find(")", i)
            if close < 0:
                break
            count = pic[i + 1:close]
            if runs and re.fullmatch(r"[0-9]+", count):
                symbol, have = runs[-1]
                runs[-1] = (symbol, have + min(int(count), MAX_REPEAT) - 1)
            i = close + 1
            continue
        if pic.startswith(("CR", "DB"), i):
            ch = pic[i]
            i += 2
        else:
            i += 1
        if runs and runs[-1][0] == ch:
            runs[-1] = (ch, runs[-1][1] + 1)
        else:
            runs.append((ch, 1))
    return runs


def _numeric_digits_scale(runs):
    """Digits and scale of a numeric PICTURE (9, P, V, S)."""
    digits = 0
    after_point = None
    trailing_p = 0
    leading_p = False
    for symbol, count in runs:
        if symbol == "9":
            digits += count
            trailing_p = 0
            if after_point is not None:
                after_point += count
        elif symbol == "P":
            if digits == 0 and after_point is None:
                leading_p = True
            digits += count
            if after_point is not None:
                after_point += count
            else:
                trailing_p += count
        elif symbol == "V":
            after_point = 0
            trailing_p = 0
    if leading_p:
        return digits, digits
    if after_point is not None:
        return digits, after_point
    return digits, -trailing_p


def _char_count(runs):
    return sum(count * (2 if symbol in "CD" else 1)
               for symbol, count in runs if symbol not in "VSP")


def _pic_category(runs):
    symbols = {symbol for symbol, _ in runs}
    if not symbols:
        return "alphanumeric"
    if "N" in symbols:
        return "national-edited" if symbols - {"N"} else "national"
    if symbols <= set("9SVP"):
        return "numeric"
    if symbols <= {"A"}:
        return "alphabetic"
    if symbols <= set("XA9"):
        return "alphanumeric"
    if symbols & {"X", "A"}:
        return "alphanumeric-edited"
    return "numeric-edited"


def _edited_digits_scale(runs, decimal_comma):
    point = "," if decimal_comma else "."
    digits = 0
    scale = 0
    after = False
    floating = None
    for symbol, count in runs:
        if symbol in ("9", "Z", "*"):
            positions = count
        elif symbol in ("+", "-", "$") and (count > 1 or floating == symbol):
            positions = count - 1 if floating != symbol else count
            floating = symbol
        else:
            positions = 0
        if symbol in (point, "V"):
            after = True
        digits += positions
        if after:
            scale += positions
    return digits, scale


# Bytes of a binary item by digits under binary-size 1--8 (signed, unsigned).
_PACKED_BINARY_SIGNED = (2, 4, 6, 9, 11, 14, 16, 18)
_PACKED_BINARY_UNSIGNED = (2, 4, 7, 9, 12, 14, 16, 18)


def _binary_bytes(digits, binary_size, signed):
    if binary_size == "1--8":
        limits = _PACKED_BINARY_SIGNED if signed else _PACKED_BINARY_UNSIGNED
        for size, limit in enumerate(limits, 1):
            if digits <= limit:
                return size
        return 8
    if digits <= 2 and binary_size == "1-2-4-8":
        return 1
    if digits <= 4:
        return 2
    if digits <= 9:
        return 4
    return 8


def _elementary(entry, rules):
    """(size, attr, kind) of an elementary item."""
    runs = pic_runs(entry.pic) if entry.pic else []
    usage = entry.usage or "display"
    signed = any(symbol == "S" for symbol, _ in runs)
    sign_flag = COB_FLAG_HAVE_SIGN if signed else 0
    digits, scale = _numeric_digits_scale(runs)
    if usage in _FIXED_BINARY:
        size, digits = _FIXED_BINARY[usage]
        unsigned = entry.unsigned if entry.unsigned is not None else usage.startswith("u")
        flags = COB_FLAG_REAL_BINARY | (0 if unsigned else COB_FLAG_HAVE_SIGN)
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, 0, flags, None), "binary"
    if usage == "comp1" and rules.binary_comp_1:
        return 2, FieldAttr(COB_TYPE_NUMERIC_BINARY, 4, 0, NATIVE_SIGNED, None), "binary"
    if usage in ("float", "comp1"):
        return 4, FieldAttr(COB_TYPE_NUMERIC_FLOAT, 15, 8, FLOATING, None), "float"
    if usage == "double":
        return 8, FieldAttr(COB_TYPE_NUMERIC_DOUBLE, 34, 17, FLOATING, None), "float"
    if usage == "index":
        return 4, FieldAttr(COB_TYPE_NUMERIC_COMP5, 9, 0, NATIVE_SIGNED, None), "binary"
    if usage == "pointer":
        return 8, FieldAttr(COB_TYPE_NUMERIC_BINARY, 17, 0, COB_FLAG_IS_POINTER, None), "pointer"
    category = _pic_category(runs)
    if usage in ("compx", "compn") and category != "numeric":
        size = _char_count(runs)
        digits = min(len(str(256 ** min(max(size, 1), COMP_X_LIMIT) - 1)) - 1, MAX_BINARY_DIGITS)
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, 0, COB_FLAG_BINARY_SWAP, None), "binary"
    # P positions are scaling only: they take no room.
    stored = sum(count for symbol, count in runs if symbol == "9")
    if usage in ("binary", "comp5", "compx", "compn"):
        if usage in ("compx", "compn"):
            bits = (10 ** min(stored, COMP_X_LIMIT) - 1).bit_length() + (1 if signed else 0)
            size = max(1, -(-bits // 8))
            flags = COB_FLAG_BINARY_SWAP | sign_flag
        elif usage == "comp5":
            size = _binary_bytes(stored, rules.binary_size, signed)
            flags = COB_FLAG_REAL_BINARY | sign_flag
        else:
            size = _binary_bytes(stored, rules.binary_size, signed)
            flags = COB_FLAG_BINARY_SWAP | sign_flag
            if rules.binary_truncate:
                flags |= COB_FLAG_BINARY_TRUNC
        return size, FieldAttr(COB_TYPE_NUMERIC_BINARY, digits, scale, flags, None), "binary"
    if usage == "packed":
        size = stored // 2 + 1
        return size, FieldAttr(COB_TYPE_NUMERIC_PACKED, digits, scale, sign_flag, None), "packed"
    if usage == "comp6":
        size = (stored + 1) // 2
        attr = FieldAttr(COB_TYPE_NUMERIC_PACKED, digits, scale, COB_FLAG_NO_SIGN_NIBBLE, None)
        return size, attr, "packed"
    # DISPLAY, NATIONAL and COMP-0 (which cobc 3.1 stores as DISPLAY).
    if category == "numeric":
        size = sum(count for symbol, count in runs if symbol == "9")
        flags = sign_flag
        if signed and entry.sign_separate:
            flags |= COB_FLAG_SIGN_SEPARATE
            size += 1
        if signed and entry.sign_leading:
            flags |= COB_FLAG_SIGN_LEADING
        if entry.blank_zero:
            pic = tuple((s, c) for s, c in runs if s != "S")
            attr = FieldAttr(COB_TYPE_NUMERIC_EDITED, digits, scale, flags | COB_FLAG_BLANK_ZERO, pic)
            return size, attr, "edited"
        return size, FieldAttr(COB_TYPE_NUMERIC_DISPLAY, digits, scale, flags, None), "numeric"
    if category == "numeric-edited":
        digits, scale = _edited_digits_scale(runs, rules.decimal_comma)
        flags = COB_FLAG_HAVE_SIGN if any(s in "+-CD" for s, _ in runs) else 0
        if entry.blank_zero:
            flags |= COB_FLAG_BLANK_ZERO
        attr = FieldAttr(COB_TYPE_NUMERIC_EDITED, digits, scale, flags, tuple(runs))
        return _char_count(runs), attr, "edited"
    if category == "alphanumeric-edited":
        digits = sum(count for symbol, count in runs if symbol in "XA9")
        return _char_count(runs), FieldAttr(COB_TYPE_ALPHANUMERIC_EDITED, digits, 0, 0, tuple(runs)), "edited"
    flags = COB_FLAG_JUSTIFIED if entry.justified else 0
    if category == "national":
        return _char_count(runs) * NATIONAL_UNIT, FieldAttr(COB_TYPE_NATIONAL, 0, 0, flags, None), "national"
    if category == "national-edited":
        nationals = sum(count for symbol, count in runs if symbol == "N")
        return (_char_count(runs) + nationals * (NATIONAL_UNIT - 1),
                FieldAttr(COB_TYPE_NATIONAL_EDITED, nationals, 0, 0, tuple(runs)), "national")
    return _char_count(runs), FieldAttr(COB_TYPE_ALPHANUMERIC, 0, 0, flags, None), "alphanumeric"


# --- level 66 and 88 --------------------------------------------------------------

def _rename(entry):
    record = entry.record
    names = entry.renames or []
    if record is None or not names or names[0] is None:
        return
    first = _find_in(record, names[0])
    last = _find_in(record, names[-1]) if len(names) >= 3 and names[-2] is None else None
    if first is None:
        return
    entry.offset = first.offset
    if last is None:
        entry.size = first.size * (first.occurs or 1)
        entry.attr = first.attr
        entry.kind = first.kind
        if is_numeric_attr(first.attr):
            # cobc gives the new name the digits of the item, not its usage.
            sign = first.attr.flags & (COB_FLAG_HAVE_SIGN | COB_FLAG_SIGN_SEPARATE | COB_FLAG_SIGN_LEADING)
            entry.attr = FieldAttr(COB_TYPE_NUMERIC_DISPLAY, first.attr.digits, first.attr.scale, sign, None)
            entry.kind = "numeric"
    else:
        end = last.offset + last.size * (last.occurs or 1)
        entry.size = max(0, end - first.offset)
        entry.attr = ALPHANUMERIC_ATTR
        entry.kind = "alphanumeric"
    entry.dimensions = ()


def _find_in(item, name):
    if item.name == name:
        return item
    for child in item.children:
        found = _find_in(child, name)
        if found is not None:
            return found
    return None


def is_numeric_attr(attr):
    return (attr.type & 0xF0) == 0x10


def _condition(entry):
    parent = entry.parent
    entry.offset = parent.offset
    entry.size = parent.size
    entry.attr = parent.attr
    entry.dimensions = parent.dimensions
    entry.kind = "condition"
    numeric = is_numeric_attr(parent.attr)
    ranges = []
    for low, high in entry.values:
        low = _condition_value(low, numeric, parent.size)
        high = _condition_value(high, numeric, parent.size)
        if low is not None and high is not None:
            ranges.append((low, high))
    entry.condition = tuple(ranges)


def _condition_value(value, numeric, size):
    kind, data = value
    if numeric:
        if kind == "fig" and data == b"0":
            return Decimal(0)
        text = data if kind == "num" else data.decode("latin-1")
        try:
            number = Decimal(text.replace(",", "."))
        except (InvalidOperation, ValueError):
            return Decimal(0) if kind == "fig" else None
        return number if number.is_finite() else None
    if kind == "num":
        return data.encode("latin-1", "replace")
    if kind in ("fig", "all"):
        if not data:
            return b""
        size = min(size, MAX_FIGURATIVE)
        return (data * (size // len(data) + 1))[:max(size, len(data))]
    return data
