#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""GDB's own stepping commands as a front end sends them (gdb -i=mi3,
-enable-pretty-printing first, then -exec-step, -exec-next, -exec-finish),
against the program's own trace and against GDB without the extension.

usage: steps_mi_case.py GLIMBER_PY WORK_DIR

Builds steps_main.cbl with steps_sub.cbl twice in WORK_DIR: with cobc -g (run
under gdb) and with cobc -ftraceall (its trace of every statement it ran, as
steps_trace_case.py reads it), and c_main.c with c_sub.cbl. Checks:
- from a COBOL frame, every -exec-step stops at the trace's next statement
  (a line repeated at once counted once) and every -exec-next and
  -exec-finish at a later statement of the trace, in order;
- each of them reports exactly one *running and one *stopped, with a reason,
  a thread-id and the COBOL frame with its fullname, and no =cmd-param-changed;
- from a C frame, and with `set glimber stepping c` in a COBOL frame, the
  stops are where GDB without the extension stops, one *stopped each.
Exit status 0 when all hold, 1 when not, 77 when cobc, gdb or ptrace is
missing here.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import mi_case  # noqa: E402
import steps_trace_case  # noqa: E402

STEPS_BUILD = ["-x", "-o", "steps", "steps_main.cbl", "steps_sub.cbl"]
C_BUILD = ["-x", "-o", "mix", "c_main.c", "c_sub.cbl"]
MAX_STEPS = 200


class Session(mi_case.Gdb):
    """A gdb -i=mi3 whose -exec-* commands are kept with what they reported."""

    def __init__(self, program, work, script=None):
        argv = ["gdb", "-i=mi3", "-nx", "-q"]
        if script:
            argv += ["-iex", "source " + os.path.abspath(script)]
        super().__init__(argv + [program], work, dict(os.environ, LC_ALL="C.UTF-8"))
        self.ask("-enable-pretty-printing")
        self.ask("-gdb-set confirm off")

    def execute(self, command):
        """(the *stopped record's fields or None, how many *running, *stopped
        and =cmd-param-changed it reported)."""
        first = len(self.log)
        self.ask(command)
        lines = self.log[first:]
        stopped = [line for line in lines if line.startswith("*stopped")]
        counts = (sum(line.startswith("*running") for line in lines), len(stopped),
                  sum(line.startswith("=cmd-param-changed") for line in lines))
        fields = dict(mi_case.parse_results(stopped[-1][len("*stopped,"):])) if stopped and "," in stopped[-1] else {}
        return fields, counts

    def close(self):
        try:
            self.process.stdin.write(b"-gdb-exit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()


def place(fields):
    frame = dict(fields.get("frame", []))
    return "%s:%s" % (os.path.basename(frame.get("file", "-")), frame.get("line", "-"))


def where(fields):
    frame = dict(fields.get("frame", []))
    return "%s %s" % (frame.get("func", "-"), place(fields))


class Checker:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)

    def record(self, label, fields, counts, cobol=True):
        """One step's report: one *running, one *stopped, a full record."""
        running, stopped, changed = counts
        if (running, stopped) != (1, 1):
            self.fail("%s: %d *running and %d *stopped, not one each" % (label, running, stopped))
        if changed:
            self.fail("%s: =cmd-param-changed reported" % label)
        if fields.get("reason", "").startswith("exited"):
            return
        frame = dict(fields.get("frame", []))
        if not fields.get("reason") or not fields.get("thread-id"):
            self.fail("%s: the stop has no reason or thread-id: %s" % (label, fields))
        if cobol and not frame.get("fullname", "").endswith(".cbl"):
            self.fail("%s: the stop is not on a COBOL line: %s" % (label, where(fields)))


def later_in(trace, stops):
    """Whether `stops` come in the trace in that order."""
    at = 0
    for stop in stops:
        while at < len(trace) and trace[at] != stop:
            at += 1
        if at == len(trace):
            return False
        at += 1
    return True


