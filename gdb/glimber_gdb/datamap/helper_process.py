# SPDX-License-Identifier: MIT
"""The map helper process itself (map_helper starts it with GDB's own
version of Python): it builds the map asked for and those of the unit's
other functions in its own process, the generated C read by a child
meanwhile (c_alongside), keeps them on disk with what a first stop reads
beside them (the unit's names, the index of the stop's source), and says
in its exit status how it went."""

import json
import sys

from glimber_gdb import GlimberError
from glimber_gdb.datamap import c_alongside, kept_unit_names, map_helper, map_loader, units_in_memory
from glimber_gdb.source import source_index, source_window
from glimber_gdb.system import file_stamp


def main(request):
    """The helper: builds the map asked for and those of the unit's other
    functions, and keeps them with the unit's names; its exit status."""
    request = json.loads(request)
    if request["python"] != sys.hexversion:
        return map_helper.OTHER_PYTHON
    source_path, folders, line_file = request["source"], request["folders"], request.get("line_file")
    # The child that reads the generated C keeps them too, while this
    # process builds the map.
    keep = (lambda: _keep_for_stops(source_path, line_file)) if source_path.endswith(".c") else None
    try:
        return _build_all(request["function"], source_path, folders, line_file, keep)
    except MemoryError:
        return map_helper.OUT_OF_MEMORY


def _build_all(asked, source_path, folders, line_file, keep):
    """The helper's work once its request is read; its exit status. `keep`,
    what the child that first reads the unit's C does once it has given it."""
    first = c_alongside.ChildReader(then=keep)
    # The unit is read by then: no other child is to find its names.
    others = c_alongside.ChildReader()
    try:
        if asked is None:
            # Started ahead of a stop in no program of the unit (its C main).
            asked = map_loader.first_function(source_path, folders, alongside=first)
        map_loader.load_map(asked, source_path, folders, alongside=first)
    except GlimberError as error:
        first.finish(stop=True)
        # Why, for GDB to say, and from which files, for it to say again
        # while they stay the same rather than start a helper at each stop.
        told = {"why": str(error), "stamps": units_in_memory.stamps_of(source_path, folders)}
        sys.stdout.buffer.write(json.dumps(told).encode("ascii"))
        return map_helper.NO_MAP
    # Every other function of the unit too, from the same parse: a stop in
    # another program of it, or a frame of its entry wrapper, would start a
    # helper and parse it all again.
    for function in units_in_memory.functions_of(source_path, folders):
        try:
            map_loader.load_map(function, source_path, folders, alongside=others)
        except GlimberError:
            pass
    # What the first stop reads beside the map: kept here where the child
    # did not (the parse's names are noted).
    first.finish()
    others.finish()
    if source_path.endswith(".c"):
        _keep_for_stops(source_path, line_file)
    return map_helper.BUILT


def _keep_for_stops(c_path, line_file):
    """What a first stop in the unit reads beside its map, kept: the unit's
    names (statement.defined_names asks for them: GDB gives the generated C as the source
    of a frame it has), and the index of the source file of the line GDB
    named (items_near reads the lines around a stop through it; some 40 ms
    of a first stop at 100,000 items)."""
    _keep_names(c_path, c_path[:-2] + ".i")
    if isinstance(line_file, str):
        _keep_index(line_file, c_path)


def _keep_index(source_file, c_path):
    """The index of `source_file` kept (source_index), cut in the form the
    generated C was compiled in, as items_near would make it; quietly
    nothing where the files cannot be read."""
    try:
        with open(c_path, "rb") as handle:
            free = source_window.is_free_form(handle.read(4096).decode("latin-1"))
        source_index.kept_or_made(source_file, file_stamp.of(source_file), free)
    except (OSError, ValueError):
        pass


def _keep_names(c_path, i_path):
    """The unit's names kept (kept_unit_names), where they are not already;
    quietly nothing where the files cannot be read."""
    try:
        kept_unit_names.of_unit(c_path, i_path, kept_unit_names.stamps_of(c_path, i_path))
    except (OSError, ValueError):
        pass
