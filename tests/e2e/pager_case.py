#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""glimber-auto under GDB's pager, seen through a real terminal (tmux): with
"set height", what it shows at a stop stops at the pager's prompt as the
output of "glimber" does, and "q" there ends it and leaves GDB at its prompt.
With styling on, a name is in GDB's variable style, as GDB's own "entry" in
the frame line is; with it off, plain.

usage: pager_case.py GLIMBER_RW GLIMBER_PY WORK_DIR SOURCE_DIR
Exit status 0 when it behaves so, 1 when not, 77 when tmux, cobc or gdb is missing.
"""

import os
import shutil
import subprocess
import sys
import time

import e2e_support

PAGER_PROMPT = "--Type <RET> for more, q to quit, c to continue without paging--"
HEIGHT = 12


def main():
    tool, script, work, source = sys.argv[1:5]
    e2e_support.require("tmux", "cobc", "gdb")
    e2e_support.fresh_work(work)
    for name in ("where_main.cbl", "where_sub.cbl"):
        shutil.copy(os.path.join(source, name), work)
    if not e2e_support.compiled(["-x", "-o", "where", "where_main.cbl", "where_sub.cbl"], work):
        return 1
    session = "glimber-pager-%d" % os.getpid()
    gdb = [shutil.which("gdb"), "-nx", "-q", "-ex", "source " + script, "-ex", "set height %d" % HEIGHT,
           "-ex", "break where_main.cbl:21", "-ex", "glimber-auto on 5", "./where"]
    tmux = ["tmux", "-L", session]
    subprocess.run(tmux + ["new-session", "-d", "-s", session, "-x", "150", "-y", "40", "-c", work,
                           "env", "GLIMBER_RW=" + tool] + gdb, check=True)

    def pane(escapes=False):
        return subprocess.run(tmux + ["capture-pane", "-p", "-t", session] + (["-e"] if escapes else []),
                              stdout=subprocess.PIPE, text=True).stdout.rstrip("\n").split("\n")

    def wait_for(test, what):
        for _ in range(300):
            lines = pane()
            if test(lines):
                return lines
            time.sleep(0.1)
        raise AssertionError("no %s; the terminal shows:\n%s" % (what, "\n".join(pane())))

    def keys(*args):
        subprocess.run(tmux + ["send-keys", "-t", session] + list(args), check=True)

    try:
        wait_for(lambda lines: lines[-1].startswith("(gdb)"), "first prompt")
        for command in ("run > program.out", "glimber 5"):
            keys(command, "Enter")
            lines = wait_for(lambda lines: lines[-1] == PAGER_PROMPT, "pager prompt after " + command)
            started = max(i for i, line in enumerate(lines) if line.startswith("(gdb) " + command))
            after = lines[started + 1:-1]
            shown = [line for line in after if " = " in line]
            if not shown or len(after) > HEIGHT - 1:
                raise AssertionError("%d lines, %d of values, before the pager's prompt after %s:\n%s"
                                     % (len(after), len(shown), command, "\n".join(lines)))
            keys("q", "Enter")
            wait_for(lambda lines: lines[-1].startswith("(gdb)"), "prompt after q (%s)" % command)
        # GDB's own styling of a variable, in the frame line: "entry" in WHEREMAIN_ (entry=0).
        frame_line = [line for line in pane(True) if "entry" in line and "WHEREMAIN_" in line][0]
        gdb_style = frame_line[frame_line.index("(") + 1:frame_line.index("entry")]
        if not gdb_style:
            raise AssertionError("GDB styles nothing here:\n" + frame_line)
        for setting, wanted in (("on", gdb_style + "WS-I"), ("off", "WS-I")):
            keys("set style enabled " + setting, "Enter")
            keys("glimber-print WS-I", "Enter")
            wait_for(lambda lines: lines[-1].startswith("(gdb)") and lines[-2].startswith("WS-I"),
                     "glimber-print with styling " + setting)
            shown = [line for line in pane(True) if "WS-I" in line and " = " in line][-1]
            if not shown.startswith(wanted):
                raise AssertionError("with styling %s glimber-print shows %r, not %r..." % (setting, shown, wanted))
        text = "\n".join(pane())
        if "Traceback" in text or "Python Exception" in text:
            raise AssertionError("a Python error reached the terminal:\n" + text)
    except AssertionError as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        subprocess.run(tmux + ["kill-server"], stderr=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main())
