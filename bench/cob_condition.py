#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The cost of $cob() in a breakpoint condition: bench/gdb_bench.cbl's loop
stops at its first round, then (timed) at its 10,001st round: once with `$cob("WS-I") > 10000` as the
condition, once with a C condition on the item's bytes that stops at the same
round. Each is evaluated 10,001 times; the figures are the medians of ROUNDS
(default 3) runs, per evaluation: wall time, and GDB's own CPU time (which a
loaded machine disturbs less; the stop and resume themselves are mostly the
kernel's and the program's).

    python3 bench/cob_condition.py [path-to-glimber-rw [path-to-glimber.py]]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROUNDS = int(os.environ.get("ROUNDS", "3"))
LINE = 17
EVALUATIONS = 10001

CONDITIONS = {
    "C condition": None,  # filled in from the generated C: the storage of WS-I
    "$cob condition": '$cob("WS-I") > 10000',
}

TIMER = """
import time
import gdb
gdb.execute("run > /dev/null")
start, cpu = time.perf_counter(), time.process_time()
gdb.execute("continue")
print("BENCH-SECONDS %.6f %.6f" % (time.perf_counter() - start, time.process_time() - cpu))
print("BENCH-STOPPED-AT %s" % gdb.parse_and_eval("$cob(\\"WS-I\\")"))
"""


def tool_path():
    if len(sys.argv) > 1:
        return os.path.abspath(sys.argv[1])
    found = shutil.which("glimber-rw") or os.path.join(HERE, "build", "glimber-rw")
    return os.environ.get("GLIMBER_RW", found)


def main():
    tool = tool_path()
    script = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(HERE, "gdb", "glimber.py")
    for needed in ("cobc", "gdb"):
        if not shutil.which(needed):
            sys.exit("%s is needed" % needed)
    with tempfile.TemporaryDirectory(prefix="glimber-cob-bench.") as work:
        shutil.copy(os.path.join(HERE, "bench", "gdb_bench.cbl"), work)
        subprocess.run(["cobc", "-g", "-x", "-o", "gdb_bench", "gdb_bench.cbl"], cwd=work, check=True)
        with open(os.path.join(work, "gdb_bench.c.l.h"), encoding="latin-1") as header:
            storage = re.search(r"\b(b_\d+)\[5\].*/\* WS-I \*/", header.read()).group(1)
        # The bytes of PIC 9(5) 10001: the first round past 10000.
        CONDITIONS["C condition"] = ("%s[0] == '1' && %s[1] == '0' && %s[2] == '0' && %s[3] == '0'"
                                     " && %s[4] == '1'" % ((storage,) * 5))
        with open(os.path.join(work, "timer.py"), "w") as timer:
            timer.write(TIMER)
        results = {}
        for name, condition in CONDITIONS.items():
            times = []
            for _ in range(ROUNDS):
                out = subprocess.run(
                    ["gdb", "-batch", "-nx", "-ex", "source " + script,
                     "-ex", "tbreak gdb_bench.cbl:%d" % (LINE - 1),
                     "-ex", "break gdb_bench.cbl:%d if %s" % (LINE, condition),
                     "-ex", "source timer.py", "./gdb_bench"],
                    cwd=work, env=dict(os.environ, GLIMBER_RW=tool), stdin=subprocess.DEVNULL,
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout.decode("utf-8", "replace")
                seconds = re.search(r"BENCH-SECONDS (\S+) (\S+)", out)
                stopped = re.search(r"BENCH-STOPPED-AT (\S+)", out)
                if not seconds or not stopped or stopped.group(1) != str(EVALUATIONS):
                    sys.exit("%s: no stop at round %d:\n%s" % (name, EVALUATIONS, out))
                times.append((float(seconds.group(1)), float(seconds.group(2))))
            results[name] = [statistics.median(t[i] for t in times) for i in (0, 1)]
            wall, cpu = results[name]
            print("%-16s %8.3f s (GDB's CPU %.3f s) for %d evaluations: %7.1f us each (CPU %.1f)   (%s)"
                  % (name, wall, cpu, EVALUATIONS, 1e6 * wall / EVALUATIONS, 1e6 * cpu / EVALUATIONS, condition))
        cob, c = results["$cob condition"], results["C condition"]
        print("$cob() costs %.1f us more per evaluation than the C condition (%.1fx the time);"
              " GDB's own CPU %.1f us more (%.1fx)"
              % (1e6 * (cob[0] - c[0]) / EVALUATIONS, cob[0] / c[0],
                 1e6 * (cob[1] - c[1]) / EVALUATIONS, cob[1] / c[1]))


if __name__ == "__main__":
    main()
