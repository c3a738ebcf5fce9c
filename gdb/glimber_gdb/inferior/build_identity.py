# SPDX-License-Identifier: MIT
"""Whether the generated files a map was built from are those of the running
program: the module a cobc program registers with libcob carries the date and
time of its compilation, and so does the generated C beside it; and the
executable's record storage has the sizes the generated C gives it (two builds
within one second carry the same stamp)."""

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.generated import generated_c
from glimber_gdb.system.bounded import Bounded

# The program's cob_module, a static of its generated C.
MODULE_SYMBOL = "module"
# (id of the map, id of the executable's objfile) -> (map, objfile, the first
# difference or None): the sizes are those of the executable, not of a stop.
_COMPARED_KEPT = 64
_compared = Bounded(_COMPARED_KEPT)


def running_stamp(frame):
    """(date, time) the frame's program was compiled at, or None where it
    cannot be read (the module not registered yet, no debug information)."""
    try:
        symbol = gdb.lookup_symbol(MODULE_SYMBOL, frame.block())[0]
        if symbol is None:
            return None
        module = symbol.value(frame)
        if int(module) == 0:
            return None
        module = module.dereference()
        return int(module["module_date"]), int(module["module_time"])
    except (gdb.error, gdb.MemoryError, RuntimeError, TypeError, ValueError):
        return None


def size_difference(frame, program_map):
    """'b_N is X bytes there, Y here' for the first record storage whose size
    in the executable is not the generated C's, or None."""
    try:
        block = frame.block()
        objfile = frame.function().symtab.objfile
    except (RuntimeError, AttributeError):
        return None
    key = (id(program_map), id(objfile))
    known = _compared.get(key)
    if known is not None and known[0] is program_map and known[1] is objfile:
        return known[2]
    difference = None
    # The map has few of them (unit_maps.STORAGE_SIZES_KEPT).
    for symbol, size in program_map.storage_sizes.items():
        try:
            found = gdb.lookup_symbol(symbol, block)[0]
            actual = found.type.sizeof if found is not None else None
        except (gdb.error, RuntimeError):
            actual = None
        if actual is not None and actual != size:
            difference = "%s is %d bytes there, %d in the program" % (symbol, size, actual)
            break
    _compared[key] = (program_map, objfile, difference)
    return difference


def check(frame, program_map):
    """GlimberError, in one line, when the map is of other files than those
    the frame's program was compiled from."""
    files = program_map.compiled
    running = running_stamp(frame)
    if files is not None and running is not None and files != running:
        why = "compiled %s vs %s" % (generated_c.stamp_text(files), generated_c.stamp_text(running))
    else:
        why = size_difference(frame, program_map)
    if why is not None:
        raise GlimberError(
            "glimber: the generated files of %s are not those of the running program (%s); "
            "recompile with cobc -g" % (program_map.program_id, why))
