#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Drives `gdb -i=mi3` as a front end or debug adapter does, with the glimber
extension loaded: the -cobol- MI commands, and GDB's own commands as the
Eclipse CDT GDB adapter and Emacs send them; the replies are checked against
what the program DISPLAYed.

usage: mi_cobol_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

COMMANDS and EXPECTED are as mi_case.py reads them. A second GDB runs beside
it without the extension (but for its cob_field printer), sent every command that is neither shown ("? ")
nor a -cobol- one; a line "= COMMAND" goes to both, and their replies must be
the same, word for word (what a front end gets from GDB itself is as without
the extension), then is shown as "? " is. "? -var-create-each OPTIONS" sends
what the Eclipse CDT GDB adapter sends after -stack-list-variables: a
-var-create OPTIONS - * "NAME" for each name the last -stack-list-variables
reply listed (as "= " does), shown as NAME: created|error: MESSAGE, then
deleted again. In a command, %{NAME}
stands for the handle the replies last gave a scope, variable or reference
named NAME (its name or reference field). Within one stop, one node must
always get the same handle, and no two nodes one handle: the driver checks
it. A reply is written as lines:
  -cobol-frames:     #LEVEL KIND PROGRAM PARAGRAPH [OF SECTION] at FULLNAME:LINE (FUNC),
                     then each PERFORM indented: PERFORM in PARAGRAPH at FULLNAME:LINE
  -cobol-scopes:     program PROGRAM-ID, then scope NAME (KIND) count=N
  a variable:        NAME [-> RESOLVED] = VALUE | KIND LEVEL [PICTURE] [USAGE] children=N [indexed]
                     changed=true|false | REFERENCE      (one line)
  -cobol-variables:  total=N, then its variables
  -cobol-break-insert: bkpt N PROGRAM PARAGRAPH [OF SECTION] at FULLNAME:LINE
  -cobol-watch:      wpt N NAME size=S how=HOW
  -stack-list-frames: #LEVEL FUNCTION at FILE:LINE fullname=FULLNAME (or "no fullname")
  -stack-list-variables, -var-create, console output, errors: as mi_case.py writes them.
Every address (0x...) is written ADDR, and a stale handle's number N.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402
import mi_case  # noqa: E402
import values_case  # noqa: E402

_HANDLE_USE = re.compile(r"%\{([^}]+)\}")


def _place(fields):
    where = fields.get("paragraph", "")
    if "section" in fields:
        where += " OF " + fields["section"]
    return "%s at %s:%s" % (where, fields.get("fullname", "?"), fields.get("line", "?"))


def variable_line(fields):
    name = fields.get("name", "?")
    if "resolved" in fields:
        name += " -> " + fields["resolved"]
    facts = [fields.get("kind", "-"), fields.get("level", "-")]
    facts += [fields[key] for key in ("picture", "usage") if key in fields]
    facts.append("children=" + fields.get("children", "?"))
    if fields.get("indexed") == "true":
        facts.append("indexed")
    if "changed" in fields:
        facts.append("changed=" + fields["changed"])
    return "%s = %s | %s | %s" % (name, fields.get("value", ""), " ".join(facts), fields.get("reference", "-"))


class Handles:
    """The handles the replies gave, by name, and the check that a node
    keeps one handle within a stop."""

    def __init__(self):
        self.by_name = {}
        self.node_of = {}
        self.handle_of = {}
        self.failures = []

    def new_stop(self):
        self.node_of.clear()
        self.handle_of.clear()

    def saw(self, fields, node):
        handle = fields.get("handle")
        if handle is None:
            return
        for key in ("name", "reference"):
            if key in fields:
                self.by_name[fields[key]] = handle
        if self.handle_of.setdefault(node, handle) != handle:
            self.failures.append("%s got handle %s, then %s in one stop" % (node, self.handle_of[node], handle))
        if self.node_of.setdefault(handle, node) != node:
            self.failures.append("handle %s named %s, then %s in one stop" % (handle, self.node_of[handle], node))

    def substituted(self, command):
        return _HANDLE_USE.sub(lambda m: self.by_name.get(m.group(1), "NO-HANDLE-" + m.group(1)), command)


