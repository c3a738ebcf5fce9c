# SPDX-License-Identifier: MIT
"""The data map of a big unit built in a helper process, not in GDB: a
build's objects at their peak weigh many times the .i, and in GDB they
would stay as the process's size for the rest of the session (memory that
Python frees is seldom given back), or take the session down with them if
the machine runs out. The helper, GDB's own version of Python running this
package (helper_process), builds the maps of the unit's functions and finds
its names, keeps them on disk (kept_maps, kept_unit_names) and exits; GDB
then reads them as it reads what an earlier session kept. This is GDB's
side: whether a unit's map is built in a helper, the helper started and
reaped, and what its reply says. Where there is no such Python, no home for
kept maps, or the helper fails, the map is built in GDB as before."""

import collections
import json
import os
import signal
import sys


import glimber_gdb
from glimber_gdb.datamap import unit_files
from glimber_gdb.system import kept_store, spawned

# From this size of .i (some 1,800 data items) on a map is built in the
# helper: GDB then grows by some 5 bytes a byte of .i, where a build in GDB
# peaks at 20 to 40. Below it that peak is under 2 MB, and the helper's start
# (60 to 70 ms, Python's start and imports) would be most of the time to the
# first stop.
HELPER_FROM_BYTES = 64 << 10

# The folder that holds the glimber_gdb package, which the helper imports.
_PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(glimber_gdb.__file__)))

# -I: no PYTHON* variable, user site or current folder changes what runs.
# (The compiled modules it writes beside the package, as GDB's Python does,
# halve its start.) It leaves by os._exit once its reply is out: what it
# kept is on disk, and freeing the objects of the build one by one, as a
# normal exit does, took some 250 ms at 112,500 items.
_HELPER = ("import os, sys; sys.path.insert(0, sys.argv[1]); from glimber_gdb.datamap import helper_process; "
           "status = helper_process.main(sys.argv[2]); sys.stdout.flush(); os._exit(status)")

# The most of what the helper writes that is read.
_MOST_REPLIED = 1 << 20

# Exit statuses of the helper (helper_process).
BUILT = 0
NO_MAP = 2
OTHER_PYTHON = 3
OUT_OF_MEMORY = 4


def wanted(i_path):
    """Whether the map of the unit whose .i is at `i_path` is built in a helper."""
    try:
        if os.stat(i_path).st_size < HELPER_FROM_BYTES:
            return False
        # What the helper builds reaches GDB only through the kept maps.
        folder = kept_store.cache_dir()
        if folder is None:
            return False
        os.makedirs(folder, mode=0o700, exist_ok=True)
        return os.access(folder, os.W_OK | os.X_OK)
    except (OSError, ValueError):
        return False


def helper_folder(key):
    """The folder of the generated C of the unit (key: source path and the
    folders searched, as map_loader.load_map is given them) where a helper
    builds its map, else None."""
    source_path, search_dirs = key
    stem = unit_files.stem(source_path)
    folder = unit_files.c_folder(stem, search_dirs) if stem else None
    if folder is None or not wanted(os.path.join(folder, stem + ".i")):
        return None
    return folder


def interpreter():
    """The path of a Python of GDB's own version to run the helper with, or None."""
    version = "python%d.%d" % sys.version_info[:2]
    # In GDB, sys.executable may name GDB itself, or a python that is not
    # there. (Not sysconfig's BINDIR: its import would stay in GDB's memory.)
    candidates = [sys.executable]
    for prefix in dict.fromkeys((sys.exec_prefix, sys.base_exec_prefix)):
        candidates += [os.path.join(prefix, "bin", version), os.path.join(prefix, "bin", "python3")]
    for path in candidates:
        if path and os.path.basename(path).startswith("python") and os.path.isfile(path) \
                and os.access(path, os.X_OK):
            return path
    return None


def build(function_name, source_path, search_dirs, line_file=None):
    """Runs the helper for the map of `function_name` (map_loader.load_map's
    arguments): True when it built and kept it, a NoMap when the unit has
    none, a Died when it ended in a way a build in GDB would repeat (out of
    memory, killed), False when it could not tell. A Ctrl-C stops it and is
    GDB's. It keeps the index of `line_file` too, the source of the line the
    map is wanted at."""
    argv = _argv(function_name, source_path, search_dirs, line_file)
    if argv is None:
        return False
    return _outcome(lambda: spawned.run(argv[0], argv, None, _MOST_REPLIED))


def start(function_name, source_path, search_dirs, line_file=None):
    """The helper started as `build` runs it, for `finish` (spawned: within
    spawned.interrupts_held); None where it cannot start."""
    argv = _argv(function_name, source_path, search_dirs, line_file)
    if argv is None:
        return None
    try:
        return spawned.start(argv[0], argv)
    except spawned.NotStarted:
        return None


def finish(helper):
    """What `build` gives, of a started helper once it has ended."""
    return _outcome(lambda: spawned.finish(helper, None, _MOST_REPLIED))


def _argv(function_name, source_path, search_dirs, line_file):
    """The command line of the helper, or None where there is no Python to run it."""
    python = interpreter()
    if python is None:
        return None
    request = json.dumps({"python": sys.hexversion, "function": function_name, "source": source_path,
                          "folders": list(search_dirs), "line_file": line_file})
    return [python, "-I", "-S", "-c", _HELPER, _PACKAGE_PARENT, request]


def _outcome(wait):
    """What `build` gives, from `wait()`: the helper's (status, reply)."""
    try:
        status, reply = wait()
    except spawned.NotStarted:
        return False
    except spawned.Stopped:
        # A Ctrl-C: GDB's own, once the helper is gone.
        raise KeyboardInterrupt from None
    except OSError:
        return False    # its reply could not be read; it is gone all the same
    if status is None or len(reply) > _MOST_REPLIED:
        # Reaped by another, or killed for a reply no helper writes.
        return False
    if status == NO_MAP:
        return _no_map(reply)
    if status == -signal.SIGINT:
        raise KeyboardInterrupt
    if status == OUT_OF_MEMORY:
        return Died("the helper process that built it ran out of memory")
    if status < 0:
        # The kernel's out-of-memory killer, most likely: the same build in
        # GDB would take the session down with it.
        return Died("the helper process that built it was killed by signal %d" % -status)
    return status == BUILT


Died = collections.namedtuple("Died", "why")
Died.__doc__ = """The helper ended while building, as a build in GDB would
end GDB: `why`, what GDB says of the map."""


NoMap = collections.namedtuple("NoMap", "why stamps")
NoMap.__doc__ = """The unit has no map of the function: `why`, the message
GDB shows; `stamps`, [(path, stamp or None)] of the files that showed it."""


def _no_map(reply):
    """The NoMap the helper wrote, or False where it wrote none to trust."""
    try:
        told = json.loads(reply[:_MOST_REPLIED].decode("utf-8", "surrogateescape"))
        why, stamps = told["why"], told["stamps"]
        if type(why) is not str:
            return False
        return NoMap(why, kept_store.stamps_from_json(stamps) if stamps != [] else [])
    except (ValueError, TypeError, KeyError):
        return False
