# SPDX-License-Identifier: MIT
"""What the C that cobc -g generated says about a program's data: its programs
and functions, the storage of its records (b_N), and the fields its procedure
code uses (f_N) with their offsets and cob_field_attrs (a_N, p_N)."""

import itertools
import os
import re

from glimber_gdb.source.compile_options import module_options
from glimber_gdb.system.blocks import BLOCK_BYTES, ChangedWhileRead, cut_blocks, text_chunks  # noqa: F401 (ChangedWhileRead: raised from here)
from glimber_gdb.libcob.field_attr import FieldAttr

LOCAL_STORAGE_SYMBOL = "cob_local_ptr"

# What the generated C says, in order: a program starts, a function of it is
# defined (cobc wraps long parameter lists), its local header is included.
# Each starts a line: searched from the line feed before it, a literal the
# regex engine skips to, not tried at every character; the first line apart.
_OUTLINE_ITEMS = (
    r"(?:/\* PROGRAM-ID '(.*)' \*/$"
    r"|([A-Za-z_][A-Za-z0-9_]*) \(([^();{}]*)\)[ \t]*$"
    r'|[ \t]*#include "([^"/\n]+\.c\.l[0-9]*\.h)")')
_PARAM = r"\bb_([0-9]+)\b"
# Two passes over a header find every declaration these tables take: the
# fields (f_N), most of them, then record storage (b_N arrays), pointers
# (b_N = NULL) and index names (int b_N); one regex for all ran slower, and
# made tuples of every group for each line. Each is one line, starting it,
# matched from the line feed before it (see _OUTLINE_ITEMS); [^\S\n] for a
# blank, no class that could take a line feed ([^\n]* is .* without re.S,
# which the engine runs faster).
_FIELD_ITEMS = (
    r"static (?:const )?cob_field[^\S\n]+f_([0-9]+)[^\S\n]*=[^\S\n]*\{([0-9]+), "
    r"(?:NULL|b_([0-9]+)((?: \+ [0-9]+)*)|\(cob_u8_ptr\)[^,\n]*), &a_([0-9]+)\};[^\S\n]*/\* ([^\n]*) \*/")
_STORAGE_ITEMS = (
    r"static (?:"
    r"(?:cob_u8_t|unsigned char)[^\S\n]+b_([0-9]+)\[([0-9]+)\][^;\n]*;[^\S\n]*/\* ([^\n]*) \*/"
    r"|int[^\S\n]+b_([0-9]+);[^\S\n]*/\* ([^\n]*) \*/"
    r"|unsigned char[^\S\n]+\*b_([0-9]+) = NULL;[^\S\n]*/\* ([^\n]*) \*/)")
_ATTR_ITEMS = (
    r"static const cob_field_attr a_([0-9]+) =[^\S\n]*\{(0x[0-9a-fA-F]+),[^\S\n]*(-?[0-9]+),"
    r"[^\S\n]*(-?[0-9]+),[^\S\n]*(0x[0-9a-fA-F]+),[^\S\n]*(?:NULL|p_([0-9]+))\};")
_PIC = r"static const cob_pic_symbol p_([0-9]+)\[\] = \{([^;]*)\};"
_PIC_MARK = "cob_pic_symbol"
_PIC_SYMBOL = r"\{'((?:\\.|[^'\\])+)',\s*([0-9]+)\}"
_SET_DATA = r"COB_SET_DATA \(f_([0-9]+), (b_([0-9]+)|cob_local_ptr)((?: \+ [0-9]+)*)\)"
# A subscripted item's field (size, base, attr); when the base is a table's,
# its record storage and its first occurrence's offset, one term per
# subscript following (the lookahead stays within the base: none of what it
# takes is a comma).
_SET_FLD = (
    r"COB_SET_FLD\s*\(f[0-9]+, ([0-9]+), "
    r"(?:(?=(?:b_([0-9]+)|(cob_local_ptr))((?: \+ [0-9]+)*) \+ (?:[0-9]+ \* (?:[0-9]+|\()|\())|)"
    r"[^\n]*?, &a_([0-9]+)\)")
