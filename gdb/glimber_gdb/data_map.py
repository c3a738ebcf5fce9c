"""Where each data item of a COBOL program lives, from what cobc -g left behind.

For the C function of a frame, find the generated C (<stem>.c, <stem>.c.h and
the per-program <stem>.c.l*.h) and the preprocessed source (<stem>.i), and
build the ProgramMap of that program: every item with the C symbol of its
storage, offset, size and cob_field_attr. The generated code knows the fields
its procedure code uses; those facts win. The layout computed from the DATA
DIVISION (cobol_data) covers the rest.

Built once per program and kept until a file it read changes.
"""

import os
import re
from collections import namedtuple

from glimber_gdb import GlimberError, cobol_data
from glimber_gdb.cobol_data import FieldAttr

StorageRef = namedtuple("StorageRef", "symbol indirect")
# depending: for each table in `dimensions`, the DataItem of its OCCURS
# DEPENDING ON object, or None; () when no table of the item depends on one.
# size_depending: for a group that ends with such a table, (the object's
# DataItem, bytes before the table, stride, most occurrences), else None.
DataItem = namedtuple(
    "DataItem",
    "name qualifiers level section storage offset size attr dimensions condition depending"
    " size_depending",
    defaults=((), None))
ProgramMap = namedtuple("ProgramMap", "program_id items")

LOCAL_STORAGE_SYMBOL = "cob_local_ptr"
# Index names (INDEXED BY) are no data description entry; they get this level.
INDEX_NAME_LEVEL = 0

# What the generated C says, in order: a program starts, a function of it is
# defined (cobc wraps long parameter lists), its local header is included.
_C_OUTLINE = re.compile(
    r"^/\* PROGRAM-ID '(.*)' \*/$"
    r"|^([A-Za-z_][A-Za-z0-9_]*) \(([^();{}]*)\)[ \t]*$"
    r'|^[ \t]*#include "([^"/\n]+\.c\.l[0-9]*\.h)"', re.M)
_PARAM = re.compile(r"\bb_([0-9]+)\b")
_STORAGE = re.compile(
    r"^static (?:cob_u8_t|unsigned char)\s+b_([0-9]+)\[([0-9]+)\][^;]*;\s*/\* (.*) \*/")
_INT = re.compile(r"^static int\s+b_([0-9]+);\s*/\* (.*) \*/")
_POINTER = re.compile(r"^static unsigned char\s+\*b_([0-9]+) = NULL;\s*/\* (.*) \*/")
_FIELD = re.compile(
    r"^static (?:const )?cob_field\s+f_([0-9]+)\s*=\s*\{([0-9]+), "
    r"(?:NULL|b_([0-9]+)((?: \+ [0-9]+)*)|\(cob_u8_ptr\)[^,]*), &a_([0-9]+)\};\s*/\* (.*) \*/")
_ATTR = re.compile(
    r"^static const cob_field_attr a_([0-9]+) =\s*\{(0x[0-9a-fA-F]+),\s*(-?[0-9]+),"
    r"\s*(-?[0-9]+),\s*(0x[0-9a-fA-F]+),\s*(?:NULL|p_([0-9]+))\};")
_PIC = re.compile(r"static const cob_pic_symbol p_([0-9]+)\[\] = \{([^;]*)\};")
_PIC_SYMBOL = re.compile(r"\{'((?:\\.|[^'\\])+)',\s*([0-9]+)\}")
_SET_DATA = re.compile(r"COB_SET_DATA \(f_([0-9]+), (b_([0-9]+)|cob_local_ptr)((?: \+ [0-9]+)*)\)")
_SET_FLD = re.compile(r"COB_SET_FLD\s*\(f[0-9]+, ([0-9]+), (.*?), &a_([0-9]+)\)")
# A subscripted item: the first occurrence's offset, then one term per subscript.
_TABLE_BASE = re.compile(
    r"^(?:b_([0-9]+)|(cob_local_ptr))((?: \+ [0-9]+)*)( \+ (?:[0-9]+ \* (?:[0-9]+|\()|\().*)$")
_C_ESCAPES = {"\\'": "'", "\\\\": "\\", '\\"': '"', "\\0": "\0"}


