# SPDX-License-Identifier: MIT
"""Finding and reading what cobc -g left beside a program, and the program
maps built from it, kept until a file they were read from changes.

For the C function of a frame, find the generated C (<stem>.c, <stem>.c.h and
the per-program <stem>.c.l*.h) and the preprocessed source (<stem>.i) in the
folders given, and build the ProgramMap of that program.
"""

import contextlib
import gc
import itertools
import operator
import os
import re

from glimber_gdb import GlimberError
from glimber_gdb.datamap import kept_maps, map_helper
from glimber_gdb.generated import generated_c
from glimber_gdb.source import compile_options, data_entries, record_layout, unit_names
from glimber_gdb.system import file_stamp, kept_store, spawned
from glimber_gdb.generated.generated_c import MAX_FILE_BYTES
from glimber_gdb.datamap.map_build import build_program_map
from glimber_gdb.source.source_text import SourceTooLarge


class _Files:
    """The files one build read, with what identifies their content."""

    def __init__(self):
        self.stamps = []

    def read(self, path):
        with self._opened(path) as (handle, stat):
            try:
                # Not read(MAX_FILE_BYTES + 1), which would take that much memory at once.
                data = handle.read(stat.st_size + 1)
            except OSError as error:
                raise self._cannot_read(path, error) from None
            if len(data) != stat.st_size:
                raise self._unread(path, "%s changed while it was read" % path)
        self.stamps.append((path, file_stamp.of_stat(stat)))
        return data.decode("latin-1")

    def chunks(self, path, size):
        """The text of a file in chunks of `size` bytes (generated_c.text_chunks)."""
        with self._opened(path) as (handle, stat):
            try:
                yield from generated_c.text_chunks(handle, size, stat.st_size)
            except OSError as error:
                raise self._cannot_read(path, error) from None
            except generated_c.ChangedWhileRead:
                raise self._unread(path, "%s changed while it was read" % path) from None
        self.stamps.append((path, file_stamp.of_stat(stat)))

    @contextlib.contextmanager
    def _opened(self, path):
        """(handle, its stat) of a file within the size bound, else _NoMap."""
        try:
            handle = open(path, "rb")
        except OSError as error:
            raise self._cannot_read(path, error) from None
        except ValueError:   # a path no file can have
            raise _NoMap("cannot read %r" % path) from None
        with handle:
            stat = os.fstat(handle.fileno())
            if stat.st_size > MAX_FILE_BYTES:
                # Kept as read: the file as it is now gives no map.
                self.stamps.append((path, file_stamp.of_stat(stat)))
                raise _NoMap("%s is %d MiB, over the %d MiB glimber reads of a generated file"
                             % (path, stat.st_size >> 20, MAX_FILE_BYTES >> 20))
            yield handle, stat

    def _cannot_read(self, path, error):
        return self._unread(path, "cannot read %s: %s" % (path, error.strerror or error))

    def _unread(self, path, why):
        """_NoMap for a file that could not be read as it is: the build is
        stale at once, so that the next look tries the file again."""
        self.stamps.append((path, _UNREAD))
        return _NoMap(why)

    def absent(self, path):
        """A file looked for and not there: its coming makes the build stale."""
        self.stamps.append((path, None))


class _NoMap(Exception):
    pass


# Of the record storage the items use, the sizes kept to tell builds apart
# (build_identity): those the generated C declares first. GDB looks a name up
# in a function's block by walking its symbols in their order, so the first
# declared are found at once and the last only after all the others: 16 of
# the last of 12,500 records cost 6 ms.
STORAGE_SIZES_KEPT = 16

_STORAGE = operator.attrgetter("storage")

# The stamp of a file that could not be read: no file has it.
_UNREAD = ()


def _unchanged(stamps):
    for path, stamp in stamps:
        try:
            if file_stamp.of(path) != stamp:
                return False
        except (OSError, ValueError):
            if stamp is not None:
                return False
    return True


# (source_path, search_dirs) -> (stamps, _Unit or None, why)
_units = {}


# New objects still tracked after the pause that make it worth moving them
# to the oldest generation at once (a look-up in a built map makes a few).
_PROMOTED_AFTER = 10000