# An ANY LENGTH item's field takes the size of what the caller passed.
_PASSED_SIZE = r"\bf_([0-9]+)\.size = module->next->cob_procedure_params\[[0-9]+\]->size;"
_PASSED_SIZE_MARK = ".size = module->next->cob_procedure_params["
_MODULE_STAMP = re.compile(r"^#define\s+COB_MODULE_(DATE|TIME)\s+([0-9]+)\s*$", re.M)
_C_ESCAPES = {"\\'": "'", "\\\\": "\\", '\\"': '"', "\\0": "\0"}
# The most of any one generated file read. cobc -g writes some 150 bytes of
# .c and 40 of .i per data item: this is over a million items, and keeps what
# a map costs GDB in memory within bounds whatever lies beside a program.
MAX_FILE_BYTES = 64 << 20
# What of the start of a .c its compile command and module stamp are read from.
HEAD_CHARS = 8192
# A .c is read this many bytes at a time and its facts found block by block:
# it is several times the size of the .i, and read whole (as bytes, then as
# text) it was most of the new memory a map's first build touched.
C_BLOCK_BYTES = BLOCK_BYTES
# Where a block of a .c may end: no fact searched for holds a ';' that ends
# a line (see c_blocks).
_BLOCK_END = ";\n"
_HEADER_BLOCK_START = "\nstatic "


class _Regexes:
    """The regexes above, compiled at their first use: a session that finds
    its maps kept never searches a .c with them, and compiling them was some
    7 ms of GDB's start (a map helper's child, reading the C, compiles them
    while the helper parses the .i)."""

    def __init__(self):
        self.outline = re.compile("\n" + _OUTLINE_ITEMS, re.M)
        self.outline_first = re.compile(_OUTLINE_ITEMS, re.M)
        self.param = re.compile(_PARAM)
        self.field = re.compile("\n" + _FIELD_ITEMS)
        self.field_first = re.compile(_FIELD_ITEMS)
        self.storage = re.compile("\n" + _STORAGE_ITEMS)
        self.storage_first = re.compile(_STORAGE_ITEMS)
        self.attr = re.compile("\n" + _ATTR_ITEMS)
        self.attr_first = re.compile(_ATTR_ITEMS)
        self.pic = re.compile(_PIC)
        self.pic_symbol = re.compile(_PIC_SYMBOL)
        self.set_data = re.compile(_SET_DATA)
        self.set_fld = re.compile(_SET_FLD)
        self.passed_size = re.compile(_PASSED_SIZE)


_compiled = None


def _regexes():
    global _compiled
    if _compiled is None:
        _compiled = _Regexes()
    return _compiled


def module_stamp(c_text):
    """(date, time) of the compilation, as the generated C gives them to the
    module it registers with libcob (20261216, 171038), or None."""
    found = dict(_MODULE_STAMP.findall(c_text[:8192]))
    if "DATE" not in found or "TIME" not in found:
        return None
    return int(found["DATE"]), int(found["TIME"])


def stamp_text(stamp):
    """A module's (date, time) as 2026-12-16 17:10:38."""
    date, time = "%08d" % stamp[0], "%06d" % stamp[1]
    return "%s-%s-%s %s:%s:%s" % (date[:4], date[4:6], date[6:], time[:2], time[2:4], time[4:])


class CProgram:
    """One program's part of the generated C."""

    __slots__ = ("name", "functions", "header", "start", "end", "code")

    def __init__(self, name, start):
        self.name = name
        self.functions = {}     # C function -> numbers of its b_ parameters
        self.header = None      # its <stem>.c.l*.h
        self.start = start      # its code in the .c text
        self.end = start
        self.code = ProgramCode()


