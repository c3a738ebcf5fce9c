#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times a stop as an MI front end makes it (-exec-next, then -stack-list-frames
and -stack-list-variables --simple-values) on a generated COBOL program of
ITEMS data items, with the glimber extension loaded and not loaded, for a
front end that does not ask for frame filters (VS Code, the CDT adapter) and,
with the extension, for one that does (-enable-frame-filters, as Emacs).

usage: gdb_frontend_stop.py GLIMBER_RW GLIMBER_PY [ITEMS...]   (default 3600 20000)
STOPS (default 100) stops make one timing; ROUNDS (default 3) timings of each
mode, alternating; medians are printed, per stop. BEFORE=OTHER_GLIMBER_PY times
another copy of the extension (an older commit's gdb/glimber.py) in the same
rounds; several copies are separated by ":"."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STOPS = int(os.environ.get("STOPS", "100"))
ROUNDS = int(os.environ.get("ROUNDS", "3"))
ITEMS_PER_RECORD = 12   # a record: 01, a group, 10 items below it (one 88, one table)


def program(items):
    """Fixed-form COBOL with `items` data items in records of 12, and a loop."""
    lines = ["       IDENTIFICATION DIVISION.", "       PROGRAM-ID. BENCHFE.",
             "       DATA DIVISION.", "       WORKING-STORAGE SECTION.",
             "       01  WS-I                PIC 9(7) VALUE 0.",
             "       01  WS-TOTAL            PIC 9(9) VALUE 0."]
    for number in range(max(1, (items - 2) // ITEMS_PER_RECORD)):
        lines += ["       01  REC-%05d." % number,
                  "           05  GRP-%05d." % number,
                  "               10  NUM-%05d     PIC S9(5)V99 COMP-3 VALUE %d." % (number, number),
                  "               10  TXT-%05d     PIC X(12) VALUE 'ROW %05d'." % (number, number),
                  "               10  FLG-%05d     PIC X VALUE 'Y'." % number,
                  "                   88  ON-%05d  VALUE 'Y'." % number,
                  "               10  CNT-%05d     PIC 9(4) COMP VALUE 7." % number,
                  "               10  TAB-%05d     PIC 9(3) OCCURS 5." % number,
                  "               10  AMT-%05d     PIC 9(5)V99 VALUE 1.5." % number,
                  "               10  DSC-%05d     PIC X(8) VALUE 'D'." % number,
                  "               10  QTY-%05d     PIC 9(4) VALUE 3." % number,
                  "               10  END-%05d     PIC X VALUE 'E'." % number]
    lines += ["       PROCEDURE DIVISION.", "       MAIN-PARA.",
              "           PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > 9000000",
              "               ADD WS-I TO WS-TOTAL",
              "               ADD 1 TO NUM-00000",
              "           END-PERFORM",
              "           STOP RUN."]
    return "\n".join(lines) + "\n"


class Mi:
    def __init__(self, argv, cwd, env):
        self.gdb = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.token = 0

    def ask(self, command):
        self.token += 1
        self.gdb.stdin.write("%d%s\n" % (self.token, command))
        self.gdb.stdin.flush()
        running = False
        while True:
            line = self.gdb.stdout.readline()
            if not line:
                raise RuntimeError("gdb ended at %s" % command)
            if line.startswith("%d^" % self.token):
                if line.startswith("%d^running" % self.token):
                    running = True
                    continue
                if line.startswith("%d^error" % self.token):
                    raise RuntimeError("%s: %s" % (command, line.strip()))
                return line
            if running and line.startswith("*stopped"):
                return line

    def close(self):
        self.gdb.stdin.write("-gdb-exit\n")
        self.gdb.stdin.flush()
        self.gdb.wait(timeout=30)


def session(work, tool, script, loaded, filters=False):
    mi = Mi(["gdb", "-i=mi3", "-nx", "./benchfe"], work, dict(os.environ, GLIMBER_RW=tool))
    if loaded:
        mi.ask('-interpreter-exec console "source %s"' % script)
    if filters:
        mi.ask("-enable-frame-filters")
    mi.ask("-break-insert benchfe.cbl:%d" % loop_line(work))
    mi.ask("-exec-run")
    return mi


def loop_line(work):
    with open(os.path.join(work, "benchfe.cbl")) as source:
        return next(n for n, text in enumerate(source, 1) if "ADD WS-I TO WS-TOTAL" in text)


def gdb_cpu_seconds(mi):
    """The CPU time GDB has used (user and system): steadier than the wall
    clock on a machine others load, the inferior's share of a stop aside."""
    try:
        with open("/proc/%d/stat" % mi.gdb.pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, ValueError, IndexError):
        return float("nan")


def time_stops(mi, stops, cpu=None):
    started, used = time.perf_counter(), gdb_cpu_seconds(mi)
    for _ in range(stops):
        mi.ask("-exec-next")
        mi.ask("-stack-list-frames")
        mi.ask("-stack-list-variables --simple-values")
    if cpu is not None:
        cpu.append((gdb_cpu_seconds(mi) - used) / stops)
    return (time.perf_counter() - started) / stops


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tool, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    sizes = [int(a) for a in sys.argv[3:]] or [3600, 20000]
    for items in sizes:
        work = tempfile.mkdtemp(prefix="glimber-fe-bench.")
        try:
            with open(os.path.join(work, "benchfe.cbl"), "w") as source:
                source.write(program(items))
            subprocess.run(["cobc", "-g", "-x", "-o", "benchfe", "benchfe.cbl"], cwd=work, check=True)
            scripts = {False: None, True: script}
            others = [os.path.abspath(p) for p in os.environ.get("BEFORE", "").split(os.pathsep) if p]
            for number, other in enumerate(others):
                scripts["before", number] = other
            sessions = {mode: session(work, tool, path, path is not None) for mode, path in scripts.items()}
            sessions["filters"] = session(work, tool, script, True, filters=True)
            # The first stops pay for building the map: timed apart.
            first = {mode: time_stops(mi, 1) for mode, mi in sessions.items()}
            times = {mode: [] for mode in sessions}
            cpus = {mode: [] for mode in sessions}
            for _ in range(ROUNDS):
                for mode, mi in sessions.items():
                    times[mode].append(time_stops(mi, STOPS, cpus[mode]))
            for mi in sessions.values():
                mi.close()
            plain, ours = statistics.median(times[False]), statistics.median(times[True])
            filtered = statistics.median(times["filters"])
            cpu = {mode: statistics.median(values) for mode, values in cpus.items()}
            print("%6d items: a stop %.1f ms without the extension, %.1f ms with it (%.2fx); "
                  "the first stop with it %.0f ms" % (items, plain * 1e3, ours * 1e3, ours / plain, first[True] * 1e3))
            print("%6d items: GDB's CPU time a stop %.2f ms without the extension, %.2f ms with it (%.2fx)"
                  % (items, cpu[False] * 1e3, cpu[True] * 1e3, cpu[True] / cpu[False]))
            print("%6d items: with it and frame filters asked for, %.1f ms (%.2fx), CPU %.2f ms (%.2fx); "
                  "its first stop %.0f ms" % (items, filtered * 1e3, filtered / plain, cpu["filters"] * 1e3,
                                              cpu["filters"] / cpu[False], first["filters"] * 1e3))
            for number in range(len(others)):
                before = statistics.median(times["before", number])
                print("%6d items: with %s %.1f ms (%.2fx); its first stop %.0f ms"
                      % (items, others[number], before * 1e3, before / plain, first["before", number] * 1e3))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
