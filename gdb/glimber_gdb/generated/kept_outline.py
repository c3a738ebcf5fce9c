# SPDX-License-Identifier: MIT
"""The outline of a generated .c (procedure_outline.Outline) kept on disk
beside the maps, so that the first stop of the next GDB session, where the
frames, the steps and the breakpoints all ask for it, does not parse the
whole .c again (some 220 ms at 112,500 items).

An entry as map_cache writes one, with the stamp of the .c; its body a line
of JSON (the files and names it speaks of, each program with its labels and
the number of its statements, the program of each C function), then arrays
of unsigned numbers, little-endian: each comment's C line, file and line;
each place's packed (file, line), program and paragraph; each program's
statements, packed. What is looked up is halved in the arrays, never made
into a dict or a set of every line. One that is damaged, of another version
or whose .c has changed is ignored, and the .c is parsed again."""

import array
import bisect
import itertools
import json
import sys

# procedure_outline keeps its outlines here: its classes are looked up when used.

from glimber_gdb.generated import procedure_outline
from glimber_gdb.system import kept_store

_KEY = "outline"
# The place of a (file, line): the file's number above the line's 32 bits.
_LINE_BITS = 32
# A place in no paragraph or section, in the numbers of names.
_NO_NAME = 0xFFFFFFFF


def _key(c_path):
    return [_KEY, c_path]


def _packed(file_number, line):
    if not 0 <= line < 1 << _LINE_BITS:
        raise ValueError("a line number over %d bits" % _LINE_BITS)
    return (file_number << _LINE_BITS) | line


def _array(kind, numbers):
    """An array of `numbers` as the entry holds them: little-endian."""
    found = array.array(kind, numbers)
    if sys.byteorder == "big":
        found.byteswap()
    return found


def _place_key(file_numbers, file, line):
    """The packed place of (file, line) among `file_numbers`, None for a
    file or line that has none."""
    number = file_numbers.get(file)
    if number is None or not 0 <= line < 1 << _LINE_BITS:
        return None
    return _packed(number, line)


def _halved(packed, key):
    """Where `key` (None: no place) is in the sorted array `packed`, or None."""
    if key is None:
        return None
    at = bisect.bisect_left(packed, key)
    return at if at < len(packed) and packed[at] == key else None


class _Statements:
    """A program's statement lines: `(file, line) in` them as in a set."""

    __slots__ = ("_packed", "_file_numbers")

    def __init__(self, packed, file_numbers):
        self._packed = packed
        self._file_numbers = file_numbers

    def __contains__(self, place):
        return _halved(self._packed, _place_key(self._file_numbers, *place)) is not None


class KeptOutline:
    """An Outline read from disk: the same programs, functions, title and
    statement_before."""

    def __init__(self, files, names, programs, functions, code, places):
        self.programs = programs
        self.functions = functions
        self._files = files
        self._names = names
        self._file_numbers = {file: number for number, file in enumerate(files)}
        self._code_c_lines, self._code_files, self._code_lines = code
        self._place_keys, self._place_programs, self._place_names = places

    def title(self, file, line):
        at = _halved(self._place_keys, _place_key(self._file_numbers, file, line))
        if at is None:
            return None
        program, paragraph = self._place_programs[at], self._place_names[at]
        if program >= len(self._names) or paragraph >= len(self._names) and paragraph != _NO_NAME:
            return None
        program = self._names[program]
        return "%s %s" % (program, self._names[paragraph]) if paragraph != _NO_NAME else program

    def statement_before(self, c_line, first_c_line):
        at = bisect.bisect_right(self._code_c_lines, c_line) - 1
        if at < 0 or self._code_c_lines[at] < first_c_line or self._code_files[at] >= len(self._files):
            return None
        return self._files[self._code_files[at]], self._code_lines[at]


def load(c_path, stamp):
    """The KeptOutline kept for the .c at `c_path` while it has `stamp`
    ((size, mtime_ns, inode)), or None."""
    try:
        found = kept_store.read_entry(_key(c_path), lambda kept: kept == [(c_path, stamp)])
        if found is None:
            return None
        _header, _stamps, data, start = found
        end = data.index(b"\n", start)
        told = json.loads(data[start:end].decode("utf-8", "surrogateescape"))
        return _outline(told, memoryview(data)[end + 1:])
    except (ValueError, TypeError, KeyError, IndexError, RecursionError, OverflowError):
        return None