@contextlib.contextmanager
def _no_collection():
    """Python's cycle collector paused: a build makes objects by the hundred
    thousand and frees none of them, and each full collection would walk them
    all again (two fifths of a big build's time). What a build leaves lives
    as long as its map: it goes to the oldest generation at once (freeze and
    unfreeze, each a splice of lists), and is not walked first by a young
    collection, then by a middle one, on the way there (68 and 41 ms at
    112,500 items). A cycle among them is collected with the old ones."""
    was_enabled = gc.isenabled()
    gc.disable()
    young = gc.get_count()[0]
    try:
        yield
    finally:
        if gc.get_count()[0] - young > _PROMOTED_AFTER:
            gc.freeze()
            gc.unfreeze()
        if was_enabled:
            gc.enable()


def load_map(function_name, source_path, search_dirs, line_file=None):
    """The ProgramMap of the program whose C function is `function_name`;
    `line_file`, the source file of the line it is wanted at, for a helper
    that builds it to keep that file's index too."""
    with _no_collection():
        return _load_map(function_name, source_path, search_dirs, line_file)


def _load_map(function_name, source_path, search_dirs, line_file=None):
    key = (source_path, tuple(search_dirs))
    cached = _units.get(key)
    if cached is None or not _unchanged(cached[0]):
        kept = _kept_map(key, function_name) or _built_by_helper(key, function_name, line_file)
        if kept is not None:
            return kept
        cached = _read_unit(key)
    stamps, unit, why = cached
    if unit is None:
        raise _no_map(_program_of(function_name), why)
    try:
        program_map = unit.program_map(function_name)
    except _NoMap as error:
        raise _no_map(unit.program_name(function_name), str(error)) from None
    except BaseException:
        # A build uses up what it is built from: one that failed is never
        # taken up again where it stopped, the files are read anew.
        _units.pop(key, None)
        raise
    if unit.kept.get(function_name) is not program_map:
        # The stamps now cover every file this map was built from.
        stamps = list(unit.files.stamps)
        twin = next((other for other, kept in unit.kept.items() if kept is program_map), None)
        unit.kept[function_name] = program_map
        # Another function of the program (its entry wrapper, an ENTRY) has
        # the same map: its entry is copied, not written again item by item
        # (some 280 ms at 112,500 items).
        if twin is None or not kept_store.copy_entry(_disk_key(key, twin), _disk_key(key, function_name), stamps):
            kept_maps.save(_disk_key(key, function_name), stamps, program_map)
    return program_map


def _read_unit(key):
    """(stamps, _Unit or None, why not) of the unit, read anew unless its
    files are unchanged since it was."""
    cached = _units.get(key)
    if cached is not None and _unchanged(cached[0]):
        return cached
    files = _Files()
    try:
        unit = _Unit(key[0], list(key[1]), files)
        why = None
    except _NoMap as error:
        unit = None
        why = str(error)
    cached = (files.stamps, unit, why)
    if files.stamps:
        _units[key] = cached
    else:
        _units.pop(key, None)
    return cached


def first_function(source_path, search_dirs):
    """The first C function of the unit's programs, its files read as
    load_map reads them; GlimberError where there is none."""
    with _no_collection():
        _, unit, why = _read_unit((source_path, tuple(search_dirs)))
    functions = list(unit.function_program) if unit is not None else []
    if not functions:
        raise _no_map(_stem(source_path).upper(), why or "%s has no program" % os.path.basename(source_path))
    return functions[0]


def unit_stamps(source_path, search_dirs):
    """[(path, stamp or None)] of the files a load_map with these arguments
    read (None: looked for, not there)."""
    cached = _units.get((source_path, tuple(search_dirs)))
    return list(cached[0]) if cached is not None else []


def unit_functions(source_path, search_dirs):
    """The C functions of the unit a load_map with these arguments read, in
    the order of its .c; [] when none was read or it gave no map."""
    cached = _units.get((source_path, tuple(search_dirs)))
    return list(cached[1].function_program) if cached is not None and cached[1] is not None else []


# (source_path, search_dirs, function) -> (stamps, ProgramMap) read from disk
_kept = {}


def _disk_key(key, function_name):
    source_path, search_dirs = key
    return ["map", source_path, list(search_dirs), function_name]


