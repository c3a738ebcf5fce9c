#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs COBOL programs under gdb with the glimber commands and checks what they
show against what the programs themselves DISPLAYed.

usage: values_case.py GLIMBER_RW GLIMBER_PY WORK_DIR COMMANDS EXPECTED COBC_ARG...

The COBC_ARGs that name files or folders beside COMMANDS are copied into
WORK_DIR, then "cobc -g COBC_ARG..." builds the program there. Each line of
COMMANDS is one gdb -ex (so a failing command does not end the session), with
@SOURCE@ the folder of COMMANDS; the program's output must go to program.out
("run > program.out"). What gdb prints
between "<<<" and ">>>" lines is compared, line by line, with EXPECTED.

The program writes lines KEY=VALUE (DISPLAY "KEY=" ITEM). In EXPECTED:
  @KEY@          the VALUE text as displayed (numbers, true/false)
  @"KEY"@        the VALUE bytes as glimber quotes them: "..." with \\", \\\\, \\xHH
  @KEY(*)@       the VALUEs of the lines whose KEY starts with "KEY(", in order,
                 as glimber shows a table; @KEY(2,*)@ those starting "KEY(2,"
  @"KEY(*)"@     the same, each one quoted
  @f32:KEY@      a number that, as a 32-bit float, equals the VALUE (COMP-1)
  @f64:KEY@      the same as a 64-bit float (COMP-2)
  @num:KEY@      a number equal to the VALUE (leading zeros and + aside)
  @KEY#N@        the VALUE of the Nth line with KEY (a program run more than once)
  @u8:"KEY"@     quoted as for a UTF-8 terminal: a valid UTF-8 sequence of a
                 printable character stands as itself
  @hex:KEY@      the VALUE bytes in hex, as glimber-print -x shows them: x'3031'
  @WORK@, @TOOL@ WORK_DIR and GLIMBER_RW.