class _Files:
    """The files one build read, with what identifies their content."""

    def __init__(self):
        self.stamps = []

    def read(self, path):
        try:
            with open(path, "rb") as handle:
                stat = os.fstat(handle.fileno())
                data = handle.read()
        except OSError as error:
            raise _NoMap("cannot read %s: %s" % (path, error.strerror or error)) from None
        except ValueError:   # a path no file can have
            raise _NoMap("cannot read %r" % path) from None
        self.stamps.append((path, _stamp(stat)))
        return data.decode("latin-1")

    def absent(self, path):
        """A file looked for and not there: its coming makes the build stale."""
        self.stamps.append((path, None))


class _NoMap(Exception):
    pass


def _stamp(stat):
    return (stat.st_size, stat.st_mtime_ns, stat.st_ino)


def _unchanged(stamps):
    for path, stamp in stamps:
        try:
            if _stamp(os.stat(path)) != stamp:
                return False
        except (OSError, ValueError):
            if stamp is not None:
                return False
    return True


# (source_path, search_dirs) -> (stamps, _Unit or None, why)
_units = {}


def load_map(function_name, source_path, search_dirs):
    """The ProgramMap of the program whose C function is `function_name`."""
    key = (source_path, tuple(search_dirs))
    cached = _units.get(key)
    if cached is None or not _unchanged(cached[0]):
        files = _Files()
        try:
            unit = _Unit(source_path, search_dirs, files)
            why = None
        except _NoMap as error:
            unit = None
            why = str(error)
        cached = (files.stamps, unit, why)
        if files.stamps:
            _units[key] = cached
        else:
            _units.pop(key, None)
    stamps, unit, why = cached
    if unit is None:
        raise _no_map(_program_of(function_name), why)
    try:
        return unit.program_map(function_name)
    except _NoMap as error:
        raise _no_map(unit.program_name(function_name), str(error)) from None


def _with_depending_objects(program_map):
    """The map with each OCCURS DEPENDING ON name replaced by the item it names
    (None where that is no single item the map knows)."""
    def resolve(reference):
        if reference is None or isinstance(reference, DataItem):
            return reference  # a GLOBAL item of an outer program comes resolved
        found = find_items(program_map, *reference)
        return found[0] if len(found) == 1 else None
    def resolved(item):
        if item.depending:
            item = item._replace(depending=tuple(resolve(r) for r in item.depending))
        if item.size_depending is not None:
            counter = resolve(item.size_depending[0])
            item = item._replace(size_depending=(counter,) + item.size_depending[1:] if counter else None)
        return item
    return program_map._replace(items=tuple(resolved(item) for item in program_map.items))


def find_items(program_map, name, qualifiers=()):
    """Items named `name` whose qualifiers hold `qualifiers` in that order."""
    name = name.upper()
    wanted = [q.upper() for q in qualifiers]
    found = []
    for item in program_map.items:
        if item.name != name:
            continue
        position = 0
        for qualifier in item.qualifiers:
            if position < len(wanted) and qualifier == wanted[position]:
                position += 1
        if position == len(wanted):
            found.append(item)
    return found


def _no_map(program, why):
    return GlimberError(
        "glimber: no data map for %s: %s; compile with cobc -g and keep the "
        "generated files beside the program" % (program, why))


def _program_of(function_name):
    """The program a cobc function name most likely stands for."""
    return re.sub(r"(?:_[0-9]+)?_*$", "", function_name or "") or str(function_name)


class _CProgram:
    """One program's part of the generated C."""

    __slots__ = ("name", "functions", "header", "start", "end")

    def __init__(self, name, start):
        self.name = name
        self.functions = {}     # C function -> numbers of its b_ parameters
        self.header = None      # its <stem>.c.l*.h
        self.start = start      # its code in the .c text
        self.end = start