def _kept_map(key, function_name):
    """The map kept on disk for the function, while its files are unchanged."""
    memory_key = key + (function_name,)
    kept = _kept.get(memory_key)
    if kept is None or not _unchanged(kept[0]):
        kept = kept_maps.load(_disk_key(key, function_name), _unchanged)
        if kept is None:
            _kept.pop(memory_key, None)
            return None
        _kept[memory_key] = kept
    return kept[1]


def _is_kept(key, function_name):
    """Whether the function's map is kept, in memory or on disk (read only
    when a stop asks for it)."""
    kept = _kept.get(key + (function_name,))
    if kept is not None and _unchanged(kept[0]):
        return True
    return kept_store.is_kept(_disk_key(key, function_name), _unchanged)


def _no_map(program, why):
    return GlimberError(
        "glimber: no data map for %s: %s; compile with cobc -g and keep the "
        "generated files beside the program" % (program, why))


def _program_of(function_name):
    """The program a cobc function name most likely stands for."""
    return re.sub(r"(?:_[0-9]+)?_*$", "", function_name or "") or str(function_name)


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


def _stem(source_path):
    return os.path.splitext(os.path.basename(source_path or ""))[0]


def _c_folder(stem, search_dirs, absent=lambda path: None):
    """The first of `search_dirs` that holds STEM.c, or None; `absent(path)`
    for each STEM.c looked for before it."""
    for directory in search_dirs:
        if not directory:
            continue
        path = os.path.join(directory, stem + ".c")
        if os.path.isfile(path):
            return directory
        absent(path)
    return None


# (source_path, search_dirs, function) -> (stamps, message) of a unit in
# which a helper found no map of the function.
_no_map_in_helper = {}


def _built_by_helper(key, function_name, line_file=None):
    """The map a helper process built and kept for the function, when its
    unit is big enough to be built in one (map_helper), else None;
    GlimberError when the helper found it has none."""
    source_path, search_dirs = key
    folder = _helper_folder(key)
    if folder is None:
        return None
    stem = _stem(source_path)
    told = _no_map_in_helper.get(key + (function_name,))
    if told is not None and _unchanged(told[0]):
        raise GlimberError(told[1])
    done = _taken_ahead(key, function_name)
    if done is None:
        done = map_helper.build(function_name, source_path, search_dirs, line_file)
    if isinstance(done, map_helper.Died):
        # Not built in GDB instead: what ended the helper would end GDB.
        # Said again while the unit's files stay the same.
        paths = [os.path.join(folder, stem + suffix) for suffix in (".c", ".i")]
        done = map_helper.NoMap(str(_no_map(_program_of(function_name), done.why)),
                                [(path, _stamp_or_none(path)) for path in paths])
    if isinstance(done, map_helper.NoMap):
        if done.stamps:
            if len(_no_map_in_helper) > 64:
                _no_map_in_helper.clear()
            _no_map_in_helper[key + (function_name,)] = (done.stamps, done.why)
        raise GlimberError(done.why)
    return _kept_map(key, function_name) if done else None


def _helper_folder(key):
    """The folder of the unit's generated C where a helper builds its map, else None."""
    source_path, search_dirs = key
    stem = _stem(source_path)
    folder = _c_folder(stem, search_dirs) if stem else None
    if folder is None or not map_helper.wanted(os.path.join(folder, stem + ".i")):
        return None
    return folder


class _Ahead:
    """The helper started ahead of a stop (build_ahead): for which unit
    (`key`) and function, the running helper (None once it has ended), and
    what it gave then (`done`, as map_helper.build gives it)."""

    __slots__ = ("key", "function", "helper", "done")

    def __init__(self, key, function, helper):
        self.key = key
        self.function = function
        self.helper = helper
        self.done = None


_ahead = None


def build_ahead(function_name, source_path, search_dirs, functions=(), line_file=None):
    """Starts the helper that a first stop in the function would run
    (load_map's arguments; function_name None for the unit's first, where
    the place is in none of its programs, as cobc's C main is), where there
    is none running and nothing is kept or built yet of it or of any of
    `functions`, the others a stop may be in: set where the program is to
    stop (a breakpoint), the map is kept by the time it does (and the index
    of `line_file`, the source there). Quietly nothing where it cannot."""
    global _ahead
    key = (source_path, tuple(search_dirs))
    collect_ahead()
    if _ahead is not None and (_ahead.helper is not None or _ahead.key == key):
        return   # one at a time; the next unit's builds at its stop
    cached = _units.get(key)
    if cached is not None and _unchanged(cached[0]):
        return
    if _helper_folder(key) is None:
        return
    if any(_is_kept(key, function) for function in (function_name,) + tuple(functions) if function):
        return
    with spawned.interrupts_held():
        helper = map_helper.start(function_name, source_path, search_dirs, line_file)
        if helper is not None:
            _ahead = _Ahead(key, function_name, helper)


