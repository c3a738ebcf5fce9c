# SPDX-License-Identifier: MIT
"""Times the data map of a generated COBOL program: the first build and a
load from the cache (what every `glimber` stop pays).

    python3 bench/data_map_build.py [RECORDS]

RECORDS (default 400) records of 8 items each (a table, a packed and a binary
field, a condition name), each item used by the PROCEDURE DIVISION, compiled
with cobc -g -x in a temporary folder. Needs cobc.
"""

import importlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gdb"))

from glimber_gdb import map_loader  # noqa: E402

RUNS = 5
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


def main():
    records = int(sys.argv[1]) if len(sys.argv) > 1 else 400
    cobc = shutil.which("cobc")
    if cobc is None:
        print("cobc is not installed")
        return 77
    folder = tempfile.mkdtemp(prefix="glimber-bench-")
    try:
        source = os.path.join(folder, "bench.cbl")
        with open(source, "w") as handle:
            handle.write(program(records))
        subprocess.run([cobc, "-g", "-x", "bench.cbl"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        builds = []
        for _ in range(RUNS):
            importlib.reload(map_loader)   # an empty cache
            start = time.perf_counter()
            program_map = map_loader.load_map("BENCH_", source, [folder])
            builds.append(time.perf_counter() - start)
        start = time.perf_counter()
        for _ in range(HITS):
            map_loader.load_map("BENCH_", source, [folder])
        hit = (time.perf_counter() - start) / HITS
        print("items  first build (best of %d)  from the cache" % RUNS)
        print("%5d  %10.1f ms %20.1f us" % (len(program_map.items), min(builds) * 1e3, hit * 1e6))
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
