# SPDX-License-Identifier: MIT
"""Times the data map of a generated COBOL program and what it costs in
memory, each figure in a process of its own as a new GDB session meets it:
a plain read of the program's .i; the first build with nothing kept on disk
(the build alone, in the measured process, as the process that builds it
does: for a unit a helper builds, map_helper, the generated C read by a
child process alongside), then with an empty folder of kept maps (the build
and keeping it, as a first session does it: a big unit's in a helper
process); a new session loading the map kept on disk and looking up one
name; and a look-up in memory, what every later `glimber` stop pays.

    python3 bench/data_map_build.py [RECORDS... | FOLDER...]

RECORDS (default 400 2222 11111: 3,600, 19,998 and 99,999 items, 9 to a
record counting its condition name, one of them of the 5 table entries)
records of 8 items each (a table, a packed and a binary field, a condition
name), each item used by the PROCEDURE DIVISION, compiled with cobc -g -x in
a temporary folder (the largest takes cobc minutes); a FOLDER is one that
already holds a bench.cbl of RECORDS records compiled so (named pRECORDS, as
this bench names them), and is only read. RUNS (default 5) runs
of each, in turn; medians are printed. Time is the measured part's own (the
interpreter's start and imports left out), page faults of new memory
included. Memory is what the process grew by (its peak resident size, as
GDB would grow), per byte of the .i. Maps are kept in a temporary
XDG_CACHE_HOME. BEFORE=GDB_DIR times another copy of the extension (the gdb/
folder of an older commit) in the same runs, each figure of it taken right
after this one's, and prints its line below: this machine's speed drifts
between runs, a pair taken together does not. Asserts nothing. Needs cobc.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

RUNS = int(os.environ.get("RUNS", "5"))
HITS = 10000
GDB_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gdb")

# One measure in a fresh process: prints seconds and bytes grown.
CHILD = r"""
import os, resource, sys, time
sys.path.insert(0, sys.argv[1])
mode, folder = sys.argv[2], sys.argv[3]
source = os.path.join(folder, "bench.cbl")
from glimber_gdb.datamap import map_helper, map_loader
# As a helper builds a big unit: the generated C read by a child alongside.
as_helper = mode == "build" and os.path.getsize(os.path.join(folder, "bench.i")) >= map_helper.HELPER_FROM_BYTES
def grown():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
before = grown()
start = time.perf_counter()
if mode == "read":
    with open(os.path.join(folder, "bench.i"), "rb") as handle:
        lines = handle.read().decode("latin-1").split("\n")
elif mode == "hit":
    map_loader.load_map("BENCH_", source, [folder])
    start = time.perf_counter()
    for _ in range(%d):
        map_loader.load_map("BENCH_", source, [folder])
else:
    options = {}
    if as_helper:
        # Its import measured too: a part of what the build costs the helper.
        try:
            from glimber_gdb.datamap import c_alongside
            options["alongside"] = c_alongside.ChildReader()
        except ImportError:    # a BEFORE copy older than c_alongside
            map_helper.in_helper = True
    found = map_loader.load_map("BENCH_", source, [folder], **options).named(sys.argv[4])
    assert found, "no item " + sys.argv[4]
