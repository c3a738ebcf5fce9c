#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a COBOL program under `gdb -i=mi3` as mi_case.py does, and checks
what a front end is told of each stop: the *stopped and =thread-selected
records as well as the replies and the console output.

usage: mi_stops_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

COMMANDS and EXPECTED are as for mi_case.py. A line "? COMMAND" has written
out, in the order GDB sent them, everything that came after the command
before it: console lines as they are, and
  *stopped REASON [FUNCTION] [at FILE:LINE] [exit-code=N]
  =thread-selected #LEVEL FUNCTION [at FILE:LINE]
and its reply (mi_case.py's rendering, a frame= reply as
"frame #LEVEL FUNCTION [at FILE:LINE]"). What a stop handler writes after
the *stopped record reaches the front end after it, so it is written out
with the next command's lines. FILE is the base name.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import mi_case  # noqa: E402
import values_case  # noqa: E402


def frame_text(fields):
    fields = dict(fields)
    text = fields.get("func", "??")
    if "level" in fields:
        text = "#%s %s" % (fields["level"], text)
    if "file" in fields:
        text += " at %s:%s" % (os.path.basename(fields["file"]), fields.get("line", "?"))
    return text


def records(lines):
    """The console lines, the stop records and the replies among raw MI output lines."""
    out = []
    for line in lines:
        reply = re.match(r"[0-9]+(\^.*)$", line)
        if reply:
            results = dict(mi_case.parse_results(reply.group(1).partition(",")[2])) if "," in line else {}
            if "frame" in results:
                out.append("frame " + frame_text(results["frame"]))
            out.extend(mi_case.rendered(reply.group(1), []))
        elif line.startswith("~"):
            out.extend(mi_case.unquote(line[2:-1]).splitlines())
        elif line.startswith("*stopped"):
            results = dict(mi_case.parse_results(line[len("*stopped,"):])) if "," in line else {}
            text = "*stopped " + results.get("reason", "(no reason)")
            if "frame" in results:
                text += " " + frame_text(results["frame"])
            if "exit-code" in results:
                text += " exit-code=" + results["exit-code"]
            out.append(text)
        elif line.startswith("=thread-selected"):
            results = dict(mi_case.parse_results(line[len("=thread-selected,"):]))
            out.append("=thread-selected " + (frame_text(results["frame"]) if "frame" in results else ""))
    return out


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

    session = mi_case.Gdb([gdb, "-i=mi3", "-nx", program], work,
                          dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "cache")))
    actual = []
    try:
        session.ask('-interpreter-exec console "source share/glimber/glimber.py"')
        seen = len(session.log)
        with open(commands, encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                shown = line.startswith("? ")
                session.ask(line[2:] if shown else line)
                if shown:
                    actual += records(session.log[seen:])
                seen = len(session.log)
        session.ask("-gdb-exit")
    finally:
        if session.process.poll() is None:
            session.process.kill()
        session.process.wait()
        log_text = "\n".join(session.log)
        with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8", errors="surrogateescape") as log:
            log.write(log_text)

    values, order = e2e_support.displayed(os.path.join(work, "program.out"))
    with open(expected_path, encoding="utf-8") as lines:
        template = [line.rstrip("\n").replace("@WORK@", work) for line in lines]
    try:
        expected = [(line,) if line == "..." else values_case.expected_line(line, values, order)
                    for line in template]
    except KeyError as missing:
        print("FAILED: the program displayed no %s" % missing)
        return 1
    failures = mi_case.compare(actual, expected)
    if e2e_support.python_error(log_text):
        failures.append("a Python error got through (see %s/gdb.log)" % work)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        print("---- what GDB told the front end ----\n" + "\n".join(actual))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
