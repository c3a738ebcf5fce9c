#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The glimber TUI window in a real terminal: tmux runs gdb with `layout
glimber`, the test stops the program twice and reads the screen with
capture-pane; the values it must show are the ones the program DISPLAYs.

usage: tui_case.py GLIMBER_RW GLIMBER_PY WORK_DIR SOURCE_DIR
Exit status 0 when the screens are right, 1 when not, 77 when tmux, cobc,
gdb or ptrace is missing here.
"""

import os
import sys
import time

import e2e_support

COLUMNS, ROWS = 100, 36
WAIT_SECONDS = 30
PROGRAM_FILES = ("values_main.cbl", "values_sub.cbl", "values_copy")


class Terminal:
    """A tmux server of its own (its own socket), holding one gdb."""

    def __init__(self, work):
        self.socket = "glimber-tui-%d" % os.getpid()
        self.work = work

    def tmux(self, *args):
        return e2e_support.run(["tmux", "-L", self.socket, "-f", os.devnull] + list(args), cwd=self.work)

    def start(self, argv):
        # Several arguments: tmux runs gdb itself, with no shell between.
        started = self.tmux("new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), *argv)
        if started.returncode != 0:
            why = started.stdout.decode("utf-8", "replace").strip()
            e2e_support.skip("tmux cannot start a session here: " + why)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "0").stdout.decode("utf-8", "replace")

    def wait_for(self, wanted):
        """The screen once it shows every text in `wanted`, or None after the wait."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            screen = self.screen()
            if all(text in screen for text in wanted):
                return screen
            time.sleep(0.2)
        return None

    def stop(self):
        self.tmux("kill-server")


def glimber_rows(screen):
    """The rows of the glimber window: the text between its borders."""
    rows = []
    for line in screen.splitlines():
        parts = line.split("\u2502")
        if len(parts) >= 4:
            rows.append(parts[2])
    return rows


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    tool, script, work, source = sys.argv[1:5]
    tool = os.path.abspath(tool)
    e2e_support.require("tmux", "cobc", "gdb")
    e2e_support.fresh_work(work)
    e2e_support.copy_beside(source, work, PROGRAM_FILES)
    if not e2e_support.compiled(["-x", "-I", "values_copy", "-o", "values", "values_main.cbl", "values_sub.cbl"],
                                work):
        return 1
    e2e_support.require_ptrace("gdb", "./values", work)

    terminal = Terminal(work)
    failures = []
    terminal.start(["env", "GLIMBER_RW=" + tool, "TERM=screen", "gdb", "-nx", "-q",
                    "-ex", "source " + os.path.abspath(script),
                    "-ex", "set glimber range 2",
                    "-ex", "break values_main.cbl:136", "-ex", "break values_main.cbl:138",
                    "-ex", "run > program.out", "-ex", "layout glimber", "./values"])
    try:
        first = terminal.wait_for(["glimber values_main.cbl:136", "STEP-COUNT = "])
        second = third = fourth = fifth = None
        if first is not None:
            terminal.keys("continue", "Enter")
            second = terminal.wait_for(["glimber values_main.cbl:138", "(was "])
        if second is not None:
            # The window scrolls sideways once it has the focus.
            terminal.keys("focus glimber", "Enter")
            time.sleep(0.5)
            terminal.keys(*(["Right"] * 6))
            third = terminal.wait_for([CUT_LEFT_MONTH])
        if third is not None:
            # A wider range redraws the window at once; with more rows than
            # it has, it scrolls down.
            terminal.keys(*(["Left"] * 6))
            terminal.keys("set glimber range 200", "Enter")
            fourth = terminal.wait_for(["\u2502AMOUNT OF CUSTOMER-REC = "])
        if fourth is not None:
            terminal.keys("Down")
            fifth = terminal.wait_for(["\u2502AMOUNT OF SUPPLIER-REC = "])
            if fifth is not None and glimber_rows(fifth)[:1] != glimber_rows(fourth)[1:2]:
                fifth = None
        terminal.keys("focus cmd", "Enter")
        terminal.keys("continue", "Enter")
        time.sleep(1)
        terminal.keys("quit", "Enter")
        time.sleep(1)
    finally:
        terminal.stop()

    values = e2e_support.displayed_text(os.path.join(work, "program.out"))
    before, after = values.get("STEP-COUNT"), values.get("STEP-COUNT AFTER")
    if first is None or second is None:
        print("FAILED: the window never showed the stops\n" + terminal_text(first, second))
        return 1
    rows_first, rows_second = glimber_rows(first), glimber_rows(second)
    wanted_first = "STEP-COUNT = %s" % before
    wanted_second = "STEP-COUNT = %s  (was %s)" % (after, before)
    if not any(row.rstrip() == wanted_first for row in rows_first):
        failures.append("first stop: no row %r" % wanted_first)
    if not any(row.rstrip() == wanted_second for row in rows_second):
        failures.append("second stop: no row %r" % wanted_second)
    month = '"%s"' % values.get("MONTH-DATA")
    month_rows = [row for row in rows_second if row.startswith("MONTH-DATA = ")]
    width = len(rows_second[0]) if rows_second else 0
    if not month_rows or len("MONTH-DATA = " + month) <= width:
        failures.append("the MONTH-DATA row should be cut at width %d: %r" % (width, month_rows))
    elif month_rows[0] != ("MONTH-DATA = " + month)[:width - 1] + ">":
        failures.append("a cut row ends with >, not %r" % month_rows[0])
    if any(len(row) != width for row in rows_second):
        failures.append("rows of another width than the window's %d" % width)
    scrolled = ("<" + ("MONTH-DATA = " + month)[7:])[:width]
    if third is None or not any(row.rstrip() == scrolled for row in glimber_rows(third)):
        failures.append("scrolled right by 6, the MONTH-DATA row should be %r" % scrolled)
    if fourth is None:
        failures.append("set glimber range 200 did not redraw the window")
    elif fifth is None:
        failures.append("Down did not scroll the window by one row")
    failures += stepped_changes(tool, script, work)
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures) + "\n" + terminal_text(first, second, third, fourth, fifth))
        return 1
    return 0


def stepped_changes(tool, script, work):
    """A COBOL step over the ADD (glimber-next, then GDB's own next, a COBOL
    step too) marks the value it changed, as continue does: the window is
    drawn at the step's one stop. The failures, as lines."""
    terminal = Terminal(work)
    terminal.start(["env", "GLIMBER_RW=" + tool, "TERM=screen", "gdb", "-nx", "-q",
                    "-ex", "source " + os.path.abspath(script), "-ex", "set glimber range 2",
                    "-ex", "break values_main.cbl:136", "-ex", "run > stepped.out", "-ex", "layout glimber",
                    "./values"])
    try:
        first = terminal.wait_for(["glimber values_main.cbl:136", "STEP-COUNT = "])
        stepped = None
        if first is not None:
            terminal.keys("glimber-next", "Enter")
            if terminal.wait_for(["glimber values_main.cbl:137"]) is not None:
                terminal.keys("next", "Enter")
                stepped = terminal.wait_for(["glimber values_main.cbl:138", "STEP-COUNT = "])
        # On to the end, for the program's own DISPLAY of the value after the ADD.
        terminal.keys("continue", "Enter")
        terminal.wait_for(["exited normally"])
        terminal.keys("quit", "Enter")
        time.sleep(0.5)
    finally:
        terminal.stop()
    values = e2e_support.displayed_text(os.path.join(work, "stepped.out"))
    wanted = "STEP-COUNT = %s  (was %s)" % (values.get("STEP-COUNT AFTER"), values.get("STEP-COUNT"))
    if stepped is None:
        return ["the steps never reached line 138:\n" + terminal_text(first)]
    if not any(row.rstrip() == wanted for row in glimber_rows(stepped)):
        return ["after glimber-next and next: no row %r\n%s" % (wanted, terminal_text(stepped))]
    return []


# The MONTH-DATA row scrolled six columns: its first column marks the cut.
CUT_LEFT_MONTH = "<ATA = \""


def terminal_text(*screens):
    return "\n".join("---- screen %d ----\n%s" % (number + 1, screen)
                     for number, screen in enumerate(screens) if screen is not None)


if __name__ == "__main__":
    sys.exit(main())
