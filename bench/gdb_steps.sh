#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times glimber-step and glimber-next on bench/steps_bench.cbl (cobc -g)
# against GDB's own commands in the same run:
#  - a simple statement: GDB's `next` repeated, as by hand, until the line is a
#    COBOL line, against glimber-step and glimber-next, taking 120 statements
#    in turn;
#  - a PERFORM of a paragraph that runs 100,000 statements: glimber-next over
#    it against `continue` to a breakpoint on the statement after the next,
#    identical PERFORM.
#   bash bench/gdb_steps.sh [path-to-glimber.py]
# ROUNDS (default 5) runs of the program; medians are printed.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${ROUNDS:-5}
script=$(realpath "${1:-$here/gdb/glimber.py}")
command -v cobc >/dev/null || { echo "cobc (GnuCOBOL) is needed" >&2; exit 1; }
command -v gdb >/dev/null || { echo "gdb is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimber-steps-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cp "$here/bench/steps_bench.cbl" "$work/"
(cd "$work" && cobc -g -x -o steps_bench steps_bench.cbl)

cat >"$work/bench.py" <<'EOF'
import os
import statistics
import time

import gdb
from glimber_gdb.inferior import frame_program

ROUNDS = int(os.environ["BENCH_ROUNDS"])
# 120 simple statements, then two PERFORMs of one paragraph.
FIRST, LAST = 11, 130
PERFORM_LINE, SECOND_PERFORM, AFTER = 131, 132, 133


def line():
    return gdb.selected_frame().find_sal().line


def gdb_next_by_hand():
    # What a user does with GDB alone: next, look, next again until COBOL.
    while True:
        gdb.execute("next")
        frame, sal = frame_program.selected()
        if sal.symtab is not None and frame_program.in_cobol(frame, sal):
            return


def interleaved(methods, first, last):
    """ms per statement of each method, the methods taking the statements
    from `first` to `last` in turn, so that a change of load hits all alike."""
    spent = {key: 0.0 for key, _ in methods}
    counts = {key: 0 for key, _ in methods}
    for number in range(last - first + 1):
        key, step = methods[number % len(methods)]
        assert line() == first + number, (line(), first + number)
        start = time.perf_counter()
        step()
        spent[key] += time.perf_counter() - start
        counts[key] += 1
    assert line() == last + 1, (line(), last + 1)
    return {key: spent[key] / counts[key] * 1e3 for key in spent}


gdb.execute("set confirm off")
gdb.execute("set pagination off")
methods = [("next", gdb_next_by_hand), ("step", lambda: gdb.execute("glimber-step")),
           ("gnext", lambda: gdb.execute("glimber-next"))]
times = {"next": [], "step": [], "gnext": [], "over": [], "continue": []}
for _ in range(ROUNDS):
    gdb.execute("tbreak steps_bench.cbl:%d" % FIRST, to_string=True)
    gdb.execute("run > /dev/null", to_string=True)
    for key, value in interleaved(methods, FIRST, LAST).items():
        times[key].append(value)
    assert line() == PERFORM_LINE
    start = time.perf_counter()
    gdb.execute("glimber-next")
    times["over"].append((time.perf_counter() - start) * 1e3)
    assert line() == SECOND_PERFORM, line()
    gdb.execute("tbreak steps_bench.cbl:%d" % AFTER, to_string=True)
    start = time.perf_counter()
    gdb.execute("continue")
    times["continue"].append((time.perf_counter() - start) * 1e3)
    assert line() == AFTER, line()
    gdb.execute("kill", to_string=True)

m = {key: statistics.median(values) for key, values in times.items()}
print("BENCH: a simple statement, median of %d runs of 40 statements each, in turn:" % ROUNDS)
print("BENCH:   %-45s %8.2f ms" % ("GDB next by hand to the next COBOL line", m["next"]))
for key, name in (("step", "glimber-step"), ("gnext", "glimber-next")):
    print("BENCH:   %-45s %8.2f ms  (%.2fx; target at most 1.5x)" % (name, m[key], m[key] / m["next"]))
print("BENCH: a PERFORM of a paragraph of 100,000 statements, median of %d runs:" % ROUNDS)
print("BENCH:   %-45s %8.2f ms" % ("continue to a breakpoint after the PERFORM", m["continue"]))
print("BENCH:   %-45s %8.2f ms  (%.2fx; target at most 3x)"
      % ("glimber-next over the PERFORM", m["over"], m["over"] / m["continue"]))
EOF

echo "date:    $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "machine: $(nproc) cpus, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "gdb:     $(gdb --version | head -n 1); $(cobc --version | head -n 1)"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the times)"
cd "$work"
BENCH_ROUNDS=$ROUNDS gdb -batch -nx -ex "source $script" -ex "python exec(open('bench.py').read())" \
    ./steps_bench >gdb.out 2>&1 || true
grep '^BENCH: ' gdb.out | sed 's/^BENCH: //' || { cat gdb.out; exit 1; }
grep -q '^BENCH: ' gdb.out || { tail -20 gdb.out; exit 1; }
