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
import subprocess
import sys

SKIP = 77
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


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def run(args, **kwargs):
    return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, **kwargs)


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
    if not shutil.which("cobc"):
        skip("cobc (GnuCOBOL) is not installed")
    gdb = shutil.which("gdb")
    if not gdb:
        skip("gdb is not installed")
    if b"python-ok" not in run([gdb, "-batch", "-nx", "-ex", 'python print("python-ok")']).stdout:
        skip("this gdb has no Python support")

    shutil.rmtree(work, ignore_errors=True)
    traced_dir = os.path.join(work, "trace")
    os.makedirs(traced_dir)
    for arg in cobc_args:
        given = os.path.join(here, arg)
        if os.path.isfile(given):
            shutil.copy(given, work)
            shutil.copy(given, traced_dir)
    program = "./" + next(cobc_args[i + 1] for i, a in enumerate(cobc_args) if a == "-o")
    for folder, flag in ((work, "-g"), (traced_dir, "-ftraceall")):
        built = run(["cobc", flag] + cobc_args, cwd=folder)
        if built.returncode != 0:
            print("FAILED: cobc %s %s\n%s" % (flag, " ".join(cobc_args), built.stdout.decode("utf-8", "replace")))
            return 1
    trace_file = os.path.join(traced_dir, "trace.txt")
    run([program], cwd=traced_dir, env=dict(os.environ, COB_SET_TRACE="Y", COB_TRACE_FILE=trace_file))
    expected = traced(trace_file)
    if not expected:
        print("FAILED: the traced build wrote no statements to %s" % trace_file)
        return 1

    probe = run([gdb, "-batch", "-nx", "-ex", "run > /dev/null", program], cwd=work)
    if b"exited normally" not in probe.stdout:
        lines = probe.stdout.decode("utf-8", "replace").strip().splitlines()
        skip("gdb cannot run programs here: " + (lines[-1] if lines else "no output"))
    commands = os.path.join(work, "steps.gdb")
    with open(commands, "w", encoding="utf-8") as out:
        out.write("source %s\nglimber-break %s\nrun > program.out\n%s" % (
            os.path.abspath(script), program_id, STEPPER))
    session = run([gdb, "-batch", "-nx", "-x", commands, program], cwd=work).stdout.decode("utf-8", "replace")
    with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8") as log:
        log.write(session)
    actual, inside = [], False
    for line in session.splitlines():
        if line == "<<<":
            inside = True
        elif line == ">>>":
            inside = False
        elif inside and line.startswith("STOP "):
            actual.append(line[5:])
    status = 0
    if re.search(r"Traceback|Python Exception|Error occurred in Python", session):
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
