# SPDX-License-Identifier: MIT
"""The ProgramMap of a COBOL program's C function, for the frame GDB is in:
the one in memory while the files it was built from are unchanged, else one
kept on disk, else one a helper process builds (a big unit's), else one
built here from what cobc -g left beside the program (the generated C:
<stem>.c, <stem>.c.h and the per-program <stem>.c.l*.h; the preprocessed
source, <stem>.i) in the folders given."""

import contextlib
import gc
import os

from glimber_gdb.datamap import built_in_helper, disk_maps, units_in_memory
from glimber_gdb.datamap.stamped_files import NoMapError, unchanged
from glimber_gdb.datamap.unit_files import no_map, program_of, stem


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


def load_map(function_name, source_path, search_dirs, line_file=None, alongside=None):
    """The ProgramMap of the program whose C function is `function_name`;
    `line_file`, the source file of the line it is wanted at, for a helper
    that builds it to keep that file's index too. `alongside`, in the
    helper process only: what reads the unit's generated C in a child while
    the .i is parsed (c_alongside.ChildReader); the map is then built in
    this process, never asked of a helper."""
    with _no_collection():
        return _load_map(function_name, source_path, search_dirs, line_file, alongside)


def _load_map(function_name, source_path, search_dirs, line_file, alongside):
    key = (source_path, tuple(search_dirs))
    cached = units_in_memory.cached(key)
    if cached is None or not unchanged(cached[0]):
        kept = disk_maps.kept_map(key, function_name) or (
            built_in_helper.program_map(key, function_name, line_file) if alongside is None else None)
        if kept is not None:
            return kept
        cached = units_in_memory.read(key, alongside)
    stamps, unit, why = cached
    if unit is None:
        raise no_map(program_of(function_name), why)
    try:
        program_map = unit.program_map(function_name)
    except NoMapError as error:
        raise no_map(unit.program_name(function_name), str(error)) from None
    except BaseException:
        # A build uses up what it is built from: one that failed is never
        # taken up again where it stopped, the files are read anew.
        units_in_memory.forget(key)
        raise
    if unit.kept.get(function_name) is not program_map:
        # The stamps now cover every file this map was built from.
        twin = next((other for other, kept in unit.kept.items() if kept is program_map), None)
        unit.kept[function_name] = program_map
        disk_maps.keep(key, function_name, list(unit.files.stamps), program_map, twin)
    return program_map


def first_function(source_path, search_dirs, alongside=None):
    """The first C function of the unit's programs, its files read as
    load_map reads them (`alongside` too); GlimberError where there is none."""
    with _no_collection():
        _, unit, why = units_in_memory.read((source_path, tuple(search_dirs)), alongside)
    functions = list(unit.function_program) if unit is not None else []
    if not functions:
        raise no_map(stem(source_path).upper(), why or "%s has no program" % os.path.basename(source_path))
    return functions[0]
