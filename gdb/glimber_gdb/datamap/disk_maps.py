# SPDX-License-Identifier: MIT
"""The maps of a unit's functions kept on disk (kept_maps), looked up while
the files they were built from are unchanged, and kept there as they are
built; what was read of them stays in memory while it holds."""

from glimber_gdb.datamap import kept_maps
from glimber_gdb.system import kept_store
from glimber_gdb.datamap.stamped_files import unchanged

# (source_path, search_dirs, function) -> (stamps, ProgramMap) read from disk
_kept = {}


def disk_key(key, function_name):
    source_path, search_dirs = key
    return ["map", source_path, list(search_dirs), function_name]


def kept_map(key, function_name):
    """The map kept on disk for the function, while its files are unchanged."""
    memory_key = key + (function_name,)
    kept = _kept.get(memory_key)
    if kept is None or not unchanged(kept[0]):
        kept = kept_maps.load(disk_key(key, function_name), unchanged)
        if kept is None:
            _kept.pop(memory_key, None)
            return None
        _kept[memory_key] = kept
    return kept[1]


def is_kept(key, function_name):
    """Whether the function's map is kept, in memory or on disk (read only
    when a stop asks for it)."""
    kept = _kept.get(key + (function_name,))
    if kept is not None and unchanged(kept[0]):
        return True
    return kept_store.is_kept(disk_key(key, function_name), unchanged)


def keep(key, function_name, stamps, program_map, twin=None):
    """Keeps the function's map, built from files of `stamps`; `twin`,
    another function of the unit kept with the same map."""
    # Another function of the program (its entry wrapper, an ENTRY) has
    # the same map: its entry is copied, not written again item by item
    # (some 280 ms at 112,500 items).
    if twin is None or not kept_store.copy_entry(disk_key(key, twin), disk_key(key, function_name), stamps):
        kept_maps.save(disk_key(key, function_name), stamps, program_map)
