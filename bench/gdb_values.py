#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the glimber commands inside gdb on real programs.

usage: python3 bench/gdb_values.py [path-to-glimber-rw]

1. `glimber RANGE` at a stop of tests/e2e/values_main.cbl where 32
   names are data items, timed inside gdb around gdb.execute: repeated (the
   tool's reply remembered), with the tool run each time, with -names (the
   tool alone), and the value part alone.
2. 200 `next` stops of examples/payroll.cbl with glimber-auto on against off.
Prints medians; asserts nothing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REPEATS = 300
# Replies are remembered only for a source left unchanged this long (the
# tool module's settle time), as one being edited could change within a tick.
SETTLE_SECONDS = 2.2
STOPS = 200

TIMED = r'''
import statistics, time
def timed(command, repeats):
    gdb.execute(command, to_string=True)
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        gdb.execute(command, to_string=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000, min(times) * 1000
start = time.perf_counter()
shown = gdb.execute("glimber %(range)d", to_string=True).splitlines()
first = (time.perf_counter() - start) * 1000
items = sum(1 for line in shown if " = " in line)
print("BENCH glimber %(range)d: %%d lines, %%d of them items; the first call, which builds the map: %%.1f ms"
      %% (len(shown), items, first))
for command in ("glimber %(range)d", "glimber -names %(range)d", "glimber-print MONTH-NAME"):
    median, low = timed(command, %(repeats)d)
    print("BENCH %%-26s median %%.2f ms, min %%.2f ms" %% (command, median, low))
# As at a new stop: the tool's reply not remembered.
from glimber_gdb.rw import tool
times = []
for _ in range(%(repeats)d):
    tool.forget_replies()
    start = time.perf_counter()
    gdb.execute("glimber %(range)d", to_string=True)
    times.append(time.perf_counter() - start)
print("BENCH %%-26s median %%.2f ms, min %%.2f ms" %% ("glimber, tool run each time", statistics.median(times) * 1000, min(times) * 1000))
# The part after the tool's reply: the map (cached), reading and decoding.
from glimber_gdb.inferior import frame_program, items_near
from glimber_gdb.values import report
from glimber_gdb.inferior.inferior_reader import Reader
frame, sal = frame_program.selected()
path, line = frame_program.source_line(sal)
names = items_near.names_near(path, line, %(range)d)
times = []
for _ in range(%(repeats)d):
    start = time.perf_counter()
    frame = gdb.selected_frame()
    report.names_report(Reader(frame), frame_program.program_map(frame, path), names)
    times.append(time.perf_counter() - start)
print("BENCH %%-26s median %%.2f ms, min %%.2f ms" %% ("values without the tool", statistics.median(times) * 1000, min(times) * 1000))
'''

STEPPING = r'''
import time
gdb.execute("set pagination off")
%(auto)s
gdb.execute("break payroll.cbl:19", to_string=True)
stops = shown = 0
start = time.perf_counter()
while stops < %(stops)d:
    if not gdb.selected_inferior().pid:
        printed = gdb.execute("run > /dev/null", to_string=True)
    else:
        printed = gdb.execute("next", to_string=True)
    stops += 1
    shown += " = " in printed
elapsed = time.perf_counter() - start
print("BENCH stepping %%s: %%.2f ms per stop (%%d stops showed values)" %% (%(label)r, elapsed * 1000 / stops, shown))
'''


def gdb_python(work, program, code, tool, before=()):
    script = os.path.join(work, "bench_snippet.py")
    with open(script, "w") as out:
        out.write(code)
    args = ["gdb", "-batch", "-nx", "-ex", "source " + os.path.join(HERE, "gdb", "glimber.py")]
    for command in before:
        args += ["-ex", command]
    args += ["-ex", "source " + script, program]
    done = subprocess.run(args, cwd=work, capture_output=True, text=True,
                          env=dict(os.environ, GLIMBER_RW=tool))
    lines = [l[6:] for l in done.stdout.splitlines() if l.startswith("BENCH ")]
    if not lines:
        sys.exit("gdb printed no figures:\n" + done.stdout + done.stderr)
    print("\n".join(lines))


def main():
    tool = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "build", "glimber-rw")
    work = tempfile.mkdtemp(prefix="glimber-gdb-bench.")
    try:
        e2e = os.path.join(HERE, "tests", "e2e")
        for name in ("values_main.cbl", "values_sub.cbl"):
            shutil.copy(os.path.join(e2e, name), work)
        shutil.copytree(os.path.join(e2e, "values_copy"), os.path.join(work, "values_copy"))
        shutil.copy(os.path.join(HERE, "examples", "payroll.cbl"), work)
        subprocess.run(["cobc", "-g", "-x", "-I", "values_copy", "-o", "values", "values_main.cbl",
                        "values_sub.cbl"], cwd=work, check=True)
        subprocess.run(["cobc", "-g", "-x", "-o", "payroll", "payroll.cbl"], cwd=work, check=True)
        time.sleep(SETTLE_SECONDS)
        print("glimber at one stop (%d repeats, inside gdb):" % REPEATS)
        gdb_python(work, "./values", TIMED % {"range": 45, "repeats": REPEATS}, tool,
                   ["break values_main.cbl:136", "run > /dev/null"])
        print("%d stops of payroll.cbl with next:" % STOPS)
        for label, auto in (("without glimber-auto", ""), ("with glimber-auto on", 'gdb.execute("glimber-auto on")')):
            gdb_python(work, "./payroll", STEPPING % {"auto": auto, "stops": STOPS, "label": label}, tool)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
