# SPDX-License-Identifier: MIT
"""What the end-to-end drivers beside this file all do the same way: skip
(exit status 77) when cobc, gdb or ptrace is missing, set up the work folder
with the extension copied in, build the COBOL program, read what it
DISPLAYed as KEY=VALUE lines, and spot a Python error in what gdb printed.

Each driver is run as a script from this folder, so a plain
`import e2e_support` finds this module.
"""

import os
import re
import shutil
import subprocess
import sys

SKIP = 77
PYTHON_ERROR = re.compile(r"Traceback|Python Exception|Error occurred in Python")
GDB_DIED = re.compile(r"Fatal signal|internal problem|fatal error internal to GDB")


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def run(args, **kwargs):
    """The finished process, its stderr merged into its stdout; it reads nothing."""
    return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, **kwargs)


def require(*programs):
    """Skips unless each of `programs` is on PATH."""
    for program in programs:
        if not shutil.which(program):
            skip(program + " is not installed")


def gdb_with_python():
    """The path of gdb, after skipping unless cobc is there and gdb runs Python."""
    if not shutil.which("cobc"):
        skip("cobc (GnuCOBOL) is not installed")
    gdb = shutil.which("gdb")
    if not gdb:
        skip("gdb is not installed")
    if b"python-ok" not in run([gdb, "-batch", "-nx", "-ex", 'python print("python-ok")']).stdout:
        skip("this gdb has no Python support")
    return gdb


def fresh_work(work, script=None):
    """An empty WORK folder; with `script` (glimber.py), a copy of it and of the
    glimber_gdb package beside it in WORK/share/glimber, as an install puts them."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if script is not None:
        installed = os.path.join(work, "share", "glimber")
        os.makedirs(installed)
        script_dir = os.path.dirname(os.path.abspath(script))
        shutil.copy(os.path.join(script_dir, "glimber.py"), installed)
        shutil.copytree(os.path.join(script_dir, "glimber_gdb"), os.path.join(installed, "glimber_gdb"),
                        ignore=shutil.ignore_patterns("__pycache__"))


def copy_beside(source, work, names):
    """Copies each of `names` that is a file or folder in `source` into `work`
    (the others, such as cobc options, are left alone)."""
    for name in names:
        given = os.path.join(source, name)
        if os.path.isdir(given):
            shutil.copytree(given, os.path.join(work, name))
        elif os.path.isfile(given):
            shutil.copy(given, os.path.join(work, name))


def program_path(cobc_args):
    """./NAME for the `-o NAME` among `cobc_args`."""
    return "./" + next(cobc_args[i + 1] for i, a in enumerate(cobc_args) if a == "-o")


def compiled(cobc_args, cwd, flag="-g"):
    """Whether "cobc FLAG COBC_ARG..." built the program in `cwd`; when not,
    prints why as the test's failure."""
    built = run(["cobc", flag] + list(cobc_args), cwd=cwd)
    if built.returncode != 0:
        print("FAILED: cobc %s %s\n%s" % (flag, " ".join(cobc_args), built.stdout.decode("utf-8", "replace")))
        return False
    return True


def require_ptrace(gdb, program, cwd):
    """Skips unless gdb can run `program` to its end here (ptrace may be denied)."""
    probe = run([gdb, "-batch", "-nx", "-ex", "run > /dev/null", program], cwd=cwd)
    if b"exited normally" not in probe.stdout:
        lines = probe.stdout.decode("utf-8", "replace").strip().splitlines()
        skip("gdb cannot run programs here: " + (lines[-1] if lines else "no output"))


def program_under_gdb(script, source, work, cobc_args):
    """(gdb, ./PROGRAM) once `cobc -g COBC_ARG...` has built the program in a
    fresh WORK (with the extension installed there and the COBC_ARGs that are
    files in `source` copied in); skips when cobc, gdb's Python or ptrace is
    missing; None when cobc failed (the failure printed)."""
    gdb = gdb_with_python()
    fresh_work(work, script)
    copy_beside(source, work, cobc_args)
    if not compiled(cobc_args, work):
        return None
    program = program_path(cobc_args)
    require_ptrace(gdb, program, work)
    return gdb, program


def displayed(path):
    """KEY -> raw VALUE bytes (KEY#N: of the Nth line with KEY), and the keys
    in the order the program wrote them."""
    values, order = {}, []
    with open(path, "rb") as program_out:
        for line in program_out.read().split(b"\n"):
            key, equals, value = line.partition(b"=")
            if equals:
                key = key.decode("ascii")
                values[key] = value
                order.append(key)
                values["%s#%d" % (key, order.count(key))] = value
    return values, order


def displayed_text(path):
    """KEY -> VALUE as text (Latin-1, one character per byte) of the last line with KEY."""
    return {key: value.decode("latin-1") for key, value in displayed(path)[0].items()}


def marked(text):
    """The lines of `text` between a "<<<" line and the next ">>>" line."""
    lines, inside = [], False
    for line in text.splitlines():
        if line == "<<<":
            inside = True
        elif line == ">>>":
            inside = False
        elif inside:
            lines.append(line)
    return lines


def python_error(text):
    """Whether a Python error of the extension got through to `text`."""
    return bool(PYTHON_ERROR.search(text))


def gdb_died(status, text):
    """Whether gdb ended on a signal (its exit `status` negative, as subprocess
    gives it) or said in `text` that it met a fatal or internal problem."""
    return status < 0 or bool(GDB_DIED.search(text))