def collect_ahead(wait=False):
    """Takes what the helper started ahead gave once it has ended (a
    finished helper is reaped at once, stopped or not), or waits for it."""
    if _ahead is None or _ahead.helper is None:
        return
    helper = _ahead.helper
    if not wait and not spawned.ended(helper):
        return
    _ahead.helper = None
    try:
        _ahead.done = map_helper.finish(helper)
    except KeyboardInterrupt:
        _ahead.done = False
        raise


def stop_ahead():
    """Ends the helper started ahead, if it still runs (GDB is going)."""
    global _ahead
    if _ahead is not None and _ahead.helper is not None:
        spawned.stop(_ahead.helper)
    _ahead = None


def _taken_ahead(key, function_name):
    """What the helper started ahead for the unit gave (waiting for it), for
    `function_name`, or None where there is none to take."""
    global _ahead
    if _ahead is None or _ahead.key != key:
        return None
    try:
        collect_ahead(wait=True)
    finally:
        taken, _ahead = _ahead, None
    function, done = taken.function, taken.done
    if done is True or done is False:
        # Built: every function of the unit is kept, unless its files changed
        # since. Could not tell: GDB waits for any child while the program
        # runs, and may have taken its exit; what it kept tells.
        return True if _kept_map(key, function_name) is not None else None
    return done if function == function_name else None   # its NoMap or Died


def _stamp_or_none(path):
    try:
        return file_stamp.of(path)
    except (OSError, ValueError):
        return None


class _GeneratedC:
    """What a unit's generated C says: its programs and their functions, the
    layout rules of the compile command, the module's stamp, and each
    program's Facts and display options."""

    def __init__(self, folder, stem, files):
        self.folder = folder
        self.programs, self.function_program, head = generated_c.c_unit(generated_c.c_blocks(
            files.chunks(os.path.join(folder, stem + ".c"), generated_c.C_BLOCK_BYTES)))
        self.rules = compile_options.compile_rules(head)
        self.compiled = generated_c.module_stamp(head)
        self.global_header = files.read(_header_path(folder, stem, stem + ".c.h", files))
        self.pics = generated_c.pictures(self.global_header)
        self.attrs = generated_c.attributes(self.global_header, self.pics)
        # [(Facts, options) or why there are none] of each program, where a
        # helper's child read them all (_read_by_child).
        self.ahead = None

    def facts(self, program, stem, files):
        """(Facts, DisplayOptions) of a program, once: what they are read
        from is used up."""
        if self.ahead is not None:
            at = self.programs.index(program)
            found, self.ahead[at] = self.ahead[at], None
            if found is None:
                raise ValueError("the facts of %s were taken" % program.name)
            if isinstance(found, str):
                raise _NoMap(found)
            return found
        # Its local header read in blocks: that is as big as the .i.
        local_blocks = generated_c.header_blocks(files.chunks(
            _header_path(self.folder, stem, program.header, files),
            generated_c.C_BLOCK_BYTES)) if program.header else ()
        facts = generated_c.Facts(local_blocks, self.global_header, program.code, self.attrs, self.pics)
        options = compile_options.options_of(program.code.options)
        program.code = None
        return facts, options

    def let_go(self):
        """Drops the global header and what was read of it, once every
        program has its Facts."""
        self.global_header = self.pics = self.attrs = None


def _header_path(folder, stem, name, files):
    path = os.path.join(folder, name)
    if not os.path.isfile(path):
        files.absent(path)
        raise _NoMap("no %s beside %s.c" % (name, stem))
    return path