def rendered(reply, console, handles, frame_key):
    kind, _, rest = reply.partition(",")
    if kind.endswith("^error"):
        # Which number a stale handle has is no concern of the transcript's.
        message = re.sub(r"handle [0-9]+ is from", "handle N is from", dict(mi_case.parse_results(rest)).get("msg", ""))
        return console + ["error: " + message]
    results = dict(mi_case.parse_results(rest)) if rest else {}
    lines = []
    for _, frame in results.get("frames", []):
        fields = dict(frame)
        if fields.get("kind") == "cobol":
            lines.append("#%s cobol %s %s (%s)" % (fields["level"], fields.get("program"), _place(fields),
                                                   fields.get("func")))
            for _, perform in fields.get("performs", []):
                lines.append("  PERFORM in %s" % _place(dict(perform)))
        else:
            lines.append("#%s %s %s at %s:%s" % (fields["level"], fields.get("kind"), fields.get("func"),
                                                 fields.get("fullname", "?"), fields.get("line", "?")))
    for _, frame in results.get("stack", []):
        fields = dict(frame)
        lines.append("#%s %s at %s:%s %s" % (
            fields["level"], fields.get("func"), os.path.basename(fields.get("file", "?")), fields.get("line", "?"),
            "fullname=" + fields["fullname"] if "fullname" in fields else "no fullname"))
    if "program" in results and "scopes" in results:
        lines.append("program " + results["program"])
    for _, scope in results.get("scopes", []):
        fields = dict(scope)
        handles.saw(fields, (frame_key, "scope", fields["kind"]))
        lines.append("scope %s (%s) count=%s" % (fields["name"], fields["kind"], fields["count"]))
    if "total" in results:
        lines.append("total=" + results["total"])
    for key in ("variables", "locals"):
        for _, entry in results.get(key, []):
            fields = dict(entry)
            if "kind" in fields or "reference" in fields:
                handles.saw(fields, (frame_key, fields.get("reference")))
                lines.append(variable_line(fields))
            else:
                lines.append("%s = %s" % (fields["name"], fields["value"]) if "value" in fields else fields["name"])
    if "kind" in results and "name" in results:
        handles.saw(results, (frame_key, results.get("reference")))
        lines.append(variable_line(results))
    elif "name" in results and "value" in results and "numchild" not in results:
        lines.append(variable_line(results))
    if "name" in results and "numchild" in results:
        lines.append("%s = %s (numchild=%s)" % (results["name"], results.get("value", ""), results["numchild"]))
    for _, bkpt in results.get("bkpts", []):
        fields = dict(bkpt)
        lines.append("bkpt %s %s %s" % (fields["number"], fields.get("program", "?"), _place(fields)))
    if "message" in results:
        lines.append("message: " + results["message"])
    if "wpt" in results:
        fields = dict(results["wpt"])
        lines.append("wpt %s %s size=%s how=%s" % (fields["number"], fields["name"], fields["size"], fields["how"]))
    return console + lines


def _create_each(session, plain, options, names, failures):
    """The CDT adapter's -var-create of each listed name, in both GDBs."""
    lines = []
    for name in names:
        command = '-var-create %s - * "%s"' % (options, name)
        reply, _ = session.ask(command)
        plain_reply, _ = plain.ask(command)
        if reply != plain_reply:
            failures.append("%s: with the extension %s, without it %s" % (command, reply, plain_reply))
        if reply.startswith("^error"):
            lines.append("%s: error: %s" % (name, dict(mi_case.parse_results(reply.partition(",")[2])).get("msg")))
            continue
        lines.append("%s: created" % name)
        made = dict(mi_case.parse_results(reply.partition(",")[2]))["name"]
        for gdb_session in (session, plain):
            gdb_session.ask("-var-delete " + made)
    return lines