class ProgramCode:
    """What one program's procedure code says of its data: the fields given
    their storage there (COB_SET_DATA), those that take the size of what the
    caller passed, the subscripted fields (COB_SET_FLD), and the options
    given to the module (compile_options.module_options)."""

    __slots__ = ("set_data", "passed", "set_fld", "options", "symbols", "offsets", "numbers")

    def __init__(self):
        self.set_data = []
        self.passed = []
        # (symbol, offset, size, the digits of its a_N) of each subscripted
        # field whose base is a record's storage or LOCAL-STORAGE.
        self.set_fld = []
        self.options = {}
        # One string for each symbol (b_N) and a_N number, one int for each
        # offset, however many fields hold it: a big program's code has
        # subscripted fields by the ten thousand. Its Facts use them too.
        self.symbols = _Made(lambda number: "b_" + number)
        self.offsets = _Made(_sum_terms)
        self.numbers = _Made(lambda number: number)

    def add(self, text, start, end):
        """Adds what `text` from `start` to `end`, a part of the program's
        code, says (not copied out of it)."""
        regexes = _regexes()
        self.set_data += regexes.set_data.findall(text, start, end)
        # The search has no literal to start from: made only where there can be one.
        if text.find(_PASSED_SIZE_MARK, start, end) >= 0:
            self.passed += regexes.passed_size.findall(text, start, end)
        symbols, offsets, numbers = self.symbols, self.offsets, self.numbers
        append = self.set_fld.append
        for size, number, local, terms, attr_number in regexes.set_fld.findall(text, start, end):
            if number:
                append((symbols[number], offsets[terms], int(size), numbers[attr_number]))
            elif local:
                append((LOCAL_STORAGE_SYMBOL, offsets[terms], int(size), numbers[attr_number]))
        module_options(text, self.options, start, end)


def program_code(code):
    """The ProgramCode of the C text `code`, one program's."""
    found = ProgramCode()
    found.add(code, 0, len(code))
    return found


def c_blocks(chunks):
    """The text of a .c given in `chunks` in blocks that each end with a line
    that ends with ';' (the last with the rest): the facts searched for in a
    .c are within a line or a parameter list, none with a ';' ending a line
    in it, so none spans two blocks. What follows such a line, its line feed
    included, starts the next block."""
    return cut_blocks(chunks, _BLOCK_END, 1)


def header_blocks(chunks):
    """The text of a header given in `chunks` in blocks that each end before
    a line that starts a declaration ('static ...'), that line feed starting
    the next block: a declaration (a picture's, of several lines, too) is
    never cut."""
    return cut_blocks(chunks, _HEADER_BLOCK_START, 0)


class TooLarge(ValueError):
    """A generated file over MAX_FILE_BYTES."""


def c_file_blocks(path):
    """The text of the generated .c at `path` in the blocks c_blocks cuts,
    read C_BLOCK_BYTES at a time; OSError, TooLarge or ChangedWhileRead when
    it cannot be read as it is (raised as the blocks are taken)."""
    with open(path, "rb") as handle:
        size = os.fstat(handle.fileno()).st_size
        if size > MAX_FILE_BYTES:
            raise TooLarge(path)
        yield from c_blocks(text_chunks(handle, C_BLOCK_BYTES, size))


def c_programs(c_text):
    """The programs of a generated .c in order, and each C function's program
    (their `code` left empty)."""
    programs, function_program, _ = c_unit((c_text,), None)
    return programs, function_program


def add_code(program, block, start, end):
    """What a program's part of a block of its .c says, added to its `code`."""
    if program is not None:
        program.code.add(block, start, end)


