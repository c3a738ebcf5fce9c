# SPDX-License-Identifier: MIT
"""Data maps built ahead of the stops that show them. A breakpoint set in a
COBOL program starts the map helper of its unit at once
(datamap.helper_ahead): by the time the program stops there the map is
kept, and the first stop costs what a later session's does, not the build.
A helper that has ended is reaped at the next prompt or stop; one still
running when GDB goes is ended."""

import gdb

from glimber_gdb.datamap import helper_ahead
from glimber_gdb.inferior import frame_program, source_path
from glimber_gdb.inferior.function_block import function_block
from glimber_gdb.session import events

# The C main of a program compiled with cobc -x, before its programs.
C_MAIN = "main"


def register():
    for name, handler in (("breakpoint_created", _on_breakpoint), ("breakpoint_modified", _on_breakpoint),
                          ("new_objfile", _on_new_code), ("clear_objfiles", _on_new_code),
                          ("before_prompt", _on_prompt), ("stop", _on_stop), ("gdb_exiting", _on_exit)):
        events.connect(name, handler)


# breakpoint number -> the addresses of its places when it was last looked
# at: a breakpoint is modified at every hit, and its places stay the same
# until new code is loaded.
_looked_at = {}


def _on_breakpoint(breakpoint):
    # Only a head start: whatever goes wrong here, the stop builds the map
    # as it always has, and says what there is to say.
    try:
        # GDB's own momentary breakpoints (a step's, a finish's) come and go at every stop.
        if not breakpoint.visible:
            return
        addresses = tuple(location.address for location in getattr(breakpoint, "locations", ()))
        if _looked_at.get(breakpoint.number) == addresses:
            return
        _looked_at[breakpoint.number] = addresses
        for function, path in _cobol_locations(breakpoint):
            name, source, folders = frame_program.map_arguments(function, function.name, path)
            if name != C_MAIN:
                helper_ahead.start(name, source, folders, line_file=path)
            else:
                # `start`, and a front end's stop at entry: the unit's first
                # program is asked for; its functions tell whether it is kept.
                helper_ahead.start(None, source, folders, _functions_of(function.symtab))
    except Exception:
        pass


def _on_new_code(_event):
    _looked_at.clear()


def _on_prompt():
    _reap()


def _on_stop(_event):
    # An MI front end has no prompt.
    _reap()


def _reap():
    try:
        helper_ahead.collect()
    except Exception:
        pass


def _on_exit(_event):
    try:
        helper_ahead.stop()
    except Exception:
        pass


def _functions_of(symtab):
    """The names of the functions the unit of `symtab` defines."""
    return [symbol.name for block in (symtab.static_block(), symtab.global_block())
            for symbol in block if symbol.is_function and symbol.name != C_MAIN]


def _cobol_locations(breakpoint):
    """(function symbol, source line's path) of each place of a user's
    breakpoint in C that cobc generated (a GDB without breakpoint locations,
    before 13, gives none)."""
    if not breakpoint.visible:
        return
    for location in getattr(breakpoint, "locations", ()):
        address = location.address
        if not location.enabled or address is None:
            continue
        block = function_block(gdb.block_for_pc(address))
        if block is None or block.function.symtab is None:
            continue
        sal = gdb.find_pc_line(address)
        if sal.symtab is not None and frame_program.function_made_by_cobc(block.function, block):
            yield block.function, source_path.fullname(sal.symtab)