def cobol_steps(work, script, trace, checker):
    gdb = Session("./steps", work, script)
    try:
        gdb.ask('-interpreter-exec console "glimber-break STEPMAIN"')
        gdb.ask("-exec-arguments > program.out")
        fields, _ = gdb.execute("-exec-run")
        stops = [place(fields)]
        for number in range(MAX_STEPS):
            fields, counts = gdb.execute("-exec-step")
            checker.record("-exec-step %d" % (number + 1), fields, counts)
            if fields.get("reason", "").startswith("exited"):
                break
            stops.append(place(fields))
        if stops != trace:
            checker.fail("the stops of -exec-step differ from the trace:\n  trace: %s\n  stops: %s"
                         % (" ".join(trace), " ".join(stops)))
        # -exec-next from the start, -exec-finish out of a PERFORMed
        # paragraph and out of a CALLed program.
        gdb.ask("-break-insert steps_main.cbl:42")
        gdb.ask("-break-insert steps_sub.cbl:13")
        fields, _ = gdb.execute("-exec-run")
        stops = [place(fields)]
        for command in ["-exec-next"] * 2 + ["-exec-finish", "-exec-next", "-exec-next", "-exec-finish",
                                            "-exec-next", "-exec-finish"] + ["-exec-next"] * 6:
            fields, counts = gdb.execute(command)
            checker.record(command, fields, counts)
            if fields.get("reason", "").startswith("exited"):
                break
            stops.append(place(fields))
        if not later_in(trace, stops) or len(stops) < 10:
            checker.fail("the stops of -exec-next and -exec-finish are not later statements of the trace:\n"
                         "  trace: %s\n  stops: %s" % (" ".join(trace), " ".join(stops)))
    finally:
        gdb.close()


def gdb_own(program, work, script, setup, commands):
    """[(where, reason, counts)] of each command, with or without the extension."""
    gdb = Session(program, work, script)
    try:
        for command in setup:
            gdb.ask(command)
        seen = []
        for command in commands:
            fields, counts = gdb.execute(command)
            seen.append((where(fields), fields.get("reason", "-"), counts))
            if fields.get("reason", "").startswith("exited"):
                break
        return seen
    finally:
        gdb.close()


def same_as_gdb(label, program, work, script, setup, commands, checker):
    own = gdb_own(program, work, None, setup, commands)
    ours = gdb_own(program, work, script, setup, commands)
    if [entry[0] for entry in own] != [entry[0] for entry in ours]:
        checker.fail("%s: the stops differ from GDB's own:\n  gdb:  %s\n  ours: %s"
                     % (label, [e[0] for e in own], [e[0] for e in ours]))
    for (place_own, _, _), (_, _, counts) in zip(own, ours):
        if counts[:2] != (1, 1):
            checker.fail("%s: %d *running and %d *stopped at %s" % ((label,) + counts[:2] + (place_own,)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    script, work = sys.argv[1:3]
    here = os.path.dirname(os.path.abspath(__file__))
    e2e_support.require("cobc")
    gdb = e2e_support.gdb_with_python()
    e2e_support.fresh_work(work)
    traced_dir = os.path.join(work, "trace")
    os.makedirs(traced_dir)
    for name in ("steps_main.cbl", "steps_sub.cbl", "c_main.c", "c_sub.cbl"):
        shutil.copy(os.path.join(here, name), work)
    for name in ("steps_main.cbl", "steps_sub.cbl"):
        shutil.copy(os.path.join(here, name), traced_dir)
    for args, folder, flag in ((STEPS_BUILD, work, "-g"), (STEPS_BUILD, traced_dir, "-ftraceall"),
                               (C_BUILD, work, "-g")):
        if not e2e_support.compiled(args, folder, flag):
            return 1
    trace_file = os.path.join(traced_dir, "trace.txt")
    e2e_support.run(["./steps"], cwd=traced_dir, env=dict(os.environ, COB_SET_TRACE="Y", COB_TRACE_FILE=trace_file))
    trace = steps_trace_case.traced(trace_file)
    e2e_support.require_ptrace(gdb, "./steps", work)

    checker = Checker()
    cobol_steps(work, script, trace, checker)
    # From C frames: GDB's own next, step and finish.
    same_as_gdb("C frames", "./mix", work, script, ["-break-insert helper", "-exec-run"],
                ["-exec-finish", "-exec-next", "-exec-step", "-exec-next", "-exec-next", "-exec-next"], checker)
    same_as_gdb("C frames, step", "./mix", work, script, ["-break-insert main", "-exec-run"],
                ["-exec-next", "-exec-next", "-exec-step", "-exec-step", "-exec-next"], checker)
    # set glimber stepping c: GDB's own next and step in the generated C.
    same_as_gdb("stepping c", "./steps", work, script,
                ['-interpreter-exec console "set glimber stepping c"', "-break-insert steps_main.cbl:14",
                 "-exec-run"], ["-exec-next"] * 12 + ["-exec-step"] * 6, checker)
    for failure in checker.failures:
        print("FAILED: " + failure)
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
