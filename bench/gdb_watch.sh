#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times glimber-watch on bench/gdb_watch.cbl (cobc -g): the run from the first
# statement to the statement after the watched item changes (or to the
# end breakpoint on line 19) (a loop of 40,000
# simple statements that leave it alone), with no watch, with a hardware
# watchpoint on a 6-byte item, with the breakpoint at each statement that
# compares a 200-byte item, and with -statements on the 6-byte item.
#   bash bench/gdb_watch.sh [path-to-glimber-rw [path-to-glimber.py]]
# ROUNDS (default 5) timings of each mode, in turn; medians are printed.
# On a machine (some virtual machines) whose debug registers never fire, the
# hardware case costs nothing and never stops: its stop line says so.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${ROUNDS:-5}
. "$here/bench/bench_tool.sh"
tool=$(bench_tool "$here" ${1+"$1"})
script=$(realpath "${2:-$here/gdb/glimber.py}")
command -v cobc >/dev/null || { echo "cobc (GnuCOBOL) is needed" >&2; exit 1; }
command -v gdb >/dev/null || { echo "gdb is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimber-watch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cp "$here/bench/gdb_watch.cbl" "$work/"
(cd "$work" && cobc -g -x -o gdb_watch gdb_watch.cbl)

cat >"$work/bench.py" <<'PYEOF'
import os
import statistics
import time

import gdb

ROUNDS = int(os.environ["BENCH_ROUNDS"])
# (name, command, the line after the statement that changes the item)
MODES = [("no watch", None, 19), ("hardware, WS-SMALL", "glimber-watch WS-SMALL", 18),
         ("statements, WS-LONG", "glimber-watch WS-LONG", 19),
         ("statements, WS-SMALL", "glimber-watch -statements WS-SMALL", 18)]


def quiet(command):
    return gdb.execute(command, to_string=True)


def timing(command):
    """(seconds from the first statement to the stop, the line stopped at)."""
    for breakpoint in [b for b in gdb.breakpoints() if b.number > 0]:
        if breakpoint.is_valid():
            breakpoint.delete()
    start_bp = gdb.Breakpoint("gdb_watch.cbl:13")
    end_bp = gdb.Breakpoint("gdb_watch.cbl:19")
    quiet("run > /dev/null")
    if command:
        quiet(command)
    start = time.perf_counter()
    quiet("continue")
    elapsed = time.perf_counter() - start
    line = gdb.selected_frame().find_sal().line
    quiet("kill")
    return elapsed, line


times = {name: [] for name, _, _ in MODES}
lines = {}
for _ in range(ROUNDS):
    for name, command, _ in MODES:
        elapsed, line = timing(command)
        times[name].append(elapsed)
        lines[name] = line
base = statistics.median(times["no watch"])
for name, _, after in MODES:
    median = statistics.median(times[name])
    print("%-22s %8.3f s  %6.1fx  stopped at line %d%s" % (
        name, median, median / base, lines[name],
        "" if lines[name] == after else "  (the watch did not fire)"))
PYEOF

cd "$work"
BENCH_ROUNDS=$ROUNDS GLIMBER_RW=$tool gdb -batch -nx -ex "source $script" -ex "source bench.py" ./gdb_watch 2>&1 |
    grep -v '^\[\|^Using host\|^Breakpoint\|^Hardware watchpoint\|^glimber-watch [0-9]*:\|^[0-9]*\s\|^$\|^WATCHBENCH_'
