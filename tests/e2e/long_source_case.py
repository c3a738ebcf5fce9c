#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A source of several thousand lines, stopped at in two GDB sessions on one
cache: the first reads the source whole and keeps its index (and has its
map built in a helper process, as a big unit's is, started by its
breakpoints ahead of the stops), the second reads only
the blocks of lines around each stop through that index. Both must show
the same lines at every stop, and each item's value as the program
DISPLAYed it.

usage: long_source_case.py GLIMBER_RW GLIMBER_PY WORK_DIR

The program is written here: its items on lines far apart, stops in the
first block of lines, on both sides of a block's first line, in free form
after a >>SOURCE directive in the middle, and in the last block.
"""

import os
import sys

import e2e_support

ITEMS = 420
# Comment lines between statements: enough to carry the statements across
# several blocks of the index.
FILLER = 6
STOPS_AT = (3, 85, 86, 231, 300, ITEMS)


def item(number):
    return "F-%04d" % number


def program():
    """The lines of the program, and the line of each stopped-at statement."""
    lines = ["       IDENTIFICATION DIVISION.", "       PROGRAM-ID. LONGSRC.",
             "       DATA DIVISION.", "       WORKING-STORAGE SECTION."]
    lines += ["       01 %s PIC 9(4) VALUE %d." % (item(n), n) for n in range(1, ITEMS + 1)]
    lines += ["       PROCEDURE DIVISION.", "       MAIN-PARA."]
    lines += ['           DISPLAY "%s=" %s' % (item(n), item(n)) for n in STOPS_AT]
    stops = {}
    free = False
    for number in range(1, ITEMS + 1):
        if number == 200:
            lines.append("       >>SOURCE FORMAT IS FREE")
            free = True
        elif number == 350:
            lines.append(">>SOURCE FORMAT IS FIXED")
            free = False
        for _ in range(FILLER):
            lines.append("*> filler" if free else "      * filler")
        if number in STOPS_AT:
            stops[number] = len(lines) + 1
        lines.append(("ADD 1 TO %s" if free else "           ADD 1 TO %s") % item(number))
    lines.append("STOP RUN." if free else "           STOP RUN.")
    return lines, stops


# The first session's map is built in a helper process, as a big unit's is.
IN_HELPER = "python import glimber_gdb.datamap.map_helper as h; h.HELPER_FROM_BYTES = 0"
# Units whose maps were built in GDB itself.
BUILT_HERE = ('python from glimber_gdb.datamap import units_in_memory; '
              'print("built here: %d" % len(units_in_memory._units))')
# The breakpoints started the helper: what it gave, and no helper runs at a stop.
BUILT_AHEAD = ('python from glimber_gdb.datamap import helper_ahead, map_helper; helper_ahead.collect(wait=True); '
               'print("built ahead: %s" % (helper_ahead._ahead and helper_ahead._ahead.done)); '
               'map_helper.build = lambda *arguments: print("a helper ran at a stop") or False')


def session(gdb, script, tool, work, stops, first=False):
    args = [gdb, "-batch", "-nx", "-ex", "source " + script]
    if first:
        args += ["-ex", IN_HELPER]
    for line in stops.values():
        args += ["-ex", "break longsrc.cbl:%d" % line]
    if first:
        args += ["-ex", BUILT_AHEAD]
    args += ["-ex", "run > program.out"]
    for _ in stops:
        args += ["-ex", "echo <<<\\n", "-ex", "glimber", "-ex", "echo >>>\\n", "-ex", BUILT_HERE, "-ex", "continue"]
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "cache"))
    return e2e_support.run(args + ["./longsrc"], cwd=work, env=env).stdout.decode("utf-8", "replace")


def start_session(gdb, script, tool, work, line):
    """A session with nothing kept that starts at the C main (as `start` and
    a front end's stop at entry do), then stops at `line`."""
    args = [gdb, "-batch", "-nx", "-ex", "source " + script, "-ex", IN_HELPER, "-ex", "tbreak main",
            "-ex", BUILT_AHEAD, "-ex", "run > program.out", "-ex", "break longsrc.cbl:%d" % line,
            "-ex", "continue", "-ex", "echo <<<\\n", "-ex", "glimber", "-ex", "echo >>>\\n", "-ex", BUILT_HERE]
    env = dict(os.environ, GLIMBER_RW=tool, XDG_CACHE_HOME=os.path.join(work, "start-cache"))
    return e2e_support.run(args + ["./longsrc"], cwd=work, env=env).stdout.decode("utf-8", "replace")


def stop_reports(lines):
    """The lines glimber printed at each stop (GDB's own, of the stop and of
    the end, can come out among them)."""
    reports, current = [], None
    for line in lines:
        if line == "<<<":
            current = []
        elif line == ">>>":
            reports.append(current)
        elif current is not None and (" = " in line or line.startswith(("other names: ", "glimber"))):
            current.append(line)
    return reports


def main(tool, script, work):
    gdb = e2e_support.gdb_with_python()
    e2e_support.fresh_work(work, script)
    script = os.path.join(work, "share", "glimber", "glimber.py")
    lines, stops = program()
    with open(os.path.join(work, "longsrc.cbl"), "w") as out:
        out.write("\n".join(lines) + "\n")
    if not e2e_support.compiled(["-x", "-o", "longsrc", "longsrc.cbl"], work):
        return 1
    e2e_support.require_ptrace(gdb, "./longsrc", work)
    first = session(gdb, script, tool, work, stops, first=True)
    shown = e2e_support.displayed_text(os.path.join(work, "program.out"))
    second = session(gdb, script, tool, work, stops)
    failures = []
    for name, text in (("first", first), ("second", second)):
        if e2e_support.python_error(text):
            failures.append("a Python error in the %s session:\n%s" % (name, text))
    if "built here: 0" not in first or "built here: 1" in first:
        failures.append("the first session built a map in GDB, not in the helper:\n%s" % first)
    if "built ahead: True" not in first or "a helper ran at a stop" in first:
        failures.append("the first session's breakpoints did not have the map built ahead of the stops:\n%s" % first)
    first_reports = stop_reports(first.splitlines())
    second_reports = stop_reports(second.splitlines())
    if len(first_reports) != len(stops):
        failures.append("the first session stopped %d times, not %d:\n%s" % (len(first_reports), len(stops), first))
    for number, report in zip(stops, first_reports):
        wanted = "%s = %s" % (item(number), shown.get(item(number)))
        if wanted not in report:
            failures.append("at %s the first session showed no %r:\n%s" % (item(number), wanted, "\n".join(report)))
    if second_reports != first_reports:
        failures.append("the second session, on the kept index, showed other lines:\n--- first\n%s\n--- second\n%s"
                        % ("\n".join(map("\n".join, first_reports)), "\n".join(map("\n".join, second_reports))))
    number = STOPS_AT[1]
    started = start_session(gdb, script, tool, work, stops[number])
    if "built ahead: True" not in started or "a helper ran at a stop" in started or "built here: 0" not in started \
            or stop_reports(started.splitlines()) != [first_reports[1]]:
        failures.append("a session from the C main had no map built ahead of its stop at %s, or showed "
                        "other lines:\n%s" % (item(number), started))
    kept = [name for name in os.listdir(os.path.join(work, "cache", "glimber", "maps")) if name.endswith(".json")]
    if len(kept) < 3:
        failures.append("the first session kept %d entries, not the map, the names and the index" % len(kept))
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
