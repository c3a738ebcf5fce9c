# SPDX-License-Identifier: MIT
"""Tests of a function run in a forked child: its value comes back as it was
made, and every way a child can fail to give one is Failed, with the child
reaped, never a hang or a value half read."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock

from glimber_gdb.system import fork_call

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _no_zombie_left(test):
    with test.assertRaises(ChildProcessError):
        os.waitpid(-1, os.WNOHANG)


_PROCESSORS = fork_call._processors


class ForkCall(unittest.TestCase):
    def setUp(self):
        # A child is started on a machine of one processor too, for its test.
        two = mock.patch.object(fork_call, "_processors", return_value=2)
        two.start()
        self.addCleanup(two.stop)

    def test_the_value_comes_back_as_made_while_the_caller_goes_on(self):
        big = [("b_%d" % n, n, None, (1, "x")) for n in range(200000)]   # more than a pipe holds
        pending = fork_call.start(lambda: {"items": big, "shared": (big[0], big[0])})
        here = sum(range(1000))
        value = pending.result()
        self.assertEqual(here, 499500)
        self.assertEqual(value["items"], big)
        self.assertIs(value["shared"][0], value["shared"][1])
        self.assertTrue(pending.finish())
        _no_zombie_left(self)

    def test_the_child_goes_on_after_its_value_is_taken(self):
        folder = tempfile.mkdtemp(prefix="glimber-fork-call-")
        self.addCleanup(shutil.rmtree, folder)
        mark = os.path.join(folder, "after")

        def after():
            time.sleep(0.2)
            with open(mark, "w") as handle:
                handle.write("done")

        pending = fork_call.start(lambda: 42, after)
        self.assertEqual(pending.result(), 42)
        self.assertTrue(pending.finish())
        with open(mark) as handle:
            self.assertEqual(handle.read(), "done")
        _no_zombie_left(self)
        failing = fork_call.start(lambda: 7, lambda: 1 / 0)
        self.assertEqual(failing.result(), 7)
        self.assertFalse(failing.finish())
        _no_zombie_left(self)

    def test_a_child_that_gives_no_value_is_failed(self):
        def raises():
            raise ValueError("made to fail")

        def killed():
            os.kill(os.getpid(), signal.SIGKILL)

        def interrupted():
            raise KeyboardInterrupt

        cases = [("raises", raises), ("killed", killed), ("interrupted", interrupted),
                 ("a value that does not pickle", lambda: lambda: None),
                 ("leaves at once", lambda: os._exit(0))]
        for why, function in cases:
            with self.subTest(why):
                pending = fork_call.start(function)
                with self.assertRaises(fork_call.Failed):
                    pending.result()
                with self.assertRaises(fork_call.Failed):
                    pending.result()     # taken once
                self.assertFalse(pending.finish())
                _no_zombie_left(self)

    def test_a_value_cut_short_is_failed(self):
        real_pack = fork_call._LENGTH.pack
        for why, length in (("longer than said", lambda n: real_pack(n - 1)),
                            ("shorter than said", lambda n: real_pack(n + 1))):
            with self.subTest(why), mock.patch.object(fork_call, "_LENGTH", mock.Mock(
                    wraps=fork_call._LENGTH, size=fork_call._LENGTH.size, pack=length,
                    unpack_from=fork_call._LENGTH.unpack_from)):
                pending = fork_call.start(lambda: list(range(1000)))
                with self.assertRaises(fork_call.Failed):
                    pending.result()
                _no_zombie_left(self)

    def test_stop_ends_a_child_still_working(self):
        for why, arguments in (("before its value", (lambda: time.sleep(60),)),
                               ("after it", (lambda: 1, lambda: time.sleep(60)))):
            with self.subTest(why):
                pending = fork_call.start(*arguments)
                if why == "after it":
                    self.assertEqual(pending.result(), 1)
                started = time.monotonic()
                pending.stop()
                self.assertLess(time.monotonic() - started, 30)
                self.assertFalse(pending.finish())
                _no_zombie_left(self)
                with self.assertRaises(fork_call.Failed):
                    pending.result()
                pending.stop()    # twice does nothing

    def test_the_child_holds_none_of_the_callers_pipes(self):
        # A caller's caller that reads its output to the end (GDB, of the map
        # helper) sees that end when the caller leaves, not the child.
        program = ("import os, sys, time; sys.path.insert(0, sys.argv[1]); from glimber_gdb.system import fork_call; "
                   "fork_call._processors = lambda: 2; "
                   "pending = fork_call.start(lambda: 1, lambda: time.sleep(20)); pending.result(); "
                   "print('given', flush=True); os._exit(0)")
        started = time.monotonic()
        done = subprocess.run([sys.executable, "-c", program, os.path.join(HERE, "..", "..", "gdb")],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(done.stdout, "given\n")
        self.assertLess(time.monotonic() - started, 15)

    def test_no_fork_no_child(self):
        real = os.fork
        del os.fork
        try:
            with self.assertRaises(fork_call.Failed):
                fork_call.start(lambda: 1)
        finally:
            os.fork = real

    @mock.patch.object(fork_call, "_processors", _PROCESSORS)
    def test_no_child_where_it_could_only_take_turns_with_its_caller(self):
        with mock.patch.object(os, "sched_getaffinity", return_value={3}), \
                mock.patch.object(os, "fork", side_effect=AssertionError):
            with self.assertRaises(fork_call.Failed):
                fork_call.start(lambda: 1)
        with mock.patch.object(os, "sched_getaffinity", return_value={0, 1}):
            pending = fork_call.start(lambda: 1)
            self.assertEqual(pending.result(), 1)
            self.assertTrue(pending.finish())


if __name__ == "__main__":
    unittest.main()
