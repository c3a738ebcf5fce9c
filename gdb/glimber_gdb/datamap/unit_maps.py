# SPDX-License-Identifier: MIT
"""A compilation unit (a .c with its headers and its .i) and the maps of its
programs assembled from what was read of it: the .i's programs laid out,
with what the generated C says of each."""

import itertools
import operator
import os

from glimber_gdb.source import data_entries, record_layout, unit_names
from glimber_gdb.datamap import unit_files
from glimber_gdb.datamap.generated_unit import GeneratedC
from glimber_gdb.datamap.map_build import build_program_map
from glimber_gdb.datamap.stamped_files import NoMapError
from glimber_gdb.source.source_text import SourceTooLarge

# Of the record storage the items use, the sizes kept to tell builds apart
# (build_identity): those the generated C declares first. GDB looks a name up
# in a function's block by walking its symbols in their order, so the first
# declared are found at once and the last only after all the others: 16 of
# the last of 12,500 records cost 6 ms.
STORAGE_SIZES_KEPT = 16

_STORAGE = operator.attrgetter("storage")


def _let_go(source_programs):
    """Frees the entries at once: they link up and down (parent, children,
    record), and left to the cycle collector they would cost a pass over
    every object the build made when it runs again."""
    for program in source_programs or ():
        # A built program's entries are let go already (None).
        for entry in program.entries or ():
            if entry is not None:
                entry.parent = entry.record = None
                entry.children = ()
        program.entries = program.records = ()
        program.parent = None


class Unit:
    """One compilation unit: a .c with its headers and its .i, read through
    `files` (a StampedFiles); its generated C read by `alongside` (a
    c_alongside.ChildReader, in the helper) while this process parses the
    .i, where given."""

    def __init__(self, source_path, search_dirs, files, alongside=None):
        stem = unit_files.stem(source_path)
        if not stem:
            raise NoMapError("the frame has no COBOL source file")
        folder = unit_files.c_folder(stem, search_dirs, files.absent)
        if folder is None:
            raise NoMapError("no %s.c in %s" % (stem, ", ".join(d for d in search_dirs if d) or "any folder"))
        self.folder = folder
        self.stem = stem
        self.files = files
        self.source_programs = None
        # The .i's programs as parsed, not laid out yet, or the NoMapError of why not.
        self.parsed = None
        self.maps = {}
        self.kept = {}     # function -> the map of it last kept on disk
        self.failed = {}   # id(CProgram) -> why it has no map
        self.c = self._read_alongside(alongside) if alongside is not None else None
        if self.c is None:
            self.c = GeneratedC(folder, stem, files)

    def _read_alongside(self, alongside):
        """The generated C read by `alongside`'s child while this process
        parses the .i; None where the child gave nothing, for this process
        to read it as well."""
        def parse():
            self.parsed = self._parse()
        read = alongside.read(self.folder, self.stem, parse)
        if read is None:
            return None
        stamps, generated = read
        self.files.stamps.extend(stamps)
        if isinstance(generated, str):
            raise NoMapError(generated)
        return generated

    @property
    def programs(self):
        return self.c.programs

    @property
    def function_program(self):
        return self.c.function_program

    def program_name(self, function_name):
        program = self.function_program.get(function_name)
        return program.name if program is not None else unit_files.program_of(function_name)

    def program_map(self, function_name):
        program = self.function_program.get(function_name)
        if program is None:
            raise NoMapError("%s.c has no function %s" % (self.stem, function_name))
        return self._built(program)[0]

    def _built(self, program):
        """(ProgramMap, the items of its GLOBAL records) of a C program."""
        built = self.maps.get(id(program))
        if built is None:
            why = self.failed.get(id(program))
            if why is not None:
                raise NoMapError(why)
            try:
                built = self._build(program)
            except NoMapError as error:
                # A build uses up what it is made from, and the files it
                # could not make a map of give none while they stay the same
                # (one it could not read makes the unit stale).
                self.failed[id(program)] = str(error)
                raise
            self.maps[id(program)] = built
            if len(self.maps) == len(self.programs):
                # Every map is made: the texts and entries they were made
                # from (several times the maps' size) are no longer needed.
                _let_go(self.source_programs)
                self.source_programs = None
                self.c.let_go()
        return built

    def _parse(self):
        """The programs of the .i as parsed, or the NoMapError of why there are none."""
        path = os.path.join(self.folder, self.stem + ".i")
        if not os.path.isfile(path):
            self.files.absent(path)
            return NoMapError("no %s.i beside %s.c" % (self.stem, self.stem))
        try:
            programs = data_entries.parse_programs(self.files.read(path))
        except NoMapError as error:
            return error
        except SourceTooLarge as error:
            return NoMapError("%s.i holds %s" % (self.stem, error))
        unit_names.note(path, self.files.stamps[-1][1], programs)
        return programs

    def _source_program(self, program):
        if self.source_programs is None:
            programs = self.parsed if self.parsed is not None else self._parse()
            self.parsed = None
            if isinstance(programs, NoMapError):
                raise NoMapError(str(programs))
            self.source_programs = record_layout.lay_out_programs(programs, self.c.rules)
            programs = None
        index = self.programs.index(program)
        candidates = self.source_programs
        if index < len(candidates) and candidates[index].program_id.upper() == program.name.upper():
            return candidates[index]
        for candidate in candidates:
            if candidate.program_id.upper() == program.name.upper():
                return candidate
        raise NoMapError("%s.i has no PROGRAM-ID %s" % (self.stem, program.name))

    def _build(self, program):
        # What the generated C says first.
        facts, options = self.c.facts(program, self.stem, self.files)
        source = self._source_program(program)
        params = sorted({n for ids in program.functions.values() for n in ids})
        outer_globals = []
        outer = source.parent
        while outer is not None:
            program_of_outer = self._c_program(outer)
            if program_of_outer is not None:
                outer_globals.extend(self._built(program_of_outer)[1])
            outer = outer.parent
        built = build_program_map(source, facts, params, outer_globals)
        built[0].options = options
        built[0].compiled = self.c.compiled
        built[0].passed_sizes = facts.passed_sizes
        # The items share a few thousand storages: each is looked at once.
        used = {storage.symbol for storage in set(map(_STORAGE, built[0].items))}
        built[0].storage_sizes = dict(itertools.islice(
            ((s, n) for s, n in facts.array_sizes.items() if s in used), STORAGE_SIZES_KEPT))
        return built

    def _c_program(self, source):
        index = self.source_programs.index(source)
        if index < len(self.programs) and self.programs[index].name.upper() == source.program_id.upper():
            return self.programs[index]
        for program in self.programs:
            if program.name.upper() == source.program_id.upper():
                return program
        return None
