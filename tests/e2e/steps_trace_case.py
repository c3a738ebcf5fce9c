#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the stops of glimber-step against the program's own trace of the
statements it ran.

usage: steps_trace_case.py GLIMBER_PY WORK_DIR PROGRAM_ID COBC_ARG...

The COBC_ARGs that name files beside this script are copied into WORK_DIR.
The program is built twice there: with cobc -g (run under gdb) and with
cobc -ftraceall (run with COB_SET_TRACE=Y and COB_TRACE_FILE), which writes a
line for every statement it executes. Under gdb, "glimber-break PROGRAM_ID"
stops at the first statement, then glimber-step runs to the end; the files
and lines it stopped at must be the trace's statement lines, a line repeated
at once in the trace counted once. Exit status 0 when they are equal, 1 when
not, 77 when cobc, gdb or ptrace is missing here.
"""

import os
import re
import shutil
import sys

import e2e_support

MAX_STEPS = 1000
# A statement's line; the Entry, Section, Paragraph and Exit lines are not statements.
TRACE_STATEMENT = re.compile(r"^Program-Id:\s+\S+\s+(?!Entry:|Section:|Paragraph:|Exit:)\S.*Line:\s+([0-9]+)\s*$")
TRACE_SOURCE = re.compile(r"^Source:\s+'(.*)'\s*$")

STEPPER = r"""
python
import os
stops = []
def where():
    sal = gdb.selected_frame().find_sal()
    return "%s:%d" % (os.path.basename(sal.symtab.filename), sal.line)
stops.append(where())
for _ in range(MAX_STEPS):
    gdb.execute("glimber-step", to_string=True)
    if not gdb.selected_inferior().pid:
        break
    stops.append(where())
print("<<<")
for stop in stops:
    print("STOP " + stop)
print(">>>")
end
""".replace("MAX_STEPS", str(MAX_STEPS))


def merged(items):
    out = []
    for item in items:
        if not out or out[-1] != item:
            out.append(item)
    return out


def traced(path):
    stops, source = [], None
    with open(path, encoding="latin-1") as trace:
        for line in trace:
            line = line.rstrip("\n")
            found = TRACE_SOURCE.match(line)
            if found:
                source = os.path.basename(found.group(1))
                continue
            found = TRACE_STATEMENT.match(line)
            if found:
                stops.append("%s:%d" % (source, int(found.group(1))))
    return merged(stops)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    script, work, program_id = sys.argv[1:4]
    cobc_args = sys.argv[4:]
    here = os.path.dirname(os.path.abspath(__file__))
    gdb = e2e_support.gdb_with_python()

    e2e_support.fresh_work(work)
    traced_dir = os.path.join(work, "trace")
    os.makedirs(traced_dir)
    for arg in cobc_args:
        given = os.path.join(here, arg)
        if os.path.isfile(given):
            shutil.copy(given, work)
            shutil.copy(given, traced_dir)
    program = e2e_support.program_path(cobc_args)
    for folder, flag in ((work, "-g"), (traced_dir, "-ftraceall")):
        if not e2e_support.compiled(cobc_args, folder, flag):
            return 1
    trace_file = os.path.join(traced_dir, "trace.txt")
    e2e_support.run([program], cwd=traced_dir, env=dict(os.environ, COB_SET_TRACE="Y", COB_TRACE_FILE=trace_file))
    expected = traced(trace_file)
    if not expected:
        print("FAILED: the traced build wrote no statements to %s" % trace_file)
        return 1

    e2e_support.require_ptrace(gdb, program, work)
    commands = os.path.join(work, "cobol_steps.gdb")
    with open(commands, "w", encoding="utf-8") as out:
        out.write("source %s\nglimber-break %s\nrun > program.out\n%s" % (
            os.path.abspath(script), program_id, STEPPER))
    session = e2e_support.run([gdb, "-batch", "-nx", "-x", commands, program], cwd=work).stdout.decode(
        "utf-8", "replace")
    with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8") as log:
        log.write(session)
    actual = [line[5:] for line in e2e_support.marked(session) if line.startswith("STOP ")]
    status = 0
    if e2e_support.python_error(session):
        print("FAILED: a Python error got through")
        status = 1
    if actual != expected:
        print("FAILED: the stops of glimber-step differ from the trace")
        for number in range(max(len(actual), len(expected))):
            got = actual[number] if number < len(actual) else "(nothing)"
            want = expected[number] if number < len(expected) else "(nothing)"
            print("  %3d  %-22s %-22s %s" % (number + 1, want, got, "" if got == want else "<<"))
        status = 1
    if status:
        print("---- gdb output (%s/gdb.log) ----\n%s" % (work, session))
    return status


if __name__ == "__main__":
    sys.exit(main())
