#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the first `glimber` of a GDB session in a big program, as a user
meets it: a first session, with nothing kept on disk (the map is built and
kept, the unit's names found and kept), then later sessions on what the
first kept. Each session is a `gdb -batch` of its own, stopped at the first
statement of the PROCEDURE DIVISION; the time is that of the `glimber`
command inside GDB, and GDB's growth (peak resident size) across it.

    python3 bench/gdb_session_start.py GLIMBER_RW [RECORDS... | FOLDER...]

RECORDS (default 400 2222 11111: 3,600, 19,998 and 99,999 items) records of the
program of bench/data_map_build.py, compiled with cobc -g -x in a temporary
folder (the largest takes cobc a minute); a FOLDER already holds such a
bench.cbl compiled so (named pRECORDS), and is only read. RUNS (default 3)
first sessions, each followed by LATER (default 3) later ones; medians are
printed, and those of the `break` command that comes first (where the
breakpoint starts the map's build ahead of the stop; AHEAD=0 leaves that
out, as a first stop no breakpoint foretold meets the build). BEFORE=OTHER_GDB_DIR times another copy of the extension (the gdb/
folder of an older commit) in the same runs, each session right after the
same one of this copy, its kept files apart. Asserts nothing. Needs cobc
and gdb.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from data_map_build import program_folders  # noqa: E402

RUNS = int(os.environ.get("RUNS", "3"))
LATER = int(os.environ.get("LATER", "3"))

# Prints the command's milliseconds and GDB's growth in bytes.
TIMED = (
    "python import resource, time; "
    "_grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss; _t = time.perf_counter()",
    "glimber",
    "python print('GLIMBER-STOP %.3f %d' % ((time.perf_counter() - _t) * 1e3, "
    "(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - _grown) * 1024))",
)


def first_statement(source):
    with open(source) as handle:
        for number, line in enumerate(handle, 1):
            if line.strip() == "PROCEDURE DIVISION.":
                return number + 1
    raise SystemExit("no PROCEDURE DIVISION in %s" % source)


# With AHEAD=0 the breakpoint does not start the map's build ahead of the
# stop: a first stop that no breakpoint foretold (a Ctrl-C, a watchpoint, a
# step into another unit) meets the whole build.
NOT_AHEAD = ("python import gdb; [getattr(gdb.events, r).disconnect(getattr(gdb, '_glimber_build_ahead_' + r)) "
             "for r in ('breakpoint_created', 'breakpoint_modified') if hasattr(gdb, '_glimber_build_ahead_' + r)]")
# Prints the break command's milliseconds (where the build ahead starts).
TIMED_BREAK = ("python import time; _b = time.perf_counter()", "python print('GLIMBER-BREAK %.3f' % "
               "((time.perf_counter() - _b) * 1e3))")


def session(tool, gdb_dir, folder, cache, line):
    """(the first glimber's milliseconds, GDB's growth across it in bytes,
    the break command's milliseconds) of one session."""
    argv = ["gdb", "-q", "-batch", "-nx", "-ex", "set pagination off",
            "-ex", "source %s" % os.path.join(gdb_dir, "glimber.py")]
    if os.environ.get("AHEAD") == "0":
        argv += ["-ex", NOT_AHEAD]
    argv += ["-ex", TIMED_BREAK[0], "-ex", "break bench.cbl:%d" % line, "-ex", TIMED_BREAK[1], "-ex", "run"]
    for command in TIMED:
        argv += ["-ex", command]
    argv += ["-ex", "kill", "./bench"]
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=cache)
    out = subprocess.run(argv, cwd=folder, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, check=False).stdout
    found = {}
    for text in out.splitlines():
        if text.startswith(("GLIMBER-STOP ", "GLIMBER-BREAK ")):
            found[text.split()[0]] = text.split()[1:]
    if "GLIMBER-STOP" not in found or "GLIMBER-BREAK" not in found:
        raise SystemExit("no glimber stop in the session:\n" + out)
    milliseconds, grown = found["GLIMBER-STOP"]
    return float(milliseconds), int(grown), float(found["GLIMBER-BREAK"][0])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tool = os.path.abspath(sys.argv[1])
    sizes = sys.argv[2:] or ["400", "2222", "11111"]
    if not shutil.which("gdb") or (not shutil.which("cobc") and not all(os.path.isdir(s) for s in sizes)):
        print("gdb or cobc is not installed")
        return 77
    gdb_dirs = [os.path.join(HERE, "..", "gdb")] + ([os.path.abspath(os.environ["BEFORE"])]
                                                     if os.environ.get("BEFORE") else [])
    top = tempfile.mkdtemp(prefix="glimber-session-")
    try:
        print("load:   %s (other work on the machine skews the times)" % open("/proc/loadavg").read().strip())
        print("  items   source   first session        later sessions       break, first and later")
        for folder, records in program_folders(shutil.which("cobc"), top, sizes):
            line = first_statement(os.path.join(folder, "bench.cbl"))
            items = 9 * records
            figures = {tree: ([], []) for tree in range(len(gdb_dirs))}
            for _ in range(RUNS):
                for tree, gdb_dir in enumerate(gdb_dirs):
                    cache = os.path.join(top, "cache%d" % tree)
                    shutil.rmtree(cache, ignore_errors=True)
                    figures[tree][0].append(session(tool, gdb_dir, folder, cache, line))
                for _ in range(LATER):
                    for tree, gdb_dir in enumerate(gdb_dirs):
                        figures[tree][1].append(session(tool, gdb_dir, folder, os.path.join(top, "cache%d" % tree),
                                                        line))
            source_mb = os.path.getsize(os.path.join(folder, "bench.cbl")) / 1e6
            for tree in range(len(gdb_dirs)):
                first, later = figures[tree]
                print("%7d %6.1f MB  %7.0f ms %6.1f MB  %7.1f ms %6.1f MB  %6.1f ms %6.1f ms%s" % (
                    items, source_mb, statistics.median(t for t, _, _ in first),
                    statistics.median(g for _, g, _ in first) / 1e6, statistics.median(t for t, _, _ in later),
                    statistics.median(g for _, g, _ in later) / 1e6, statistics.median(b for _, _, b in first),
                    statistics.median(b for _, _, b in later), "" if tree == 0 else "  (BEFORE)"))
    finally:
        shutil.rmtree(top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
