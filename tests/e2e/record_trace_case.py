#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the stops of glimber-reverse-step against the reverse of the
program's own trace of the statements it ran.

usage: record_trace_case.py GLIMBER_PY WORK_DIR PROGRAM_ID LINE COBC_ARG...

Built as steps_trace_case.py builds it (cobc -g, and cobc -ftraceall for the
trace). Under gdb, "glimber-break PROGRAM_ID" stops at the first statement,
glimber-record starts recording there, the program runs on to a breakpoint at
LINE of the program's source, and glimber-reverse-step goes back until the
recording's start; the lines it stopped at, LINE first, must be the trace's
statement lines up to LINE's first run, in reverse. Exit status 0 when they
are equal, 1 when not, 77 when cobc, gdb, ptrace or process record is missing
here.
"""

import os
import shutil
import sys

import e2e_support
from steps_trace_case import traced

MAX_STEPS = 200

STEPPER = r"""
python
import os
stops = []
def where():
    sal = gdb.selected_frame().find_sal()
    return "%s:%d" % (os.path.basename(sal.symtab.filename), sal.line)
stops.append(where())
for _ in range(MAX_STEPS):
    gdb.execute("glimber-reverse-step", to_string=True)
    if where() == stops[-1]:
        break   # the recording's start
    stops.append(where())
print("<<<")
for stop in stops:
    print("STOP " + stop)
print(">>>")
end
""".replace("MAX_STEPS", str(MAX_STEPS))


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    script, work, program_id, line = sys.argv[1:5]
    cobc_args = sys.argv[5:]
    here = os.path.dirname(os.path.abspath(__file__))
    gdb = e2e_support.gdb_with_python()

    e2e_support.fresh_work(work)
    traced_dir = os.path.join(work, "trace")
    os.makedirs(traced_dir)
    sources = []
    for arg in cobc_args:
        given = os.path.join(here, arg)
        if os.path.isfile(given):
            shutil.copy(given, work)
            shutil.copy(given, traced_dir)
            sources.append(arg)
    program = e2e_support.program_path(cobc_args)
    for folder, flag in ((work, "-g"), (traced_dir, "-ftraceall")):
        if not e2e_support.compiled(cobc_args, folder, flag):
            return 1
    trace_file = os.path.join(traced_dir, "trace.txt")
    e2e_support.run([program], cwd=traced_dir, env=dict(os.environ, COB_SET_TRACE="Y", COB_TRACE_FILE=trace_file))
    target = "%s:%s" % (sources[0], line)
    trace = traced(trace_file)
    if target not in trace:
        print("FAILED: the trace never ran %s" % target)
        return 1
    expected = list(reversed(trace[:trace.index(target) + 1]))

    e2e_support.require_ptrace(gdb, program, work)
    commands = os.path.join(work, "reverse_steps.gdb")
    with open(commands, "w", encoding="utf-8") as out:
        out.write("source %s\nglimber-break %s\nrun > program.out\nglimber-record\nbreak %s\ncontinue\n%s" % (
            os.path.abspath(script), program_id, target, STEPPER))
    session = e2e_support.run([gdb, "-batch", "-nx", "-x", commands, program], cwd=work).stdout.decode(
        "utf-8", "replace")
    with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8") as log:
        log.write(session)
    if "Process record" in session and "failed" in session or "support reverse" in session:
        e2e_support.skip("process record does not work here")
    actual = [stop[5:] for stop in e2e_support.marked(session) if stop.startswith("STOP ")]
    status = 0
    if e2e_support.python_error(session):
        print("FAILED: a Python error got through")
        status = 1
    if actual != expected:
        print("FAILED: the stops of glimber-reverse-step differ from the reversed trace")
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
