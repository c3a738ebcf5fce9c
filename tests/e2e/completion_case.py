#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Completion with the Tab key, typed into GDB in a terminal (tmux): the
list readline shows for a COBOL name holds whole names (GDB breaks words at
hyphens unless a completer says otherwise), and glimber's option completes.

usage: completion_case.py GLIMBER_RW GLIMBER_PY WORK_DIR SOURCE_DIR
The names wanted are the WS- data names refs_items.cbl declares, read from
its source. Exit status 0 when the screens are right, 1 when not, 77 when
tmux, cobc, gdb or ptrace is missing here.
"""

import os
import re
import sys

import e2e_support
from tui_case import Terminal

PROGRAM = "refs_items.cbl"
DECLARED = re.compile(r"^ {7} *[0-9]{2} +(WS-[A-Z0-9-]+)", re.M)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tool, script, work, source = sys.argv[1:5]
    e2e_support.require("tmux", "cobc", "gdb")
    e2e_support.fresh_work(work)
    e2e_support.copy_beside(source, work, [PROGRAM])
    if not e2e_support.compiled(["-x", "-o", "refs_items", PROGRAM], work):
        return 1
    e2e_support.require_ptrace("gdb", "./refs_items", work)
    with open(os.path.join(work, PROGRAM), encoding="latin-1") as program:
        wanted = sorted(set(DECLARED.findall(program.read())))

    terminal = Terminal(work)
    terminal.start(["env", "GLIMBER_RW=" + os.path.abspath(tool), "TERM=screen", "gdb", "-nx", "-q",
                    "-ex", "set pagination off", "-ex", "source " + os.path.abspath(script),
                    "-ex", "break %s:26" % PROGRAM, "-ex", "run > program.out", "./refs_items"])
    failures = []
    try:
        if terminal.wait_for(["Breakpoint 1, "]) is None:
            failures.append("the program did not stop at its breakpoint")
        else:
            terminal.keys("glimber-print WS-", "Tab", "Tab")
            shown = terminal.wait_for(wanted[-1:])
            listed = listing(shown or terminal.screen(), "glimber-print WS-")
            if listed != wanted:
                failures.append("Tab Tab after glimber-print WS- listed %s, not %s" % (listed, wanted))
            terminal.keys("C-u", "glimber -", "Tab")
            if terminal.wait_for(["(gdb) glimber -names"]) is None:
                failures.append("Tab after glimber - did not complete -names")
            terminal.keys("C-u")
        screen = terminal.screen()
        if e2e_support.python_error(screen):
            failures.append("a Python error got through")
    finally:
        terminal.stop()
    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        print("---- the screen ----\n" + screen)
    return 1 if failures else 0


def listing(screen, typed):
    """The words readline listed between the line where `typed` was typed
    and the prompt it shows again."""
    lines = screen.splitlines()
    starts = [number for number, line in enumerate(lines) if line.rstrip().endswith("(gdb) " + typed)]
    if len(starts) < 2:
        return []
    return sorted(word for line in lines[starts[0] + 1:starts[-1]] for word in line.split())


if __name__ == "__main__":
    sys.exit(main())
