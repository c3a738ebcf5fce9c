#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs COBOL programs under `gdb -i=mi3` as a front end does, with the glimber
extension loaded, and checks the replies against what the programs DISPLAYed.

usage: mi_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

The program is built as values_case.py builds it, and the extension is
sourced first. Each line of COMMANDS is one MI command; a line starting with
"? " has its reply written out and compared, the others are only sent (an
-exec-* command waits for the stop). A reply is written as lines:
  variables, locals, children:  NAME = VALUE (NAME alone when no value)
  a stack:                      #LEVEL FUNCTION at FILE:LINE (the file's base name),
                                then its children (elided frames) indented
  -var-create:                  NAME = VALUE (numchild=N)
  console output (CLI commands through -interpreter-exec console): its lines
  an error:                     error: MESSAGE
EXPECTED holds those lines with the placeholders of values_case.py; a line
"..." there stands for any number of lines up to the next expected one.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import values_case  # noqa: E402

_TOKEN = re.compile(r'"((?:\\.|[^"\\])*)"|([A-Za-z_][A-Za-z0-9_-]*)=|([{}\[\],])')


def unquote(text):
    """An MI C string's content as text (MI writes bytes past ASCII as octal escapes)."""
    data = bytearray()
    at = 0
    while at < len(text):
        char = text[at]
        if char != "\\":
            data += char.encode("utf-8")
            at += 1
            continue
        nxt = text[at + 1]
        if nxt in "01234567":
            octal = re.match(r"[0-7]{1,3}", text[at + 1:]).group(0)
            data.append(int(octal, 8))
            at += 1 + len(octal)
        else:
            data += {"n": b"\n", "t": b"\t", "\\": b"\\", '"': b'"'}.get(nxt, nxt.encode())
            at += 2
    return data.decode("utf-8", "surrogateescape")


def parse_results(text):
    """The results of an MI record (after ^done,) as Python values: a tuple is
    a list of (name, value) pairs, a list a list."""
    tokens = [(m.group(1), m.group(2), m.group(3)) for m in _TOKEN.finditer(text)]
    at = 0

    def value():
        nonlocal at
        string, name, punct = tokens[at]
        at += 1
        if string is not None:
            return unquote(string)
        if punct == "{":
            return group("}")
        if punct == "[":
            return group("]")
        raise ValueError("unexpected %r" % (name or punct))

    def group(close):
        nonlocal at
        out = []
        while tokens[at][2] != close:
            if tokens[at][2] == ",":
                at += 1
                continue
            if tokens[at][1] is not None:
                key = tokens[at][1]
                at += 1
                out.append((key, value()))
            else:
                out.append((None, value()))
        at += 1
        return out

    results = []
    while at < len(tokens):
        if tokens[at][2] == ",":
            at += 1
            continue
        key = tokens[at][1]
        at += 1
        results.append((key, value()))
    return results


def rendered(reply, console):
    kind, _, rest = reply.partition(",")
    if kind.endswith("^error"):
        return ["error: " + dict(parse_results(rest)).get("msg", "")]
    results = dict(parse_results(rest)) if rest else {}
    lines = []
    for key in ("variables", "locals", "children"):
        for _, entry in results.get(key, []):
            fields = dict(entry)
            name = fields.get("exp", fields.get("name"))
            lines.append("%s = %s" % (name, fields["value"]) if "value" in fields else name)
    for _, frame in results.get("stack", []):
        fields = dict(frame)
        lines.append("#%s %s at %s:%s" % (fields["level"], fields.get("func"),
                                           os.path.basename(fields.get("file", "?")), fields.get("line", "?")))
        for _, child in fields.get("children", []):
            inner = dict(child)
            lines.append("  %s at %s:%s" % (inner.get("func"), os.path.basename(inner.get("file", "?")),
                                            inner.get("line", "?")))
    if "name" in results and "numchild" in results:
        lines.append("%s = %s (numchild=%s)" % (results["name"], results.get("value", ""), results["numchild"]))
    return console + lines


class Gdb:
    def __init__(self, argv, cwd, env):
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.token = 0
        self.log = []

    def ask(self, command):
        """(the result record, the console lines) of one command; an -exec-*
        command waits for the program to stop or end."""
        self.token += 1
        self.process.stdin.write(("%d%s\n" % (self.token, command)).encode("utf-8"))
        self.process.stdin.flush()
        console, reply, running = [], None, False
        while True:
            raw = self.process.stdout.readline()
            if not raw:
                raise RuntimeError("gdb ended after %s" % command)
            line = raw.decode("utf-8", "surrogateescape").rstrip("\n")
            self.log.append(line)
            if line.startswith("~"):
                console.append(unquote(line[2:-1]))
            elif line.startswith("%d^running" % self.token):
                running = True
            elif line.startswith("%d^" % self.token):
                reply = line[len(str(self.token)):]
                if not running:
                    break
            elif running and (line.startswith("*stopped") or line.startswith("^error")):
                break
        return reply or "^done", "".join(console).splitlines()


def compare(actual, expected):
    """(whether they match, the failure lines), '...' in `expected` skipping actual lines."""
    failures, at = [], 0
    wanted = list(expected)
    number = 0
    while number < len(wanted):
        want = wanted[number]
        if want[0] == "...":
            following = wanted[number + 1] if number + 1 < len(wanted) else None
            if following is None:
                return failures
            while at < len(actual) and not values_case.matches(actual[at], following):
                at += 1
            number += 1
            continue
        got = actual[at] if at < len(actual) else None
        if got is None or not values_case.matches(got, want):
            failures.append("line %d: expected %s\n  actual:   %s" % (at + 1, want[0], got))
            return failures
        at += 1
        number += 1
    if at < len(actual):
        failures.append("line %d: nothing more expected, actual: %s" % (at + 1, actual[at]))
    return failures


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

    session = Gdb([gdb, "-i=mi3", "-nx", program], work, dict(os.environ, GLIMBER_RW=tool))
    actual = []
    try:
        session.ask('-interpreter-exec console "source share/glimber/glimber.py"')
        with open(commands, encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                shown = line.startswith("? ")
                reply, console = session.ask(line[2:] if shown else line)
                if shown:
                    actual += rendered(reply, console)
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
    failures = compare(actual, expected)
    if e2e_support.python_error(log_text):
        failures.append("a Python error got through (see %s/gdb.log)" % work)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        print("---- what the replies said ----\n" + "\n".join(actual))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
