#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""glimber-watch under `gdb -i=mi3`, as a front end drives it: mi_case.py's
commands and replies, with what a front end reads of a stop and of the
breakpoint list, and gdb's own end checked.

usage: watch_mi_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

As mi_case.py, and a "? " line also writes out
  the stop an -exec-* command ended with:  stopped: REASON, FUNCTION at FILE:LINE, thread THREAD-ID
                                           (each missing field as "-"; a bare *stopped as "stopped: bare")
  a -break-list reply:                     breakpoint NUMBER TYPE WHAT (or FUNCTION at FILE:LINE)
Addresses are written ADDR and process numbers N, in every line.
The case fails when gdb dies: ends before -gdb-exit, with a status other
than 0, or says "Fatal signal" or that it met an internal problem.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import mi_case  # noqa: E402
import values_case  # noqa: E402


class WatchGdb(mi_case.Gdb):
    def ask(self, command):
        first = len(self.log)
        reply, console = super().ask(command)
        self.stopped = next((line for line in self.log[first:] if line.startswith("*stopped")), None)
        return reply, console


def stop_text(record):
    if record == "*stopped":
        return "stopped: bare"
    fields = dict(mi_case.parse_results(record[len("*stopped,"):]))
    frame = dict(fields.get("frame", []))
    return "stopped: %s, %s at %s:%s, thread %s" % (
        fields.get("reason", "-"), frame.get("func", "-"), os.path.basename(frame.get("file", "-")),
        frame.get("line", "-"), fields.get("thread-id", "-"))


def breakpoint_lines(reply):
    table = dict(dict(mi_case.parse_results(reply.partition(",")[2])).get("BreakpointTable", []))
    lines = []
    for _, entry in table.get("body", []):
        fields = dict(entry)
        what = fields.get("what")
        if what is None:
            what = "%s at %s:%s" % (fields.get("func"), os.path.basename(fields.get("file", "-")), fields.get("line"))
        lines.append("breakpoint %s %s %s" % (fields.get("number"), fields.get("type"), what))
    return lines


def steady(line):
    """The line with what differs between runs and builds put as ADDR and N."""
    return re.sub(r"0x[0-9a-f]+", "ADDR", re.sub(r"process \d+", "process N", line))


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__)
    tool, script, work, commands, expected_path = sys.argv[1:6]
    cobc_args = sys.argv[6:]
    source = os.path.dirname(os.path.abspath(commands))
    built = e2e_support.program_under_gdb(script, source, work, cobc_args)
    if built is None:
        return 1
    gdb, program = built

    session = WatchGdb([gdb, "-i=mi3", "-nx", program], work, dict(os.environ, GLIMBER_RW=tool))
    actual, failures = [], []
    try:
        session.ask('-interpreter-exec console "source share/glimber/glimber.py"')
        with open(commands, encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                shown = line.startswith("? ")
                command = line[2:] if shown else line
                reply, console = session.ask(command)
                if not shown:
                    continue
                if command.startswith("-break-list"):
                    actual += breakpoint_lines(reply)
                else:
                    actual += mi_case.rendered(reply, console)
                if command.startswith("-exec-"):
                    actual.append(stop_text(session.stopped) if session.stopped else "not stopped")
        session.ask("-gdb-exit")
        session.process.wait(timeout=60)
    except RuntimeError as ended:
        failures.append("gdb died: %s" % ended)
    except subprocess.TimeoutExpired:
        failures.append("gdb did not end after -gdb-exit")
    finally:
        if session.process.poll() is None:
            session.process.kill()
        status = session.process.wait()
        log_text = "\n".join(session.log)
        with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8", errors="surrogateescape") as log:
            log.write(log_text)
    if status != 0 or e2e_support.gdb_died(status, log_text):
        failures.append("gdb ended with status %d (see %s/gdb.log)" % (status, work))

    values, order = e2e_support.displayed(os.path.join(work, "program.out"))
    with open(expected_path, encoding="utf-8") as lines:
        template = [line.rstrip("\n").replace("@WORK@", work) for line in lines]
    try:
        expected = [(line,) if line == "..." else values_case.expected_line(line, values, order)
                    for line in template]
    except KeyError as missing:
        print("FAILED: the program displayed no %s\n%s" % (missing, "\n".join(failures)))
        return 1
    failures += mi_case.compare([steady(line) for line in actual], expected)
    if e2e_support.python_error(log_text):
        failures.append("a Python error got through (see %s/gdb.log)" % work)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        print("---- what the replies said ----\n" + "\n".join(steady(line) for line in actual))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