def _outline(told, rest):
    """The KeptOutline of an entry's JSON line and the arrays after it;
    ValueError (or TypeError, KeyError, IndexError) where they do not hold
    together."""
    files, names = told["files"], told["names"]
    _check(isinstance(files, list) and isinstance(names, list)
           and all(type(text) is str for text in files + names))
    arrays, at = [], 0
    counts = told["arrays"]
    _check(isinstance(counts, list) and len(counts) >= 6)
    for number, count in enumerate(counts):
        kind = "Q" if number == 3 or number >= 6 else "I"
        _check(type(count) is int and count >= 0)
        size = count * array.array(kind).itemsize
        found = array.array(kind)
        found.frombytes(rest[at:at + size])
        _check(len(found) == count)
        if sys.byteorder == "big":
            found.byteswap()
        arrays.append(found)
        at += size
    _check(at == len(rest))
    code, places, statements = arrays[0:3], arrays[3:6], arrays[6:]
    _check(len(code[0]) == len(code[1]) == len(code[2]) and len(places[0]) == len(places[1]) == len(places[2]))
    # The numbers are not checked one by one (a big .c has them by the
    # hundred thousand): a look-up checks those it takes, and arrays out of
    # order, which only other code writes, could make one miss, never fail.
    file_numbers = {file: number for number, file in enumerate(files)}
    programs = []
    _check(isinstance(told["programs"], list) and len(told["programs"]) == len(statements))
    for (name, labels), packed in zip(told["programs"], statements):
        _check(type(name) is str and isinstance(labels, list))
        program = procedure_outline.ProgramOutline(name)
        program.statements = _Statements(packed, file_numbers)
        program.labels = [_label(label, files) for label in labels]
        programs.append(program)
    functions = told["functions"]
    _check(isinstance(functions, dict))
    functions = {function: None if number is None else programs[number] for function, number in functions.items()}
    return KeptOutline(files, names, programs, functions, code, places)


def _label(told, files):
    kind, name, program, section, file, line, first = told
    _check(kind in ("Program", "Section", "Paragraph") and type(name) is str and type(program) is str
           and (section is None or type(section) is str) and type(line) is int)
    label = procedure_outline.Label(kind, name, program, section, None if file is None else files[file], line)
    if first is not None:
        _check(isinstance(first, list) and len(first) == 2 and type(first[1]) is int)
        label.first = (files[first[0]], first[1])
    return label


def _check(condition):
    if not condition:
        raise ValueError("not an outline this code wrote")


def save(c_path, stamp, outline):
    """Keeps the Outline of the .c at `c_path` that had `stamp` as it was
    parsed; failing silently, since what is not kept is only parsed again."""
    try:
        told, arrays = _parts(outline)
        line = json.dumps(told, ensure_ascii=False, separators=(",", ":")).encode("utf-8", "surrogateescape")
    except (ValueError, TypeError, OverflowError, UnicodeError):
        return
    # The arrays' bytes one at a time, not all of them beside the arrays.
    kept_store.write_fields(_key(c_path), [(c_path, stamp)], {},
                           itertools.chain((line + b"\n",), map(array.array.tobytes, arrays)))


def _parts(outline):
    """The JSON line and the arrays of an Outline."""
    files, names = {}, {}

    def file_number(file):
        return files.setdefault(file, len(files))

    def name_number(name):
        return names.setdefault(name, len(names))

    code = outline._code
    code_arrays = (_array("I", (c_line for c_line, _, _ in code)),
                   _array("I", (file_number(file) for _, file, _ in code)),
                   _array("I", (line for _, _, line in code)))
    places = sorted((_packed(file_number(file), line), name_number(program),
                     _NO_NAME if paragraph is None else name_number(paragraph))
                    for (file, line), (program, paragraph) in outline._places.items())
    place_arrays = (_array("Q", (key for key, _, _ in places)), _array("I", (program for _, program, _ in places)),
                    _array("I", (paragraph for _, _, paragraph in places)))
    numbers = {id(program): number for number, program in enumerate(outline.programs)}
    programs, statements = [], []
    for program in outline.programs:
        labels = [[label.kind, label.name, label.program, label.section,
                   None if label.file is None else file_number(label.file), label.line,
                   None if label.first is None else [file_number(label.first[0]), label.first[1]]]
                  for label in program.labels]
        programs.append([program.name, labels])
        statements.append(_array("Q", sorted(_packed(file_number(file), line) for file, line in program.statements)))
    functions = {function: None if program is None else numbers[id(program)]
                 for function, program in outline.functions.items()}
    arrays = list(code_arrays) + list(place_arrays) + statements
    told = {"files": sorted(files, key=files.get), "names": sorted(names, key=names.get),
            "programs": programs, "functions": functions, "arrays": [len(numbers) for numbers in arrays]}
    return told, arrays