Exit status 0 when all lines match, 1 when not, 77 when cobc, gdb or ptrace
is missing here.
"""

import decimal
import os
import re
import struct
import sys

import e2e_support

SHOWN_OCCURRENCES = 10
PLACEHOLDER = re.compile(r'@(f32:|f64:|num:|u8:|hex:)?("?)([^@"]+)\2@')


def quote(data):
    out = []
    for byte in data:
        if byte in (0x22, 0x5C):
            out.append("\\" + chr(byte))
        elif 0x20 <= byte <= 0x7E:
            out.append(chr(byte))
        else:
            out.append("\\x%02x" % byte)
    return '"' + "".join(out) + '"'


def quote_utf8(data):
    out = []
    for char in data.decode("utf-8", "surrogateescape"):
        code = ord(char)
        if 0xDC80 <= code <= 0xDCFF:
            out.append("\\x%02x" % (code - 0xDC00))
        elif code < 0x80:
            out.append(quote(bytes((code,)))[1:-1])
        elif code < 0xA0 or not char.isprintable():
            out.extend("\\x%02x" % b for b in char.encode("utf-8"))
        else:
            out.append(char)
    return '"' + "".join(out) + '"'


def table_text(values, order, stem, quoted):
    keys = [k for k in order if k.startswith(stem)]
    if not keys:
        raise KeyError(stem + "*)")
    texts = [quote(values[k]) if quoted else values[k].decode("latin-1") for k in keys]
    shown = texts[:SHOWN_OCCURRENCES]
    if len(texts) > SHOWN_OCCURRENCES:
        shown.append("... (%d in all)" % len(texts))
    return ", ".join(shown)


def same_float(text, wanted, fmt):
    try:
        if fmt == "num":
            return decimal.Decimal(text) == decimal.Decimal(wanted)
        return struct.pack(fmt, float(text)) == struct.pack(fmt, float(wanted))
    except (ValueError, OverflowError, decimal.InvalidOperation):
        return False


def expected_line(line, values, order):
    """(the line with values put in, the regex an actual line must match, float checks)."""
    shown, pattern, floats = [], [], []
    at = 0
    for found in PLACEHOLDER.finditer(line):
        literal = line[at:found.start()]
        shown.append(literal)
        pattern.append(re.escape(literal))
        at = found.end()
        kind, quoted, key = found.group(1), bool(found.group(2)), found.group(3)
        if kind in ("u8:", "hex:"):
            text = quote_utf8(values[key]) if kind == "u8:" else "x'%s'" % values[key].hex().upper()
            shown.append(text)
            pattern.append(re.escape(text))
            continue
        if kind:
            text = values[key].decode("ascii").strip()
            floats.append((text, {"f32:": "<f", "f64:": "<d", "num:": "num"}[kind]))
            shown.append(text)
            pattern.append(r"(\S+)")
            continue
        if key.endswith("*)"):
            text = table_text(values, order, key[:-2], quoted)
        else:
            text = quote(values[key]) if quoted else values[key].decode("latin-1")
        shown.append(text)
        pattern.append(re.escape(text))
    shown.append(line[at:])
    pattern.append(re.escape(line[at:]))
    return "".join(shown), re.compile("".join(pattern)), floats


def matches(actual, expected):
    _, pattern, floats = expected
    found = pattern.fullmatch(actual)
    return bool(found) and all(same_float(found.group(i + 1), wanted, fmt)
                               for i, (wanted, fmt) in enumerate(floats))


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

    args = [gdb, "-batch", "-nx", "-ex", "source " + os.path.join(work, "share", "glimber", "glimber.py")]
    with open(commands, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                args += ["-ex", line.replace("@SOURCE@", source)]
    # Maps kept on disk go to the work folder, not the home of whoever runs the tests.
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "cache"))
    # GLIMBER_CASE_SESSIONS=2 runs the session again, on what the first kept
    # on disk (maps, names, outlines), and wants the same lines from it.
    status = 0
    for number in range(1, int(os.environ.get("GLIMBER_CASE_SESSIONS", "1")) + 1):
        status |= one_session(args + [program], work, env, tool, expected_path,
                              "gdb.log" if number == 1 else "gdb%d.log" % number)
    return status


def one_session(args, work, env, tool, expected_path, log_name):
    """Runs gdb once and checks what it printed; the test's exit status."""
    finished = e2e_support.run(args, cwd=work, env=env)
    session = finished.stdout
    with open(os.path.join(work, log_name), "wb") as log:
        log.write(session)
    log_text = session.decode("utf-8", "replace")

    values, order = e2e_support.displayed(os.path.join(work, "program.out"))
    with open(expected_path, encoding="utf-8") as lines:
        template = [line.rstrip("\n").replace("@WORK@", work).replace("@TOOL@", tool) for line in lines]
    expected = []
    try:
        expected = [expected_line(line, values, order) for line in template]
    except KeyError as missing:
        print("FAILED: the program displayed no %s (see %s/program.out)\n%s" % (missing, work, log_text))
        return 1
    actual = e2e_support.marked(log_text)

    status = 0
    if e2e_support.python_error(log_text):
        print("FAILED: the glimber commands let a Python error through")
        status = 1
    if e2e_support.gdb_died(finished.returncode, log_text):
        print("FAILED: gdb died (exit status %d)" % finished.returncode)
        status = 1
    for number in range(max(len(expected), len(actual))):
        want = expected[number] if number < len(expected) else None
        got = actual[number] if number < len(actual) else None
        if want is None or got is None or not matches(got, want):
            print("FAILED at line %d of what gdb printed:\n  expected: %s\n  actual:   %s"
                  % (number + 1, want[0] if want else "(nothing)", got if got is not None else "(nothing)"))
            status = 1
    if status:
        print("---- full gdb output (%s/%s) ----\n%s" % (work, log_name, log_text))
    return status


if __name__ == "__main__":
    sys.exit(main())