def _read_by_child(folder, stem):
    """What a helper's child reads of the generated C, while the helper
    parses the .i: (the stamps of the files read, the _GeneratedC with the
    Facts of every program ahead, or why there is none)."""
    files = _Files()
    try:
        generated = _GeneratedC(folder, stem, files)
    except _NoMap as error:
        return files.stamps, str(error)
    ahead = []
    for program in generated.programs:
        try:
            ahead.append(generated.facts(program, stem, files))
        except _NoMap as error:
            ahead.append(str(error))
            # What it was to be read from goes as with a program read.
            program.code = None
    generated.let_go()
    generated.ahead = ahead
    return files.stamps, generated


# In a helper: what the child that reads a unit's generated C does once it
# has given it (map_helper: finding the unit's names and keeping them).
after_reading_c = None

# The children that read generated C, until finish_alongside.
_children = []


def finish_alongside(stop=False):
    """Waits for the children that read generated C to end (or stops them);
    whether each did all it was given (after_reading_c included)."""
    done = True
    while _children:
        child = _children.pop()
        if stop:
            child.stop()
        done = child.finish() and done
    return done


class _Unit:
    """One compilation unit: a .c with its headers and its .i."""

    def __init__(self, source_path, search_dirs, files):
        stem = _stem(source_path)
        if not stem:
            raise _NoMap("the frame has no COBOL source file")
        folder = _c_folder(stem, search_dirs, files.absent)
        if folder is None:
            raise _NoMap("no %s.c in %s" % (stem, ", ".join(d for d in search_dirs if d) or "any folder"))
        self.folder = folder
        self.stem = stem
        self.files = files
        self.source_programs = None
        # The .i's programs as parsed, not laid out yet, or the _NoMap of why not.
        self.parsed = None
        self.maps = {}
        self.kept = {}     # function -> the map of it last kept on disk
        self.failed = {}   # id(CProgram) -> why it has no map
        self.c = self._read_alongside() if map_helper.in_helper else None
        if self.c is None:
            self.c = _GeneratedC(folder, stem, files)

    def _read_alongside(self):
        """In a helper: the generated C read by a child process while this
        one parses the .i (the two take some 40 and 60% of what comes
        before the map's build, and a machine has two cores or more); None
        where the child gave nothing, for this process to read it as well.
        The child then does `after_reading_c`, if set."""
        # Imported here: GDB itself never forks, and pickle would stay in its
        # memory (some 1.3 MB) for nothing.
        from glimber_gdb.system import fork_call
        try:
            child = fork_call.start(lambda: _read_by_child(self.folder, self.stem), after_reading_c)
        except fork_call.Failed:
            return None
        _children.append(child)
        try:
            self.parsed = self._parse()
            stamps, generated = child.result()
        except fork_call.Failed:
            return None
        except BaseException:
            child.stop()
            raise
        self.files.stamps.extend(stamps)
        if isinstance(generated, str):
            raise _NoMap(generated)
        return generated

    @property
    def programs(self):
        return self.c.programs

    @property
    def function_program(self):
        return self.c.function_program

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
            why = self.failed.get(id(program))
            if why is not None:
                raise _NoMap(why)
            try:
                built = self._build(program)
            except _NoMap as error:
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
        """The programs of the .i as parsed, or the _NoMap of why there are none."""
        path = os.path.join(self.folder, self.stem + ".i")
        if not os.path.isfile(path):
            self.files.absent(path)
            return _NoMap("no %s.i beside %s.c" % (self.stem, self.stem))
        try:
            programs = data_entries.parse_programs(self.files.read(path))
        except _NoMap as error:
            return error
        except SourceTooLarge as error:
            return _NoMap("%s.i holds %s" % (self.stem, error))
        unit_names.note(path, self.files.stamps[-1][1], programs)
        return programs

    def _source_program(self, program):
        if self.source_programs is None:
            programs = self.parsed if self.parsed is not None else self._parse()
            self.parsed = None
            if isinstance(programs, _NoMap):
                raise _NoMap(str(programs))
            self.source_programs = record_layout.lay_out_programs(programs, self.c.rules)
            programs = None
        index = self.programs.index(program)
        candidates = self.source_programs
        if index < len(candidates) and candidates[index].program_id.upper() == program.name.upper():
            return candidates[index]
        for candidate in candidates:
            if candidate.program_id.upper() == program.name.upper():
                return candidate
        raise _NoMap("%s.i has no PROGRAM-ID %s" % (self.stem, program.name))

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