def c_unit(blocks, each_part=add_code):
    """(the programs of a generated .c in order, each C function's program,
    the .c's first HEAD_CHARS characters), from its text in `blocks` (all of
    it at once, or as c_blocks cuts it). `each_part(program, block, start,
    end)` is given each part of each block in order, with the program it is
    code of (None before the first): add_code gives each program its `code`."""
    regexes = _regexes()
    programs = []
    function_program = {}
    head = ""
    current = None
    at = 0              # where in the .c the block starts
    for block in blocks:
        if len(head) < HEAD_CHARS:
            head += block[:HEAD_CHARS - len(head)]
        found = ()
        after = 0
        if at == 0:
            first = regexes.outline_first.match(block)
            if first is not None:
                found = [(0, first.groups())]
                after = first.end()
        found = itertools.chain(found, ((match.start() + 1, match.groups())
                                        for match in regexes.outline.finditer(block, after)))
        # The program each part of the block is code of, from where it starts.
        parts = [(0, current)]
        for start, (program, function, params, include) in found:
            if program is not None:
                if current is not None:
                    current.end = at + start
                current = CProgram(program, at + start)
                programs.append(current)
                parts.append((start, current))
            elif current is None:
                continue
            elif function is not None:
                current.functions[function] = [int(n) for n in regexes.param.findall(params)]
                function_program.setdefault(function, current)
            elif current.header is None:
                current.header = include
        parts.append((len(block), None))
        for (start, program), (end, _) in zip(parts, parts[1:]) if each_part else ():
            if start < end:
                each_part(program, block, start, end)
        at += len(block)
    if current is not None:
        current.end = at
    return programs, function_program, head


class Facts:
    """What the generated C says about one program's storage and fields."""

    def __init__(self, local_blocks, global_text, code, attrs, pics):
        """`local_blocks`: the program's local header, all at once or in the
        blocks header_blocks cuts; `code`: the ProgramCode of its procedure
        code; `attrs` and `pics`: the global header's."""
        self.arrays = {}      # comment -> [symbol, ...] in declaration order
        self.pointers = {}    # comment -> [symbol, ...]
        self.ints = {}        # comment -> symbol: index names
        self.array_sizes = {}  # symbol -> bytes of the record storage
        # By the digits of a_N as the text has them, which cobc writes without leading zeros.
        attr_of = {str(number): attr for number, attr in attrs.items()}
        if isinstance(local_blocks, str):
            local_blocks = (local_blocks,)

        def texts():
            # C declares an attr (and its picture) before a field takes its
            # address: each block's are known before its fields are read.
            local_pics = pics
            for text in local_blocks:
                if _PIC_MARK in text:
                    local_pics = dict(local_pics)
                    local_pics.update(pictures(text))
                attr_of.update((str(number), attr) for number, attr in _attributes(text, local_pics).items())
                yield text
            yield global_text
        # (size, symbol or None, offset, attr, name) of each field in
        # declaration order, and where in it those the code says more of
        # are, by number (its digits): given their storage (COB_SET_DATA) or
        # sized by what the caller passed. Only those are kept by number: a
        # big program has fields by the ten thousand.
        fields = []
        told = {number: None for number, _, _, _ in code.set_data}
        told.update((number, None) for number in code.passed)
        arrays, pointers, ints, array_sizes = self.arrays, self.pointers, self.ints, self.array_sizes
        # The fields of a record share its symbol, and records their offsets:
        # made once, with the code's. The names are not interned: the fields
        # are let go before the items are made, and the interned table would
        # keep its size for good.
        symbols, offsets = code.symbols, code.offsets
        unplaced = False
        regexes = _regexes()
        for text in texts():
            for field, field_size, field_base, field_terms, field_attr, field_name in _line_starts(
                    regexes.field, regexes.field_first, text, True):
                attr = attr_of.get(field_attr)
                if attr is not None:
                    if field_base:
                        symbol = symbols[field_base]
                    elif field in told:
                        symbol = None
                        unplaced = True
                    else:
                        continue    # no storage: it places nothing
                    if field in told:
                        told[field] = len(fields)
                    fields.append((int(field_size), symbol, offsets[field_terms], attr,
                                   field_name.strip().upper()))
            for array, array_size, array_name, int_number, int_name, pointer, pointer_name in _line_starts(
                    regexes.storage, regexes.storage_first, text, True):
                if array:
                    symbol = symbols[array]
                    arrays.setdefault(array_name.strip().upper(), []).append(symbol)
                    array_sizes[symbol] = int(array_size)
                elif pointer:
                    pointers.setdefault(pointer_name.strip().upper(), []).append("b_" + pointer)
                else:
                    ints.setdefault(int_name.strip().upper(), "b_" + int_number)
        if unplaced:
            for number, symbol, _, terms in code.set_data:
                at = told[number]
                if at is not None and fields[at][1] is None:
                    field = fields[at]
                    fields[at] = (field[0], symbol, _sum_terms(terms), field[3], field[4])
        # (symbol, offset, name) -> the field whose size is what the caller passed
        self.passed_sizes = {}
        for number in code.passed:
            at = told[number]
            if at is not None and fields[at][1] is not None:
                field = fields[at]
                self.passed_sizes[(field[1], field[2], field[4])] = "f_" + number
        # (size, symbol, offset, attr, name) of the fields with a symbol, in
        # declaration order: those without one place nothing.
        self.fields = [field for field in fields if field[1] is not None] if unplaced else fields
        fields = told = None
        self.table_fields = table_fields = []   # (symbol, offset, size, attr)
        for symbol, offset, size, attr_number in code.set_fld:
            attr = attr_of.get(attr_number)
            if attr is not None:
                table_fields.append((symbol, offset, size, attr))

    def let_go_of_placing(self):
        """Drops what a map's records and items are placed from (the storage
        by name, the fields) once they are: the items made next take their
        memory. The index names, the sizes of the storage and the sizes
        passed stay."""
        self.arrays = self.pointers = self.fields = self.table_fields = None


