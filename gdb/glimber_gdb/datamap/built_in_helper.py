# SPDX-License-Identifier: MIT
"""The map of a big unit's function at a stop, built by the map helper: the
one started ahead of the stop taken, else one run now; where the helper
found no map, or ended as a build in GDB would end GDB, that is said again
while the unit's files stay the same."""

import os

from glimber_gdb import GlimberError
from glimber_gdb.datamap import disk_maps, helper_ahead, map_helper, unit_files
from glimber_gdb.datamap.stamped_files import stamp_or_none, unchanged
from glimber_gdb.system.bounded import Bounded

# (source_path, search_dirs, function) -> (stamps, message) of a unit in
# which a helper found no map of the function.
_no_map_in_helper = Bounded(64)


def program_map(key, function_name, line_file=None):
    """The map a helper process built and kept for the function, when its
    unit is big enough to be built in one (map_helper), else None;
    GlimberError when the helper found it has none."""
    source_path, search_dirs = key
    folder = map_helper.helper_folder(key)
    if folder is None:
        return None
    stem = unit_files.stem(source_path)
    told = _no_map_in_helper.get(key + (function_name,))
    if told is not None and unchanged(told[0]):
        raise GlimberError(told[1])
    done = helper_ahead.taken(key, function_name)
    if done is None:
        done = map_helper.build(function_name, source_path, search_dirs, line_file)
    if isinstance(done, map_helper.Died):
        # Not built in GDB instead: what ended the helper would end GDB.
        # Said again while the unit's files stay the same.
        paths = [os.path.join(folder, stem + suffix) for suffix in (".c", ".i")]
        done = map_helper.NoMap(str(unit_files.no_map(unit_files.program_of(function_name), done.why)),
                                [(path, stamp_or_none(path)) for path in paths])
    if isinstance(done, map_helper.NoMap):
        if done.stamps:
            _no_map_in_helper[key + (function_name,)] = (done.stamps, done.why)
        raise GlimberError(done.why)
    return disk_maps.kept_map(key, function_name) if done else None
