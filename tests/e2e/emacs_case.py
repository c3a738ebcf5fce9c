#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Emacs's own GDB front end (M-x gdb, gdb-mi) in batch mode, on a COBOL
program with the glimber extension: its locals buffer must show the items
with the values the program DISPLAYed.

usage: emacs_case.py GLIMBER_RW GLIMBER_PY WORK_DIR EXPECTED COBC_ARG...

The program is built as values_case.py builds it (the COBC_ARGs beside
EXPECTED are copied), then emacs_driver.el, beside this file, runs M-x gdb
on it, stops at BREAK (the first line of EXPECTED, "break FILE:LINE"), opens
the locals buffer and writes its text out. Each row of the buffer (TYPE NAME
VALUE, in columns) is read as "NAME = VALUE"; the other lines of EXPECTED,
with the placeholders of values_case.py, must be among them in that order.
Emacs runs twice: the second session finds the program's map kept on disk
by the first. Exit status 77 when emacs, cobc or gdb is missing here.
"""

import os
import re
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import values_case  # noqa: E402

# Seconds the driver waits for each step, and the whole of one Emacs run.
STEP_SECONDS = 40
RUN_SECONDS = 100


def locals_rows(text):
    """NAME = VALUE of each row of gdb-mi's locals buffer. Its columns are
    padded to the widest cell, so the name column starts where the C local
    `initialized` (in every program's function) starts."""
    lines = text.splitlines()
    anchor = next((line for line in lines if re.search(r"\sinitialized\s", line)), None)
    if anchor is None:
        return []
    name_at = re.search(r"\sinitialized\s", anchor).start() + 1
    value_at = name_at + len(re.match(r"initialized\s+", anchor[name_at:]).group(0))
    return ["%s = %s" % (line[name_at:value_at].rstrip(), line[value_at:]) for line in lines
            if len(line) > value_at and line[name_at - 1] == " "]


def run_emacs(emacs, work, env, out):
    """(exit status, what Emacs printed); a run past RUN_SECONDS is killed
    with its process group and fails, never waits on."""
    process = subprocess.Popen([emacs, "--batch", "-Q", "-l", os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "emacs_driver.el")], cwd=work, env=dict(env, GLIMBER_EMACS_OUT=out),
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        printed, _ = process.communicate(timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        printed, _ = process.communicate()
        return None, printed.decode("utf-8", "replace")
    return process.returncode, printed.decode("utf-8", "replace")


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    tool, script, work, expected_path = sys.argv[1:5]
    cobc_args = sys.argv[5:]
    source = os.path.dirname(os.path.abspath(expected_path))
    emacs = shutil.which("emacs")
    if not emacs:
        e2e_support.skip("emacs is not installed (Debian: emacs-nox)")
    if b"gdb-mi-ok" not in e2e_support.run([emacs, "--batch", "-Q", "--eval",
                                            "(progn (require 'gdb-mi) (princ \"gdb-mi-ok\"))"]).stdout:
        e2e_support.skip("this emacs has no gdb-mi")
    built = e2e_support.program_under_gdb(script, source, work, cobc_args)
    if built is None:
        return 1
    gdb, program = built

    with open(expected_path, encoding="utf-8") as lines:
        template = [line.rstrip("\n") for line in lines if line.strip() and not line.startswith("#")]
    where = template.pop(0)
    if not where.startswith("break "):
        sys.exit("%s: the first line must be break FILE:LINE" % expected_path)
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "cache"),
               GLIMBER_EMACS_GDB=gdb, GLIMBER_EMACS_SCRIPT="share/glimber/glimber.py",
               GLIMBER_EMACS_PROGRAM=program, GLIMBER_EMACS_BREAK=where[len("break "):],
               GLIMBER_EMACS_WANT=template[0].split(" = ")[0], GLIMBER_EMACS_SECONDS=str(STEP_SECONDS))
    failures = []
    for session in ("first", "second"):
        out = os.path.join(work, "locals-%s.txt" % session)
        status, printed = run_emacs(emacs, work, env, out)
        if status != 0:
            why = "timed out after %d seconds" % RUN_SECONDS if status is None else "exit status %d" % status
            print("FAILED: the %s Emacs session: %s\n%s" % (session, why, printed))
            return 1
        values, order = e2e_support.displayed(os.path.join(work, "program.out"))
        try:
            expected = [values_case.expected_line(line, values, order) for line in template]
        except KeyError as missing:
            print("FAILED: the program displayed no %s" % missing)
            return 1
        with open(out, encoding="utf-8", errors="surrogateescape") as shown:
            text = shown.read()
        rows = locals_rows(text)
        at = 0
        for want in expected:
            while at < len(rows) and not values_case.matches(rows[at], want):
                at += 1
            if at == len(rows):
                failures.append("%s session: no row %s (in order)" % (session, want[0]))
                break
        if failures:
            print("FAILED:\n" + "\n".join(failures))
            print("---- the locals buffer ----\n" + text)
            return 1
        with open(out + ".gud", encoding="utf-8", errors="surrogateescape") as console:
            console = console.read()
        if e2e_support.python_error(printed + console):
            print("FAILED: a Python error got through:\n" + printed + console)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
