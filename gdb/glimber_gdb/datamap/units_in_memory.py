# SPDX-License-Identifier: MIT
"""The units read in this process, with the maps built of them, kept in
memory until a file they were read from changes."""

from glimber_gdb.datamap import unit_maps
from glimber_gdb.datamap.stamped_files import NoMapError, StampedFiles, unchanged

# (source_path, search_dirs) -> (stamps, Unit or None, why)
_units = {}


def cached(key):
    """(stamps, Unit or None, why not) of the unit as last read, whether or
    not its files changed since; None where it was not read."""
    return _units.get(key)


def read(key, alongside=None):
    """(stamps, Unit or None, why not) of the unit, read anew unless its
    files are unchanged since it was; its generated C read by `alongside`
    (unit_maps.Unit) where given."""
    found = _units.get(key)
    if found is not None and unchanged(found[0]):
        return found
    files = StampedFiles()
    try:
        unit = unit_maps.Unit(key[0], list(key[1]), files, alongside)
        why = None
    except NoMapError as error:
        unit = None
        why = str(error)
    found = (files.stamps, unit, why)
    if files.stamps:
        _units[key] = found
    else:
        _units.pop(key, None)
    return found


def forget(key):
    """Drops the unit: it is read anew at the next look."""
    _units.pop(key, None)


def is_current(key):
    """Whether the unit is read and its files are unchanged since."""
    found = _units.get(key)
    return found is not None and unchanged(found[0])


def stamps_of(source_path, search_dirs):
    """[(path, stamp or None)] of the files a load_map with these arguments
    read (None: looked for, not there)."""
    found = _units.get((source_path, tuple(search_dirs)))
    return list(found[0]) if found is not None else []


def functions_of(source_path, search_dirs):
    """The C functions of the unit a load_map with these arguments read, in
    the order of its .c; [] when none was read or it gave no map."""
    found = _units.get((source_path, tuple(search_dirs)))
    return list(found[1].function_program) if found is not None and found[1] is not None else []