# Addresses (of code, and of the stack, which moves with the environment's size).
_ADDRESS = re.compile(r"\b0x[0-9a-f]+\b")
_FRAME_OPTION = re.compile(r"--thread (\d+) --frame (\d+)")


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

    # The extension starts programs with these tunables (set glimber record-ready), which moves their
    # stack and heap: the other GDB's programs start with them too.
    env = dict(os.environ, GLIMBER_RW=tool,
               GLIBC_TUNABLES="glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-EVEX,-ERMS")
    session = mi_case.Gdb([gdb, "-i=mi3", "-nx", program], work, env)
    plain = mi_case.Gdb([gdb, "-i=mi3", "-nx", program], work, env)
    handles = Handles()
    actual, failures = [], []
    listed = []
    try:
        session.ask('-interpreter-exec console "source share/glimber/glimber.py"')
        # The one part of the extension the other GDB has: the cob_field
        # printer, which only shows a field's text (f_N) rather than its struct.
        plain.ask('-interpreter-exec console "python import sys; sys.path.insert(0, \'share/glimber\'); '
                  'from glimber_gdb.frontends import field_printer; field_printer.register()"')
        with open(commands, encoding="utf-8") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                shown, both = line.startswith("? "), line.startswith("= ")
                command = handles.substituted(line[2:] if shown or both else line)
                if command.startswith("-var-create-each"):
                    actual += _create_each(session, plain, command[len("-var-create-each"):].strip(), listed,
                                           failures)
                    continue
                reply, console = session.ask(command)
                if both or not (shown or "-cobol-" in command):
                    # Its program writes its own output: the values checked are the other's.
                    plain_reply, plain_console = plain.ask(command.replace("program.out", "plain-program.out"))
                    if both and (plain_reply, plain_console) != (reply, console):
                        failures.append("%s: with the extension %s, without it %s" % (command, reply, plain_reply))
                if command.startswith("-stack-list-variables"):
                    listed = [dict(entry)["name"] for _, entry in
                              dict(mi_case.parse_results(reply.partition(",")[2])).get("variables", [])]
                if command.startswith("-exec-"):
                    handles.new_stop()
                option = _FRAME_OPTION.search(command)
                frame_key = option.groups() if option else ("selected",)
                if shown or both:
                    actual += [_ADDRESS.sub("ADDR", text) for text in rendered(reply, console, handles, frame_key)]
        session.ask("-gdb-exit")
        plain.ask("-gdb-exit")
    finally:
        for gdb_session in (session, plain):
            if gdb_session.process.poll() is None:
                gdb_session.process.kill()
            gdb_session.process.wait()
        log_text = "\n".join(session.log)
        with open(os.path.join(work, "gdb.log"), "w", encoding="utf-8", errors="surrogateescape") as log:
            log.write(log_text)
        with open(os.path.join(work, "plain-gdb.log"), "w", encoding="utf-8", errors="surrogateescape") as log:
            log.write("\n".join(plain.log))

    values, order = e2e_support.displayed(os.path.join(work, "program.out"))
    with open(expected_path, encoding="utf-8") as lines:
        template = [line.rstrip("\n").replace("@WORK@", work) for line in lines]
    try:
        expected = [(line,) if line == "..." else values_case.expected_line(line, values, order)
                    for line in template]
    except KeyError as missing:
        print("FAILED: the program displayed no %s" % missing)
        return 1
    failures = mi_case.compare(actual, expected) + handles.failures + failures
    if e2e_support.python_error(log_text):
        failures.append("a Python error got through (see %s/gdb.log)" % work)
    if "Traceback" in log_text:
        failures.append("a traceback got through (see %s/gdb.log)" % work)
    if failures:
        print("FAILED:\n" + "\n".join(failures))
        print("---- what the replies said ----\n" + "\n".join(actual))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
