# SPDX-License-Identifier: MIT
"""Times keeping a built data map on disk and reading it in a new session:
the write (kept_maps.save) and its tracemalloc peak against the size of the
file it writes, then for a new GDB session the load (header, stamps,
checksum), a first look-up, `names()` and every item through `items`.

    python3 bench/map_keep.py [RECORDS... | FOLDER...]

RECORDS (default 450 2500: 3,600 and 22,500 items) as in
bench/data_map_build.py, compiled with cobc -g -x in a temporary folder; a
FOLDER is one that already holds a bench.cbl compiled so (its generated
files beside it), and is only read. Maps are kept in a temporary
XDG_CACHE_HOME. Python's cycle collector is paused while timing, as
map_loader.load_map pauses it around both. Asserts nothing. Needs cobc for
RECORDS.
"""

import gc
import os
import shutil
import subprocess
import sys
import tempfile
import time
import tracemalloc

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "gdb"))
sys.path.insert(0, HERE)

from glimber_gdb.datamap import disk_maps, kept_maps, map_loader, stamped_files, units_in_memory  # noqa: E402
from glimber_gdb.system import kept_store
from data_map_build import program  # noqa: E402

RUNS = 5


def best(action, runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def fresh_session():
    """What a new GDB session has: nothing in memory."""
    units_in_memory._units.clear()
    disk_maps._kept.clear()


def measure(top, folder):
    source = os.path.join(folder, "bench.cbl")
    os.environ["XDG_CACHE_HOME"] = os.path.join(top, "none")   # a file: nothing kept
    fresh_session()
    built = map_loader.load_map("BENCH_", source, [folder])
    key = (source, (folder,))
    stamps = list(units_in_memory._units[key][0])
    disk_key = disk_maps.disk_key(key, "BENCH_")
    os.environ["XDG_CACHE_HOME"] = os.path.join(top, "cache")
    keep = best(lambda: kept_maps.save(disk_key, stamps, built))
    tracemalloc.start()
    kept_maps.save(disk_key, stamps, built)
    peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    size = os.path.getsize(kept_store.entry_path(disk_key))
    middle = built.items[len(built.items) // 2].name

    def load():
        fresh_session()
        return kept_maps.load(disk_key, stamped_files.unchanged)[1]

    loaded = best(load)
    kept = load()
    if not isinstance(kept, kept_maps.KeptProgramMap):
        raise SystemExit("no map kept")

    def after_load(action, runs=RUNS):
        times = []
        for _ in range(runs):
            fresh = load()
            start = time.perf_counter()
            action(fresh)
            times.append(time.perf_counter() - start)
        return min(times)

    look = after_load(lambda fresh: fresh.named(middle))
    names = after_load(lambda fresh: fresh.names())
    every = after_load(lambda fresh: fresh.items, 3)
    if kept.items != built.items:
        raise SystemExit("the kept map is not the map built")
    print("%7d %9.1f ms %8.2f MB %6.2f %9.2f ms %8.3f ms %8.1f ms %8.1f ms" % (
        len(built.items), keep * 1e3, size / 1e6, peak / size, loaded * 1e3, look * 1e3, names * 1e3,
        every * 1e3))


def main():
    top = tempfile.mkdtemp(prefix="glimber-keep-bench-")
    with open(os.path.join(top, "none"), "w"):
        pass
    saved = os.environ.get("XDG_CACHE_HOME")
    try:
        print("load:   %s (other work on the machine skews the times)" % open("/proc/loadavg").read().strip())
        print("  items      save    file   peak/file   load   look-up   names()    items")
        for argument in sys.argv[1:] or ["450", "2500"]:
            if argument.isdigit():
                cobc = shutil.which("cobc")
                if cobc is None:
                    print("cobc is not installed")
                    return 77
                folder = os.path.join(top, "p" + argument)
                os.mkdir(folder)
                with open(os.path.join(folder, "bench.cbl"), "w") as handle:
                    handle.write(program(int(argument)))
                subprocess.run([cobc, "-g", "-x", "bench.cbl"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
            else:
                folder = os.path.abspath(argument)
            gc.disable()
            try:
                measure(top, folder)
            finally:
                gc.enable()
    finally:
        if saved is None:
            os.environ.pop("XDG_CACHE_HOME", None)
        else:
            os.environ["XDG_CACHE_HOME"] = saved
        shutil.rmtree(top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
