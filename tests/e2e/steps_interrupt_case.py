#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Ctrl-C during glimber-next, typed into GDB in a terminal (tmux).

usage: steps_interrupt_case.py GLIMBER_PY WORK_DIR

Builds steps_loop.cbl with cobc -g in WORK_DIR and, in a tmux terminal, runs
glimber-next over a PERFORM that would run for minutes, presses Ctrl-C, then
checks that GDB says where it stopped, that glimber-next goes on from there
to the next COBOL statement, and that GDB's own state is as before (its stop
printing on, no breakpoint of the stepping engine left). Exit status 0 when
so, 1 when not, 77 when cobc, gdb, tmux or ptrace is missing here.
"""

import os
import re
import shutil
import sys
import time

import e2e_support

SESSION = "glimber-steps-%d" % os.getpid()


def tmux(*args):
    return e2e_support.run(["tmux"] + list(args)).stdout.decode("utf-8", "replace")


def screen():
    return tmux("capture-pane", "-p", "-S", "-200", "-t", SESSION)


def wait_for(text, after=0, timeout=60):
    """The screen once `text` appears past position `after` of it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        shown = screen()
        if text in shown[after:]:
            return shown
        time.sleep(0.2)
    raise TimeoutError("%r did not appear; the screen:\n%s" % (text, screen()))


def typed(line, then, timeout=60):
    before = len(screen().rstrip())
    tmux("send-keys", "-t", SESSION, line, "Enter")
    return wait_for(then, before, timeout)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    script, work = sys.argv[1:]
    e2e_support.require("cobc", "gdb", "tmux")
    here = os.path.dirname(os.path.abspath(__file__))
    e2e_support.fresh_work(work)
    shutil.copy(os.path.join(here, "steps_loop.cbl"), work)
    if not e2e_support.compiled(["-x", "-o", "steps_loop", "steps_loop.cbl"], work):
        return 1
    probe = e2e_support.run(["gdb", "-batch", "-nx", "-ex", "break steps_loop.cbl:11", "-ex", "run",
                             "./steps_loop"], cwd=work)
    if b"Breakpoint 1, " not in probe.stdout:
        e2e_support.skip("gdb cannot run programs here")
    command = "cd '%s' && gdb -nx -q -ex 'set pagination off' -ex 'source %s' ./steps_loop" % (
        work, os.path.abspath(script))
    tmux("new-session", "-d", "-s", SESSION, "-x", "160", "-y", "50", command)
    status = 0
    try:
        wait_for("(gdb)")
        typed("glimber-break STEPLOOP", "line 11.")
        typed("run > program.out", "PERFORM LONG-PARA")
        before = len(screen().rstrip())
        tmux("send-keys", "-t", SESSION, "glimber-next", "Enter")
        time.sleep(3)
        tmux("send-keys", "-t", SESSION, "C-c")
        shown = wait_for("SIGINT", before)
        wait_for("(gdb)", len(shown.rstrip()) - 10)
        # Stopped inside the paragraph, glimber-next stays at its level.
        typed("glimber-next", "ADD 1 TO COUNTER")
        typed("show suppress-cli-notifications", "notifications is off.")
        shown = typed("maint info breakpoints", "(gdb)")
        tail = shown[shown.rindex("maint info breakpoints"):]
        # GDB's own internal breakpoints have types of their own (longjmp
        # master, shlib events); the engine's are of type "breakpoint".
        if re.search(r"^-[0-9]+ +breakpoint ", tail, re.M):
            print("FAILED: a breakpoint of the stepping engine is left:\n" + tail)
            status = 1
        typed("print 6 * 7", "= 42")
        if "Traceback" in screen() or "Python Exception" in screen():
            print("FAILED: a Python error got through")
            status = 1
    except TimeoutError as error:
        print("FAILED: %s" % error)
        status = 1
    finally:
        tmux("kill-session", "-t", SESSION)
    return status


if __name__ == "__main__":
    sys.exit(main())
