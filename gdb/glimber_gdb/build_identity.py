# SPDX-License-Identifier: MIT
"""Whether the generated files a map was built from are those of the running
program: the module a cobc program registers with libcob carries the date and
time of its compilation, and so does the generated C beside it."""

import gdb

from glimber_gdb import GlimberError, generated_c

# The program's cob_module, a static of its generated C.
MODULE_SYMBOL = "module"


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


def check(frame, program_map):
    """GlimberError, in one line, when the map is of other files than those
    the frame's program was compiled from."""
    files = program_map.compiled
    running = running_stamp(frame)
    if files is None or running is None or files == running:
        return
    raise GlimberError(
        "glimber: the generated files of %s are not those of the running program "
        "(compiled %s vs %s); recompile with cobc -g"
        % (program_map.program_id, generated_c.stamp_text(files), generated_c.stamp_text(running)))