class _Unit:
    """One compilation unit: a .c with its headers and its .i."""

    def __init__(self, source_path, search_dirs, files):
        stem = os.path.splitext(os.path.basename(source_path or ""))[0]
        if not stem:
            raise _NoMap("the frame has no COBOL source file")
        folder = None
        for directory in search_dirs:
            if not directory:
                continue
            if os.path.isfile(os.path.join(directory, stem + ".c")):
                folder = directory
                break
            files.absent(os.path.join(directory, stem + ".c"))
        if folder is None:
            raise _NoMap("no %s.c in %s" % (stem, ", ".join(d for d in search_dirs if d) or "any folder"))
        self.folder = folder
        self.stem = stem
        self.files = files
        self.c_text = files.read(os.path.join(folder, stem + ".c"))
        self.programs = []
        self.function_program = {}
        self._scan_c()
        self.global_header = self._read_header(stem + ".c.h")
        self.source_programs = None
        self.maps = {}
        self.pics = _pictures(self.global_header)
        self.attrs = _attributes(self.global_header, self.pics)

    def _read_header(self, name):
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path):
            self.files.absent(path)
            raise _NoMap("no %s beside %s.c" % (name, self.stem))
        return self.files.read(path)

    def _scan_c(self):
        current = None
        for match in _C_OUTLINE.finditer(self.c_text):
            program, function, params, include = match.groups()
            if program is not None:
                if current is not None:
                    current.end = match.start()
                current = _CProgram(program, match.start())
                self.programs.append(current)
            elif current is None:
                continue
            elif function is not None:
                current.functions[function] = [int(n) for n in _PARAM.findall(params)]
                self.function_program.setdefault(function, current)
            elif current.header is None:
                current.header = include
        if current is not None:
            current.end = len(self.c_text)

    def program_name(self, function_name):
        program = self.function_program.get(function_name)
        return program.name if program is not None else _program_of(function_name)

    def program_map(self, function_name):
        program = self.function_program.get(function_name)
        if program is None:
            raise _NoMap("%s.c has no function %s" % (self.stem, function_name))
        return self._built(program)[0]

    def _built(self, program):
        """(ProgramMap, the items of its GLOBAL records) of a C program."""
        built = self.maps.get(id(program))
        if built is None:
            built = self._build(program)
            self.maps[id(program)] = built
        return built

    def _source_program(self, program):
        if self.source_programs is None:
            path = os.path.join(self.folder, self.stem + ".i")
            if not os.path.isfile(path):
                self.files.absent(path)
                raise _NoMap("no %s.i beside %s.c" % (self.stem, self.stem))
            self.source_programs = cobol_data.parse_programs(
                self.files.read(path), cobol_data.compile_rules(self.c_text))
        index = self.programs.index(program)
        candidates = self.source_programs
        if index < len(candidates) and candidates[index].program_id.upper() == program.name.upper():
            return candidates[index]
        for candidate in candidates:
            if candidate.program_id.upper() == program.name.upper():
                return candidate
        raise _NoMap("%s.i has no PROGRAM-ID %s" % (self.stem, program.name))

    def _build(self, program):
        source = self._source_program(program)
        local_text = self._read_header(program.header) if program.header else ""
        code = self.c_text[program.start:program.end]
        facts = _Facts(local_text, self.global_header, code, self.attrs, self.pics)
        params = sorted({n for ids in program.functions.values() for n in ids})
        storage = _record_storage(source, facts, params)
        _apply_facts(source, storage, facts)
        items = []
        shared = []
        for entry in source.entries:
            ref = storage.get(id(entry.record)) if entry.record is not None else None
            if ref is None or entry.name is None:
                continue
            data = entry.parent if entry.level == 88 else entry
            if data is None:
                continue
            items.append(DataItem(
                entry.name, entry.qualifiers(), entry.level, entry.section, ref,
                data.offset, data.size, data.attr, data.dimensions,
                entry.condition if entry.level == 88 else None,
                data.dimension_depending if any(data.dimension_depending) else (),
                cobol_data.variable_size(data) if data.children else None))
            if entry.record.global_:
                shared.append(len(items) - 1)
            for name in entry.index_names:
                symbol = facts.ints.get(name)
                if symbol is not None:
                    items.append(DataItem(
                        name, (), INDEX_NAME_LEVEL, entry.section, StorageRef(symbol, False),
                        0, cobol_data.INDEX_NAME_SIZE, cobol_data.INDEX_NAME_ATTR, (), None))
                    if entry.record.global_:
                        shared.append(len(items) - 1)
        # A nested program sees the GLOBAL items of the programs around it.
        outer = source.parent
        while outer is not None:
            program_of_outer = self._c_program(outer)
            if program_of_outer is not None:
                items.extend(self._built(program_of_outer)[1])
            outer = outer.parent
        program_map = _with_depending_objects(ProgramMap(source.program_id, tuple(items)))
        return program_map, tuple(program_map.items[i] for i in shared)

    def _c_program(self, source):
        index = self.source_programs.index(source)
        if index < len(self.programs) and self.programs[index].name.upper() == source.program_id.upper():
            return self.programs[index]
        for program in self.programs:
            if program.name.upper() == source.program_id.upper():
                return program
        return None


