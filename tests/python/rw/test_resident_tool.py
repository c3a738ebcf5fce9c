# SPDX-License-Identifier: MIT
"""Tests of the resident glimber-rw client, against a fake tool that answers
as `glimber-rw --serve` does, or misbehaves as the file `mode` beside it says."""

import os
import shutil
import sys
import tempfile
import time
import unittest

from glimber_gdb import GlimberError
from glimber_gdb.rw import resident_tool, tool

# Serves as glimber-rw does; before each answer it reads `mode`: ok, garbage,
# die (exit without an answer), hang, interrupt (a Ctrl-C to its parent), chatty (an answer to no question after the answer).
FAKE = r'''#!%(python)s
import os, sys, time
here = os.path.dirname(os.path.abspath(__file__))
def note(what):
    with open(os.path.join(here, "log"), "a") as log:
        log.write("%%s %%d\n" %% (what, os.getpid()))
def reply(path, line, range_):
    return ("%%s-L%%s-R%%s \n" %% (os.path.basename(path).split(".")[0].upper(), line, range_)).encode()
if sys.argv[1:2] != ["--serve"]:
    note("run")
    sys.stdout.buffer.write(reply(*sys.argv[1:4]))
    sys.exit(0)
note("serve")
with open(os.path.join(here, "mode")) as m:
    if m.read().strip() == "interrupt":
        # What a Ctrl-C at the terminal does to GDB while it waits.
        os.kill(os.getppid(), 2)
        time.sleep(60)
data = b""
out = sys.stdout.buffer
while True:
    while data.count(b"\0") < 3:
        chunk = os.read(0, 4096)
        if not chunk:
            sys.exit(0)
        data += chunk
    fields = data.split(b"\0", 3)
    data = fields[3]
    with open(os.path.join(here, "mode")) as m:
        mode = m.read().strip()
    if mode == "garbage":
        out.write(b"hello there\n"); out.flush(); continue
    if mode == "die":
        sys.exit(3)
    if mode == "hang":
        time.sleep(60)
    answer = reply(*(f.decode() for f in fields[:3]))
    extra = b"0 1\n\n" if mode == "chatty" else b""
    out.write(b"0 %%d\n" %% len(answer) + answer + extra); out.flush()
'''


class ResidentTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimber-resident-test.")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.binary = os.path.join(self.dir, "fake-glimber-rw")
        with open(self.binary, "w") as out:
            out.write(FAKE % {"python": sys.executable})
        os.chmod(self.binary, 0o755)
        self.mode("ok")
        saved = (tool.TIMEOUT_SECONDS, tool.RESIDENT)
        tool.TIMEOUT_SECONDS = 20
        tool.RESIDENT = True
        tool.forget_replies()
        resident_tool._failures.clear()

        def restore():
            resident_tool.stop()
            tool.TIMEOUT_SECONDS, tool.RESIDENT = saved
            tool.forget_replies()
        self.addCleanup(restore)

    def mode(self, mode):
        with open(os.path.join(self.dir, "mode"), "w") as out:
            out.write(mode)

    def log(self):
        try:
            with open(os.path.join(self.dir, "log")) as log:
                return [line.split()[0] for line in log]
        except FileNotFoundError:
            return []

    def names(self, line):
        tool.forget_replies()
        return tool.names_near(self.binary, "/some/prog.cbl", line, 3)

    def test_one_process_answers_every_question(self):
        for line in range(1, 50):
            self.assertEqual(self.names(line), ["PROG-L%d-R3" % line])
        self.assertEqual(self.log(), ["serve"])

    def test_a_failing_process_is_replaced_and_the_question_still_answered(self):
        # (mode at the first question, what starts then: the resident process, then a run of its own)
        for mode in ("garbage", "die", "chatty"):
            with self.subTest(mode=mode):
                resident_tool._failures.clear()
                os.remove(os.path.join(self.dir, "log")) if self.log() else None
                self.names(1)               # a healthy process to begin with
                self.mode(mode)
                self.assertEqual(self.names(2), ["PROG-L2-R3"])
                self.mode("ok")
                self.assertEqual(self.names(3), ["PROG-L3-R3"])
                self.assertIn("serve", self.log()[1:])
                resident_tool.stop()

    def test_a_process_killed_between_questions(self):
        self.names(1)
        [process] = resident_tool._running.values()
        os.kill(process.pid, 9)
        time.sleep(0.05)
        self.assertEqual(self.names(2), ["PROG-L2-R3"])

    def test_a_hang_is_the_time_limit_once_and_the_next_question_starts_anew(self):
        tool.TIMEOUT_SECONDS = 0.5
        self.mode("hang")
        with self.assertRaisesRegex(GlimberError, r"did not answer within 0\.5 seconds"):
            self.names(1)
        self.assertEqual(resident_tool._running, {})
        tool.TIMEOUT_SECONDS = 20
        self.mode("ok")
        self.assertEqual(self.names(2), ["PROG-L2-R3"])
        # The hung one may have been killed before it noted itself.
        self.assertEqual(self.log()[-1:], ["serve"])
        self.assertNotIn("run", self.log())

    def test_a_binary_that_cannot_serve_is_run_once_a_question(self):
        self.mode("garbage")
        for line in range(1, 6):
            self.assertEqual(self.names(line), ["PROG-L%d-R3" % line])
        self.assertEqual(self.log().count("serve"), resident_tool.MAX_FAILURES)

    def test_an_interrupt_while_it_starts_or_answers_ends_it(self):
        self.mode("interrupt")
        with self.assertRaisesRegex(GlimberError, r"^glimber: interrupted while waiting for "):
            self.names(1)
        self.assertEqual(resident_tool._running, {})
        self.mode("ok")
        self.assertEqual(self.names(2), ["PROG-L2-R3"])

    def test_stop_leaves_no_process(self):
        self.names(1)
        [process] = resident_tool._running.values()
        resident_tool.stop()
        with self.assertRaises(ChildProcessError):
            os.waitpid(process.pid, os.WNOHANG)


if __name__ == "__main__":
    unittest.main()
