# SPDX-License-Identifier: MIT
"""Times naming items just enough (shortest_qualifiers) at a stop of a program
with deep records, like NIST NC207A: every name repeats in records nested 49
levels deep, told apart by their record, or only by two qualifiers together.

    python3 bench/deep_qualifiers.py

The program is generated and compiled with cobc -g in a temporary folder and
its map loaded as in GDB; a stop is report.names_report over every name of
the program, through a reader that gives zero bytes. Prints the cost of
naming per item (first stop of the map, later stops) and, for comparison,
that of trying every subset of the qualifiers; asserts nothing. Needs cobc.
"""

import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gdb"))

from glimber_gdb.datamap import map_loader
from glimber_gdb.values import report  # noqa: E402
from glimber_gdb.datamap.program_map import qualifies, shortest_qualifiers  # noqa: E402

DEPTH = 49
STOPS = 20


def chain(level, top, tag, end=DEPTH):
    """Groups nested from `level` to `end`, each with an item of its own."""
    lines = []
    for depth in range(level, end):
        lines.append("       %s%02d  D-%02d." % (" " * min(depth - level, 30), depth, depth))
        lines.append("       %s%02d  E-%02d PIC X VALUE '%s'." % (" " * min(depth - level, 30), depth + 1, depth, tag))
    return lines


def program():
    lines = ["       IDENTIFICATION DIVISION.", "       PROGRAM-ID. DEEPQ.",
             "       DATA DIVISION.", "       WORKING-STORAGE SECTION."]
    # Told apart by the record alone.
    for record in ("DEEP-A", "DEEP-B"):
        lines.append("       01  %s." % record)
        lines += chain(2, record, record[-1])
    # Told apart only by a branch and the record together.
    for record in ("PAIR-A", "PAIR-B"):
        lines.append("       01  %s." % record)
        for branch in ("X-1", "X-2"):
            lines.append("           02  %s." % branch)
            lines += chain(3 + DEPTH // 2, record, branch[-1])
    # The same, with the branches deep inside: every subset search then
    # tries many pairs before the one that tells them apart.
    for record in ("LOW-A", "LOW-B"):
        lines.append("       01  %s." % record)
        lines += chain(2, record, record[-1], DEPTH - 5)
        for branch in ("Y-1", "Y-2"):
            lines.append("       %s%02d  %s." % (" " * 30, DEPTH - 5, branch))
            lines += chain(DEPTH - 4, record, branch[-1])
    lines += ["       PROCEDURE DIVISION.", "           DISPLAY E-48 OF DEEP-A", "           STOP RUN.", ""]
    return "\n".join(lines)


class ZeroReader:
    def base(self, storage):
        return 0

    def read(self, address, size):
        return bytes(size)


def exhaustive(item, rivals):
    others = [r for r in rivals if r is not item]
    if not others:
        return ()
    quals = tuple(item.qualifiers)
    for length in range(1, len(quals) + 1):
        for picked in itertools.combinations(reversed(range(len(quals))), length):
            wanted = tuple(quals[i] for i in sorted(picked))
            if not any(qualifies(wanted, r.qualifiers) for r in others):
                return wanted
    return quals


def main():
    cobc = shutil.which("cobc")
    if cobc is None:
        print("cobc is not installed")
        return 77
    folder = tempfile.mkdtemp(prefix="glimber-deep-")
    os.environ["XDG_CACHE_HOME"] = os.path.join(folder, "cache")   # keep no map in the home folder
    try:
        source = os.path.join(folder, "deepq.cbl")
        with open(source, "w") as handle:
            handle.write(program())
        subprocess.run([cobc, "-g", "-x", "deepq.cbl"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        program_map = map_loader.load_map("DEEPQ_", source, [folder])
        names = program_map.names()
        shown = [i for i in program_map.items if len(program_map.named(i.name)) > 1]
        deepest = max(len(i.qualifiers) for i in program_map.items)
        reader = ZeroReader()
        start = time.perf_counter()
        lines, _ = report.names_report(reader, program_map, names)
        first = time.perf_counter() - start
        times = []
        for _ in range(STOPS):
            start = time.perf_counter()
            report.names_report(reader, program_map, names)
            times.append(time.perf_counter() - start)
        start = time.perf_counter()
        new = [shortest_qualifiers(i, program_map.named(i.name)) for i in shown]
        search = time.perf_counter() - start
        start = time.perf_counter()
        old = [exhaustive(i, program_map.named(i.name)) for i in shown]
        every = time.perf_counter() - start
        per = 1e3 / len(lines)
        print("%d items shown, %d with a rival, up to %d qualifiers; labels %s the exhaustive ones"
              % (len(lines), len(shown), deepest, "equal to" if new == old else "DIFFERENT FROM"))
        print("whole stop, first of the map:  %.3f ms an item" % (first * per))
        print("whole stop, later (median):    %.3f ms an item" % (sorted(times)[len(times) // 2] * per))
        print("naming alone, search:          %.3f ms an item with a rival" % (search * 1e3 / len(shown)))
        print("naming alone, every subset:    %.3f ms an item with a rival" % (every * 1e3 / len(shown)))
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
