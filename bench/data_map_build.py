# SPDX-License-Identifier: MIT
"""Times the data map of a generated COBOL program and what it costs in
memory: the first build, a new GDB session loading it from the maps kept on
disk, and a look-up from memory (what every later `glimber` stop pays),
against a plain read of the program's .i in the same run.

    python3 bench/data_map_build.py [RECORDS...]

RECORDS (default 450 2500 12500: 3,600, 20,000 and 100,000 items, 9 to a
record counting its condition name, one of them of the 5 table entries)
records of 8 items each (a table, a packed and a binary field, a condition
name), each item used by the PROCEDURE DIVISION, compiled with cobc -g -x in
a temporary folder (the largest takes cobc minutes). Memory is tracemalloc's
peak during a build, per byte of the .i. Maps are kept in a temporary
XDG_CACHE_HOME. Asserts nothing. Needs cobc.
"""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import tracemalloc

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gdb"))

from glimber_gdb import map_loader  # noqa: E402

RUNS = 3
HITS = 10000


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


def fresh_session():
    """What a new GDB session has: nothing in memory."""
    importlib.reload(map_loader)


def best(runs, action):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return min(times)


def measure(cobc, top, records):
    folder = os.path.join(top, "p%d" % records)
    os.mkdir(folder)
    source = os.path.join(folder, "bench.cbl")
    with open(source, "w") as handle:
        handle.write(program(records))
    subprocess.run([cobc, "-g", "-x", "bench.cbl"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    source_i = os.path.join(folder, "bench.i")
    size_i = os.path.getsize(source_i)

    def plain_read():
        with open(source_i, "rb") as handle:
            handle.read().decode("latin-1").split("\n")

    def build():
        fresh_session()
        os.environ["XDG_CACHE_HOME"] = os.path.join(top, "none")   # no folder: nothing kept
        with open(os.path.join(top, "none"), "w"):
            pass
        return map_loader.load_map("BENCH_", source, [folder])

    read = best(RUNS, plain_read)
    built = best(RUNS, build)
    tracemalloc.start()
    program_map = build()
    peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    os.environ["XDG_CACHE_HOME"] = os.path.join(top, "cache")
    fresh_session()
    map_loader.load_map("BENCH_", source, [folder])      # builds and keeps it

    def from_disk():
        fresh_session()
        kept = map_loader.load_map("BENCH_", source, [folder])
        kept.named("R%d-ID" % (records // 2))

    kept = best(RUNS, from_disk)
    tracemalloc.start()
    from_disk()
    kept_peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    start = time.perf_counter()
    for _ in range(HITS):
        map_loader.load_map("BENCH_", source, [folder])
    hit = (time.perf_counter() - start) / HITS
    print("%7d %8.2f MB %9.1f ms %10.1f ms %6.0fx %7.1f B/B %9.1f ms %7.1f B/B %8.1f us" % (
        len(program_map.items), size_i / 1e6, read * 1e3, built * 1e3, built / read, peak / size_i,
        kept * 1e3, kept_peak / size_i, hit * 1e6))


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [450, 2500, 12500]
    cobc = shutil.which("cobc")
    if cobc is None:
        print("cobc is not installed")
        return 77
    top = tempfile.mkdtemp(prefix="glimber-bench-")
    saved = os.environ.get("XDG_CACHE_HOME")
    try:
        print("load:   %s (other work on the machine skews the times)" % open("/proc/loadavg").read().strip())
        print("  items   .i size  read of .i  first build  ratio  memory  new session  memory  in memory")
        for records in sizes:
            measure(cobc, top, records)
    finally:
        if saved is None:
            os.environ.pop("XDG_CACHE_HOME", None)
        else:
            os.environ["XDG_CACHE_HOME"] = saved
        shutil.rmtree(top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