class _Made(dict):
    """A table that makes each value once, the first time its key is asked:
    one object shared by every use of the key."""

    def __init__(self, make):
        super().__init__()
        self.make = make

    def __missing__(self, key):
        value = self[key] = self.make(key)
        return value


def _line_starts(regex, first_regex, text, groups):
    """What `regex` (matched from the line feed before a line) finds in
    `text`, its first line by `first_regex` (the same without the line feed):
    a header is not copied to put a line feed before it. The groups of each
    match, or the matches."""
    first = first_regex.match(text)
    if first is None:
        return regex.findall(text) if groups else regex.finditer(text)
    if groups:
        return [first.groups()] + regex.findall(text, first.end())
    return itertools.chain((first,), regex.finditer(text, first.end()))


def _sum_terms(text):
    """The sum of " + N + M..." terms (every one of them matched as that)."""
    if not text:
        return 0
    return sum(map(int, text.split(" + ")[1:]))


def pictures(text):
    """p_N -> the picture as (symbol, count) runs, without the terminator."""
    pics = {}
    regexes = _regexes()
    for match in regexes.pic.finditer(text):
        runs = []
        for symbol, count in regexes.pic_symbol.findall(match.group(2)):
            symbol = _C_ESCAPES.get(symbol, symbol)
            if symbol == "\0":
                break
            runs.append((symbol, int(count)))
        pics[int(match.group(1))] = tuple(runs)
    return pics


def attributes(text, pics):
    """a_N -> FieldAttr; pictures from `pics` and from `text` itself."""
    if _PIC_MARK in text:
        pics = dict(pics)
        pics.update(pictures(text))
    return _attributes(text, pics)


def _attributes(text, pics):
    attrs = {}
    regexes = _regexes()
    for match in _line_starts(regexes.attr, regexes.attr_first, text, False):
        pic = pics.get(int(match.group(6))) if match.group(6) else None
        attrs[int(match.group(1))] = FieldAttr(
            int(match.group(2), 16), int(match.group(3)), int(match.group(4)),
            int(match.group(5), 16), pic)
    return attrs
