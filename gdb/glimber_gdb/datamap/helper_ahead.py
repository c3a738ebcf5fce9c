# SPDX-License-Identifier: MIT
"""The map helper started ahead of a stop (inferior.build_ahead: as a
breakpoint is set), one at a time, reaped once it has ended, and what it
gave taken by the stop that asks for the map."""

from glimber_gdb.datamap import disk_maps, map_helper, units_in_memory
from glimber_gdb.system import spawned


class _Ahead:
    """The helper started ahead of a stop: for which unit (`key`) and
    function, the running helper (None once it has ended), and what it gave
    then (`done`, as map_helper.build gives it)."""

    __slots__ = ("key", "function", "helper", "done")

    def __init__(self, key, function, helper):
        self.key = key
        self.function = function
        self.helper = helper
        self.done = None


_ahead = None


def start(function_name, source_path, search_dirs, functions=(), line_file=None):
    """Starts the helper that a first stop in the function would run
    (map_loader.load_map's arguments; function_name None for the unit's
    first, where the place is in none of its programs, as cobc's C main
    is), where there is none running and nothing is kept or built yet of it
    or of any of `functions`, the others a stop may be in: set where the
    program is to stop (a breakpoint), the map is kept by the time it does
    (and the index of `line_file`, the source there). Quietly nothing where
    it cannot."""
    global _ahead
    key = (source_path, tuple(search_dirs))
    collect()
    if _ahead is not None and (_ahead.helper is not None or _ahead.key == key):
        return   # one at a time; the next unit's builds at its stop
    if units_in_memory.is_current(key):
        return
    if map_helper.helper_folder(key) is None:
        return
    if any(disk_maps.is_kept(key, function) for function in (function_name,) + tuple(functions) if function):
        return
    with spawned.interrupts_held():
        helper = map_helper.start(function_name, source_path, search_dirs, line_file)
        if helper is not None:
            _ahead = _Ahead(key, function_name, helper)


def collect(wait=False):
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


def stop():
    """Ends the helper started ahead, if it still runs (GDB is going)."""
    global _ahead
    if _ahead is not None and _ahead.helper is not None:
        spawned.stop(_ahead.helper)
    _ahead = None


def taken(key, function_name):
    """What the helper started ahead for the unit gave (waiting for it), for
    `function_name`, or None where there is none to take."""
    global _ahead
    if _ahead is None or _ahead.key != key:
        return None
    try:
        collect(wait=True)
    finally:
        found, _ahead = _ahead, None
    function, done = found.function, found.done
    if done is True or done is False:
        # Built: every function of the unit is kept, unless its files changed
        # since. Could not tell: GDB waits for any child while the program
        # runs, and may have taken its exit; what it kept tells.
        return True if disk_maps.kept_map(key, function_name) is not None else None
    return done if function == function_name else None   # its NoMap or Died