print(time.perf_counter() - start, grown() - before)
""" % HITS


def program(records):
    lines = ["       IDENTIFICATION DIVISION.", "       PROGRAM-ID. BENCH.",
             "       DATA DIVISION.", "       WORKING-STORAGE SECTION."]
    procedure = []
    for r in range(records):
        lines += [
            "       01  REC-%d." % r,
            "           05  R%d-ID      PIC 9(5) VALUE %d." % (r, r),
            "           05  R%d-NAME    PIC X(20)." % r,
            "           05  R%d-AMOUNT  PIC S9(7)V99 COMP-3." % r,
            "           05  R%d-TAB OCCURS 5." % r,
            "               10  R%d-CODE PIC X(3)." % r,
            "               10  R%d-QTY  PIC S9(4) COMP." % r,
            "           05  R%d-FLAG    PIC X." % r,
            "               88  R%d-ON  VALUE 'Y'." % r,
        ]
        procedure += ["           DISPLAY R%d-ID R%d-NAME R%d-AMOUNT" % (r, r, r),
                      "               R%d-CODE(2) R%d-QTY(3)" % (r, r),
                      "           IF R%d-ON DISPLAY 'ON' END-IF" % r]
    return "\n".join(lines + ["       PROCEDURE DIVISION."] + procedure + ["           STOP RUN.", ""])


def child(mode, folder, cache, name, gdb_dir=GDB_DIR):
    environment = dict(os.environ, XDG_CACHE_HOME=cache)
    reply = subprocess.run([sys.executable, "-c", CHILD, gdb_dir, mode, folder, name], env=environment,
                           check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    return float(reply[0]), int(reply[1])


def compiled(cobc, top, records):
    folder = os.path.join(top, "p%d" % records)
    os.mkdir(folder)
    with open(os.path.join(folder, "bench.cbl"), "w") as handle:
        handle.write(program(records))
    subprocess.run([cobc, "-g", "-x", "bench.cbl"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return folder


def program_folders(cobc, top, sizes):
    """(folder, records) of each of `sizes`: a folder pRECORDS given as it is,
    or a number of records compiled in a new folder in `top`."""
    for size in sizes:
        if os.path.isdir(size):
            folder = os.path.abspath(size)
            yield folder, int(os.path.basename(folder).lstrip("p"))
        else:
            yield compiled(cobc, top, int(size)), int(size)


def measure(top, folder, records, gdb_dirs):
    size_i = os.path.getsize(os.path.join(folder, "bench.i"))
    nothing_kept = os.path.join(top, "none")      # a file, not a folder: nothing is kept
    with open(nothing_kept, "w"):
        pass
    name = "R%d-ID" % (records // 2)
    modes = ("read", "build", "keep", "load", "hit")
    figures = {(tree, mode): [] for tree in range(len(gdb_dirs)) for mode in modes}
    for _ in range(RUNS):
        for mode in modes:
            for tree, gdb_dir in enumerate(gdb_dirs):
                # Each copy keeps its maps apart: the other's are stale to it.
                kept = os.path.join(top, "kept%d" % tree)
                if mode == "keep":
                    shutil.rmtree(kept, ignore_errors=True)
                cache = nothing_kept if mode in ("read", "build") else kept
                figures[tree, mode].append(child(mode, folder, cache, name, gdb_dir))
    for tree, gdb_dir in enumerate(gdb_dirs):
        seconds = {mode: statistics.median(t for t, _ in figures[tree, mode]) for mode in modes}
        grown = {mode: statistics.median(g for _, g in figures[tree, mode]) / size_i for mode in modes}
        print("%7d %7.2f MB %7.1f ms %9.0f ms %6.0fx %6.1f B/B %9.0f ms %6.1f B/B %9.1f ms %6.1f B/B %7.1f us%s" % (
            9 * records, size_i / 1e6, seconds["read"] * 1e3, seconds["build"] * 1e3,
            seconds["build"] / seconds["read"], grown["build"], seconds["keep"] * 1e3, grown["keep"],
            seconds["load"] * 1e3, grown["load"], seconds["hit"] / HITS * 1e6, "" if tree == 0 else "  (BEFORE)"))


def main():
    sizes = sys.argv[1:] or ["400", "2222", "11111"]
    cobc = shutil.which("cobc")
    if cobc is None and not all(os.path.isdir(size) for size in sizes):
        print("cobc is not installed")
        return 77
    gdb_dirs = [GDB_DIR] + ([os.path.abspath(os.environ["BEFORE"])] if os.environ.get("BEFORE") else [])
    top = tempfile.mkdtemp(prefix="glimber-bench-")
    try:
        print("load:   %s (other work on the machine skews the times)" % open("/proc/loadavg").read().strip())
        print("  items     .i    read .i  first build  ratio  grown  build+keep  grown  new session  grown  in memory")
        for folder, records in program_folders(cobc, top, sizes):
            measure(top, folder, records, gdb_dirs)
    finally:
        shutil.rmtree(top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
