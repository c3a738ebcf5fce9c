#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Types the commands of a case at GDB's prompt (on its standard input, not
as -ex), so that what GDB and the extension do at each prompt happens as in
a terminal, and checks what GDB printed as values_case.py does.

usage: prompt_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

COMMANDS and EXPECTED are as for values_case.py; the commands should "set
prompt" to nothing first, so that the lines GDB prints start at the line's
start. Exit status 0 when all lines match, 1 when not, 77 when cobc, gdb or
ptrace is missing here.
"""

import os
import subprocess
import sys

import e2e_support
import values_case


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    tool, script, work, commands, expected_path = sys.argv[1:6]
    source = os.path.dirname(os.path.abspath(commands))
    built = e2e_support.program_under_gdb(script, source, work, sys.argv[6:])
    if built is None:
        return 1
    gdb, program = built
    with open(commands, encoding="utf-8") as lines:
        typed = "".join(line.replace("@SOURCE@", source) for line in lines
                        if line.strip() and not line.startswith("#"))
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "cache"))
    args = [gdb, "-nx", "-q", "-ex", "source " + os.path.join(work, "share", "glimber", "glimber.py"), program]
    finished = subprocess.run(args, input=typed.encode("utf-8"), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              cwd=work, env=env)
    with open(os.path.join(work, "gdb.log"), "wb") as log:
        log.write(finished.stdout)
    log_text = finished.stdout.decode("utf-8", "replace")

    values, order = e2e_support.displayed(os.path.join(work, "program.out"))
    with open(expected_path, encoding="utf-8") as lines:
        expected = [values_case.expected_line(line.rstrip("\n").replace("@WORK@", work), values, order)
                    for line in lines]
    actual = e2e_support.marked(log_text)
    failures = []
    if e2e_support.python_error(log_text):
        failures.append("the extension let a Python error through")
    if e2e_support.gdb_died(finished.returncode, log_text):
        failures.append("gdb died (exit status %d)" % finished.returncode)
    for number in range(max(len(expected), len(actual))):
        want = expected[number] if number < len(expected) else None
        got = actual[number] if number < len(actual) else None
        if want is None or got is None or not values_case.matches(got, want):
            failures.append("line %d of what gdb printed:\n  expected: %s\n  actual:   %s"
                            % (number + 1, want[0] if want else "(nothing)", got if got is not None else "(nothing)"))
    if failures:
        print("FAILED: " + "\nFAILED: ".join(failures))
        print("---- full gdb output (%s/gdb.log) ----\n%s" % (work, log_text))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
