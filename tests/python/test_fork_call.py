# SPDX-License-Identifier: MIT
"""Tests of a function run in a forked child: its value comes back as it was
made, and every way a child can fail to give one is Failed, with the child
reaped, never a hang or a value half read."""

import os
import signal
import time
import unittest

from glimber_gdb import fork_call


def _no_zombie_left(test):
    with test.assertRaises(ChildProcessError):
        os.waitpid(-1, os.WNOHANG)


class ForkCall(unittest.TestCase):
    def test_the_value_comes_back_as_made_while_the_caller_goes_on(self):
        big = [("b_%d" % n, n, None, (1, "x")) for n in range(200000)]   # more than a pipe holds
        pending = fork_call.start(lambda: {"items": big, "shared": (big[0], big[0])})
        here = sum(range(1000))
        value = pending.result()
        self.assertEqual(here, 499500)
        self.assertEqual(value["items"], big)
        self.assertIs(value["shared"][0], value["shared"][1])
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
                _no_zombie_left(self)

    def test_giving_up_stops_a_child_still_working(self):
        pending = fork_call.start(lambda: time.sleep(60))
        started = time.monotonic()
        pending.give_up()
        self.assertLess(time.monotonic() - started, 30)
        _no_zombie_left(self)
        with self.assertRaises(fork_call.Failed):
            pending.result()
        pending.give_up()    # twice does nothing

    def test_no_fork_no_child(self):
        real = os.fork
        del os.fork
        try:
            with self.assertRaises(fork_call.Failed):
                fork_call.start(lambda: 1)
        finally:
            os.fork = real


if __name__ == "__main__":
    unittest.main()
