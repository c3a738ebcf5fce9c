#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the glimber commands inside GDB on bench/gdb_bench.cbl, compiled with
# cobc -g. First STOPS stops at breakpoints in a loop: with no glimber, with
# only GDB's own look-up of the frame's line (its share of any command), with
# `glimber -names` at every stop (through a stop handler, as glimber-auto
# does; the first stop at each line after a start is a new question), with the
# reply cache off, and with values at every stop where the commands have them.
# Then, at one stop, the cost of starting /bin/true from GDB's Python against
# a question about a new line and one asked before.
#   bash bench/gdb_bench.sh [path-to-glimber-rw [path-to-glimber.py]]
# STOPS (default 200) stops make one timing of a mode, ROUNDS (default 3)
# timings of each mode, in turn; CALLS (default 100) calls make one timing of a
# single command, CALL_ROUNDS (default 15) of them. Medians are printed.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
STOPS=${STOPS:-200}
ROUNDS=${ROUNDS:-3}
CALLS=${CALLS:-100}
CALL_ROUNDS=${CALL_ROUNDS:-15}

. "$here/bench/bench_tool.sh"
tool=$(bench_tool "$here" ${1+"$1"})
script=$(realpath "${2:-$here/gdb/glimber.py}")
command -v cobc >/dev/null || { echo "cobc (GnuCOBOL) is needed" >&2; exit 1; }
command -v gdb >/dev/null || { echo "gdb is needed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glimber-gdb-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cp "$here/bench/gdb_bench.cbl" "$work/"
(cd "$work" && cobc -g -x -o gdb_bench gdb_bench.cbl)
# A reply is remembered only for a file that has not changed for a while
# (time stamps are coarse); the copy has to be older than that.
sleep 2.1

cat >"$work/bench.py" <<'EOF'
import os
import statistics
import subprocess
import time

import gdb
from glimber_gdb.rw import tool

STOPS = int(os.environ["BENCH_STOPS"])
ROUNDS = int(os.environ["BENCH_ROUNDS"])
CALLS = int(os.environ["BENCH_CALLS"])
CALL_ROUNDS = int(os.environ["BENCH_CALL_ROUNDS"])
LINES = (16, 17, 18, 19)
RANGE = 1

help_text = gdb.execute("help glimber", to_string=True)
has_values = "-names" in help_text
names_command = "glimber -names %d" % RANGE if has_values else "glimber %d" % RANGE
has_cache = hasattr(tool, "forget_replies")


def forget():
    if has_cache:
        tool.forget_replies()


def quiet(command):
    gdb.execute(command, to_string=True)


def stop_timing(on_stop):
    """ms per stop over STOPS stops of a fresh run, on_stop called at each."""
    quiet("run > /dev/null")
    forget()
    handler = (lambda event: on_stop()) if on_stop else None
    if handler:
        gdb.events.stop.connect(handler)
    start = time.perf_counter()
    for _ in range(STOPS):
        quiet("continue")
    elapsed = time.perf_counter() - start
    if handler:
        gdb.events.stop.disconnect(handler)
    quiet("kill")
    return elapsed / STOPS * 1e3


def no_cache_names():
    forget()
    quiet(names_command)


def where():
    gdb.selected_frame().find_sal().symtab.fullname()


modes = [("no glimber", None),
         ("GDB's frame and line only", where),
         ("%s at every stop" % names_command.split(" %d" % RANGE)[0], lambda: quiet(names_command))]
if has_cache:
    modes.append(("the same, reply cache off", no_cache_names))
if has_values:
    modes.append(("glimber (values) at every stop", lambda: quiet("glimber %d" % RANGE)))

quiet("set confirm off")
quiet("set pagination off")
for line in LINES:
    gdb.Breakpoint("gdb_bench.cbl:%d" % line).silent = True
# One run to warm GDB's symbol tables and the page cache.
stop_timing(None)
per_stop = {name: [] for name, _ in modes}
for _ in range(ROUNDS):
    for name, on_stop in modes:
        per_stop[name].append(stop_timing(on_stop))

print("per stop, median of %d runs of %d stops (breakpoints on %d lines of a loop):"
      % (ROUNDS, STOPS, len(LINES)))
base = statistics.median(per_stop["no glimber"])
for name, on_stop in modes:
    value = statistics.median(per_stop[name])
    extra = "" if on_stop is None else "  (+%.3f ms, %.2fx)" % (value - base, value / base)
    print("  %-40s %8.3f ms%s" % (name, value, extra))

# Single calls at one stop.
quiet("run > /dev/null")


def true_subprocess():
    subprocess.run(["/bin/true"], stdin=subprocess.DEVNULL, capture_output=True)


def true_spawn():
    os.waitpid(os.posix_spawn("/bin/true", ["/bin/true"], os.environ), 0)


def new_line():
    forget()
    quiet(names_command)


def cached():
    quiet(names_command)


calls = [("/bin/true, subprocess.run (pipes)", true_subprocess),
         ("/bin/true, posix_spawn + waitpid", true_spawn),
         ("%s, a new line" % names_command, new_line),
         ("%s, asked before" % names_command, cached)]
timings = {name: [] for name, _ in calls}
for _, call in calls:
    call()
for _ in range(CALL_ROUNDS):
    for name, call in calls:
        start = time.perf_counter()
        for _ in range(CALLS):
            call()
        timings[name].append((time.perf_counter() - start) / CALLS * 1e3)
quiet("kill")
median = {name: statistics.median(values) for name, values in timings.items()}
print()
print("one call at a stop, median of %d timings of %d calls:" % (CALL_ROUNDS, CALLS))
for name, _ in calls:
    print("  %-40s %8.3f ms" % (name, median[name]))
print()
true_ms = median[calls[0][0]]
true_least = median[calls[1][0]]
new_ms = median[calls[2][0]]
cached_ms = median[calls[3][0]]
print("target 1, asked before <= 0.2 ms: %.3f ms: %s"
      % (cached_ms, "met" if cached_ms <= 0.2 else "NOT met"))
print("target 2, new line <= /bin/true + 0.5 ms: %.3f ms against %.3f ms (subprocess.run) "
      "and %.3f ms (posix_spawn): %s"
      % (new_ms, true_ms + 0.5, true_least + 0.5,
         "met" if new_ms <= true_least + 0.5 else "NOT met"))
# With the resident glimber-rw a new line starts no process at all.
print("target 3, new line <= 0.25x /bin/true (posix_spawn): %.3f ms, %.2fx: %s"
      % (new_ms, new_ms / true_least, "met" if new_ms <= 0.25 * true_least else "NOT met"))
if not has_cache:
    print("(these commands remember no reply: every call is a new line)")
EOF

echo "date:    $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "machine: $(nproc) cpus, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "gdb:     $(gdb --version | head -n 1); $(cobc --version | head -n 1)"
echo "tool:    $tool"
echo "script:  $script"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews the times)"
echo
cd "$work"
GLIMBER_RW=$tool BENCH_STOPS=$STOPS BENCH_ROUNDS=$ROUNDS BENCH_CALLS=$CALLS BENCH_CALL_ROUNDS=$CALL_ROUNDS \
    gdb -batch -nx -ex "source $script" -ex "python exec(open('bench.py').read())" ./gdb_bench 2>&1 |
    grep -v -e '^Breakpoint [0-9]* at ' -e '^\[Thread debugging' -e '^Using host libthread_db' -e '^\[Inferior' -e '^$'
