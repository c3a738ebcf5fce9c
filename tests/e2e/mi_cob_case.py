#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""$cob() and the cob_field printer as a front end asks for them: gdb -i=mi3
driven like VS Code's and Eclipse's watch and hover (-var-create of a
floating varobj, -var-update after a stop, -data-evaluate-expression). The
values wanted are the ones the program DISPLAYs.

usage: mi_cob_case.py GLIMBER_RW GLIMBER_PY WORK_DIR SOURCE_DIR
Exit status 0 when every answer is right, 1 when not, 77 when cobc, gdb or
ptrace is missing here.
"""

import decimal
import os
import re
import subprocess
import sys
import threading

import e2e_support

TIMEOUT_SECONDS = 60
PROGRAM_FILES = ("values_main.cbl", "values_sub.cbl", "values_copy")


# MI output syntax: results are name=value, a value is a C string, a tuple {...} or a list [...].
_TOKEN = re.compile(r'"((?:[^"\\]|\\.)*)"|([A-Za-z_][\w-]*)=|[{}\[\],]')
_C_ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}


def _c_string(body):
    out, at = [], 0
    while at < len(body):
        if body[at] == "\\" and at + 1 < len(body):
            nxt = body[at + 1]
            if nxt in "01234567":
                digits = re.match(r"[0-7]{1,3}", body[at + 1:]).group(0)
                out.append(chr(int(digits, 8)))
                at += 1 + len(digits)
                continue
            out.append(_C_ESCAPES.get(nxt, nxt))
            at += 2
        else:
            out.append(body[at])
            at += 1
    return "".join(out)


def parse_results(text):
    """The results of a result record (after ^done, or *stopped,) as a dict."""
    tokens = [(m.group(1), m.group(2), m.group(0)) for m in _TOKEN.finditer(text)]
    at = 0

    def value():
        nonlocal at
        string, _, whole = tokens[at]
        at += 1
        if string is not None:
            return _c_string(string)
        closing = "}" if whole == "{" else "]"
        items, named = [], {}
        while tokens[at][2] != closing:
            if tokens[at][2] == ",":
                at += 1
                continue
            if tokens[at][1] is not None:
                name = tokens[at][1]
                at += 1
                named[name] = value()
                items.append(named[name])
            else:
                items.append(value())
        at += 1
        return named if whole == "{" else items

    results = {}
    while at < len(tokens):
        if tokens[at][1] is not None:
            name = tokens[at][1]
            at += 1
            results[name] = value()
        else:
            at += 1
    return results


class MiSession:
    def __init__(self, argv, cwd, env):
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.log = []
        self.token = 0
        self.timer = threading.Timer(TIMEOUT_SECONDS, self.process.kill)
        self.timer.start()
        self.read_until(lambda line: line.startswith("(gdb)"))

    def read_until(self, done):
        lines = []
        while True:
            raw = self.process.stdout.readline()
            if not raw:
                raise RuntimeError("gdb ended (or timed out)")
            line = raw.decode("utf-8", "replace").rstrip("\n")
            self.log.append(line)
            lines.append(line)
            if done(line):
                return lines

    def command(self, text):
        """(class, results) of the command's result record: ('done', {...}) or ('error', {...})."""
        self.token += 1
        self.log.append("<- %d%s" % (self.token, text))
        self.process.stdin.write(("%d%s\n" % (self.token, text)).encode())
        self.process.stdin.flush()
        prefix = "%d^" % self.token
        line = self.read_until(lambda line: line.startswith(prefix))[-1]
        klass, _, rest = line[len(prefix):].partition(",")
        self.read_until(lambda line: line.startswith("(gdb)"))
        return klass, parse_results(rest)

    def wait_stopped(self):
        line = self.read_until(lambda line: line.startswith("*stopped"))[-1]
        return parse_results(line.partition(",")[2])

    def close(self):
        try:
            self.process.stdin.write(b"-gdb-exit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.timer.cancel()


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tool, script, work, source = sys.argv[1:5]
    tool = os.path.abspath(tool)
    e2e_support.require("cobc", "gdb")
    e2e_support.fresh_work(work)
    e2e_support.copy_beside(source, work, PROGRAM_FILES)
    if not e2e_support.compiled(["-x", "-I", "values_copy", "-o", "values", "values_main.cbl", "values_sub.cbl"],
                                work):
        return 1
    e2e_support.require_ptrace("gdb", "./values", work)

    session = MiSession(["gdb", "-i=mi3", "-nx", "-q", "./values"], work, dict(os.environ, GLIMBER_RW=tool))
    answers = {}
    try:
        session.command('-interpreter-exec console "source %s"' % os.path.abspath(script).replace("\\", "\\\\"))
        session.command("-enable-pretty-printing")
        session.command("-break-insert values_main.cbl:136")
        session.command("-break-insert values_main.cbl:138")
        session.command('-interpreter-exec console "set args > program.out"')
        session.command("-exec-run")
        session.wait_stopped()
        answers["count"] = session.command('-var-create - * "$cob(\\"STEP-COUNT\\")"')
        answers["name"] = session.command('-var-create - * "$cob(\\"CUST-NAME\\")"')
        answers["signed"] = session.command('-data-evaluate-expression "$cob(\\"NUM-SIGNED\\")"')
        answers["month"] = session.command('-data-evaluate-expression "$cob(\\"MONTH-NAME(11)\\")"')
        answers["unknown"] = session.command('-data-evaluate-expression "$cob(\\"NO-SUCH-ITEM\\")"')
        answers["f_9"] = session.command("-data-evaluate-expression f_9")
        answers["&f_16"] = session.command('-var-create - * "&f_16"')
        session.command("-exec-continue")
        session.wait_stopped()
        answers["update"] = session.command("-var-update --all-values *")
        session.command("-exec-continue")
        session.wait_stopped()
    except RuntimeError as error:
        print("FAILED: %s\n%s" % (error, "\n".join(session.log)))
        return 1
    finally:
        session.close()

    values = e2e_support.displayed_text(os.path.join(work, "program.out"))
    failures = []

    def check(what, got, wanted, as_number=False):
        try:
            same = decimal.Decimal(got) == decimal.Decimal(wanted) if as_number else got == wanted
        except (decimal.InvalidOperation, TypeError):
            same = False
        if not same:
            failures.append("%s: %r, not %r" % (what, got, wanted))

    klass, count = answers["count"]
    check("-var-create $cob(STEP-COUNT)", count.get("value"), values["STEP-COUNT"], as_number=True)
    check("its type", count.get("type"), "long long")
    check("-var-create $cob(CUST-NAME)", answers["name"][1].get("value"), quoted(values["CUST-NAME"]))
    check("-data-evaluate-expression $cob(NUM-SIGNED)", answers["signed"][1].get("value"),
          values["NUM-SIGNED"], as_number=True)
    check("-data-evaluate-expression $cob(MONTH-NAME(11))", answers["month"][1].get("value"),
          quoted(values["MONTH-NAME(11)"]))
    check("an unknown name", answers["unknown"],
          ("error", {"msg": "$cob: no data item NO-SUCH-ITEM in program VALUESMAIN"}))
    check("-data-evaluate-expression f_9", answers["f_9"][1].get("value"), values["NUM-SIGNED"])
    check("-var-create &f_16", answers["&f_16"][1].get("value"), values["NUM-COMP3"])
    changes = {change.get("name"): change.get("value") for change in answers["update"][1].get("changelist", [])}
    check("-var-update of $cob(STEP-COUNT) after the ADD", changes.get(count.get("name")),
          values["STEP-COUNT AFTER"], as_number=True)
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures) + "\n---- MI session ----\n" + "\n".join(session.log))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