class _Facts:
    """What the generated C says about one program's storage and fields."""

    def __init__(self, local_text, global_text, code, attrs, pics):
        self.arrays = {}      # comment -> [symbol, ...] in declaration order
        self.pointers = {}    # comment -> [symbol, ...]
        self.ints = {}        # comment -> symbol: index names
        for text in (local_text, global_text):
            for line in text.split("\n"):
                match = _STORAGE.match(line)
                if match:
                    self.arrays.setdefault(match.group(3).strip().upper(), []).append("b_" + match.group(1))
                    continue
                match = _POINTER.match(line)
                if match:
                    self.pointers.setdefault(match.group(2).strip().upper(), []).append("b_" + match.group(1))
                    continue
                match = _INT.match(line)
                if match:
                    self.ints.setdefault(match.group(2).strip().upper(), "b_" + match.group(1))
        self.attrs = dict(attrs)
        self.attrs.update(_attributes(local_text, pics))
        # field id -> [size, symbol or None, offset, attr, name]
        self.fields = {}
        for text in (local_text, global_text):
            for line in text.split("\n"):
                match = _FIELD.match(line)
                if not match:
                    continue
                attr = self.attrs.get(int(match.group(5)))
                if attr is None:
                    continue
                symbol = "b_" + match.group(3) if match.group(3) else None
                self.fields[int(match.group(1))] = [
                    int(match.group(2)), symbol, _sum_terms(match.group(4)), attr,
                    match.group(6).strip().upper()]
        self.table_fields = []   # (symbol, offset, size, attr)
        for match in _SET_DATA.finditer(code):
            field = self.fields.get(int(match.group(1)))
            if field is not None and field[1] is None:
                field[1] = match.group(2)
                field[2] = _sum_terms(match.group(4))
        for match in _SET_FLD.finditer(code):
            base = _TABLE_BASE.match(match.group(2))
            attr = self.attrs.get(int(match.group(3)))
            if base is None or attr is None:
                continue
            symbol = "b_" + base.group(1) if base.group(1) else LOCAL_STORAGE_SYMBOL
            self.table_fields.append((symbol, _sum_terms(base.group(3)), int(match.group(1)), attr))


def _sum_terms(text):
    return sum(int(n) for n in re.findall(r"[0-9]+", text or ""))


def _pictures(text):
    """p_N -> the picture as (symbol, count) runs, without the terminator."""
    pics = {}
    for match in _PIC.finditer(text):
        runs = []
        for symbol, count in _PIC_SYMBOL.findall(match.group(2)):
            symbol = _C_ESCAPES.get(symbol, symbol)
            if symbol == "\0":
                break
            runs.append((symbol, int(count)))
        pics[int(match.group(1))] = tuple(runs)
    return pics


def _attributes(text, pics):
    """a_N -> FieldAttr; pictures from `pics` and from `text` itself."""
    if "cob_pic_symbol" in text:
        pics = dict(pics)
        pics.update(_pictures(text))
    attrs = {}
    for line in text.split("\n"):
        match = _ATTR.match(line)
        if match:
            pic = pics.get(int(match.group(6))) if match.group(6) else None
            attrs[int(match.group(1))] = FieldAttr(
                int(match.group(2), 16), int(match.group(3)), int(match.group(4)),
                int(match.group(5), 16), pic)
    return attrs


def _record_storage(source, facts, params):
    """id(record entry) -> StorageRef, for the records whose storage was found."""
    storage = {}
    taken = set()
    by_name = {}

    def take(table, name):
        for symbol in table.get(name, ()):
            if symbol not in taken:
                taken.add(symbol)
                return symbol
        return None

    linkage = []
    unnamed = []
    for record in source.records:
        section = record.section
        ref = None
        if record.redefines is not None and (section, record.redefines) in by_name:
            ref = by_name[(section, record.redefines)]
        elif section == "local":
            ref = StorageRef(LOCAL_STORAGE_SYMBOL, True)
        elif section == "file":
            # All records of a file share its record area; an EXTERNAL
            # file's area is found at run time, through a pointer.
            area = (record.fd_name or "") + " RECORD"
            if area in facts.arrays:
                ref = StorageRef(facts.arrays[area][0], False)
            elif area in facts.pointers:
                ref = StorageRef(facts.pointers[area][0], True)
            elif record.name is not None:
                symbol = take(facts.arrays, record.name)
                ref = StorageRef(symbol, False) if symbol else None
        elif record.name is None:
            unnamed.append(record)
        else:
            pointer = take(facts.pointers, record.name)
            if pointer is not None:
                ref = StorageRef(pointer, True)
            elif section == "linkage":
                linkage.append(record)
            else:
                symbol = take(facts.arrays, record.name)
                ref = StorageRef(symbol, False) if symbol else None
        if ref is not None:
            storage[id(record)] = ref
            if record.name is not None:
                by_name.setdefault((section, record.name), ref)
    _linkage_parameters(linkage, facts, params, storage, by_name)
    _unnamed_records(unnamed, facts, storage)
    # A REDEFINES of a record found only now (a parameter) shares it too.
    for record in source.records:
        if id(record) not in storage and record.redefines is not None:
            ref = by_name.get((record.section, record.redefines))
            if ref is not None:
                storage[id(record)] = ref
    return storage


def _linkage_parameters(records, facts, params, storage, by_name):
    """USING parameters are named after cobc's field numbers, in source order;
    fields of a record that the code addresses through one tell which."""
    free = [n for n in params]
    pending = []
    for record in records:
        names = {record.name} | {e.name for e in _walk(record) if e.name}
        symbol = None
        for size, field_symbol, _offset, _attr, name in facts.fields.values():
            if name in names and field_symbol and field_symbol.startswith("b_") \
                    and int(field_symbol[2:]) in free:
                symbol = field_symbol
                break
        if symbol is None:
            pending.append(record)
            continue
        free.remove(int(symbol[2:]))
        ref = StorageRef(symbol, True)
        storage[id(record)] = ref
        by_name.setdefault((record.section, record.name), ref)
    if pending and len(pending) == len(free):
        for record, number in zip(pending, free):
            ref = StorageRef("b_%d" % number, True)
            storage[id(record)] = ref
            by_name.setdefault((record.section, record.name), ref)


_FILLER_STORAGE = re.compile(r"FILLER ([0-9]+)")


def _unnamed_records(records, facts, storage):
    """cobc numbers the storage of unnamed records FILLER 1, FILLER 2... over
    the whole source; the fields of their items, or their order, tell which."""
    numbered = []
    for table, indirect in ((facts.arrays, False), (facts.pointers, True)):
        for comment, symbols in table.items():
            match = _FILLER_STORAGE.fullmatch(comment)
            if match:
                numbered.extend((int(match.group(1)), symbol, indirect) for symbol in symbols)
    numbered.sort()
    if len(numbered) == len(records):
        for record, (_number, symbol, indirect) in zip(records, numbered):
            storage[id(record)] = StorageRef(symbol, indirect)
        return
    kinds = {symbol: indirect for _number, symbol, indirect in numbered}
    for record in records:
        names = {e.name for e in _walk(record) if e.name}
        for _size, symbol, _offset, _attr, name in facts.fields.values():
            if name in names and symbol in kinds:
                storage[id(record)] = StorageRef(symbol, kinds[symbol])
                break


def _walk(entry):
    yield entry
    for child in entry.children:
        yield from _walk(child)


def _apply_facts(source, storage, facts):
    """The generated fields' offset, size and attr replace the computed ones."""
    by_symbol_name = {}
    by_symbol_offset = {}
    for entry in source.entries:
        if entry.level == 88 or entry.record is None:
            continue
        ref = storage.get(id(entry.record))
        if ref is None:
            continue
        if entry.name is not None:
            by_symbol_name.setdefault((ref.symbol, entry.name), []).append(entry)
        if entry.dimensions:
            by_symbol_offset.setdefault((ref.symbol, entry.offset, entry.size), []).append(entry)
    for size, symbol, offset, attr, name in facts.fields.values():
        if symbol is None:
            continue
        candidates = by_symbol_name.get((symbol, name), ())
        if len(candidates) > 1:
            candidates = [e for e in candidates if e.offset == offset]
        if len(candidates) == 1:
            entry = candidates[0]
            entry.offset = offset
            entry.size = size
            entry.attr = attr
    for symbol, offset, size, attr in facts.table_fields:
        candidates = by_symbol_offset.get((symbol, offset, size), ())
        if len(candidates) == 1:
            candidates[0].attr = attr
