# SPDX-License-Identifier: MIT
"""A Ctrl-C that comes while a program is being started, for the tests of
what GDB runs (glimber-rw, the map helper)."""

import os
import signal
from unittest import mock

from glimber_gdb.system import spawned


def as_a_program_starts():
    """A patch under which every program spawned is started, then gets GDB
    a Ctrl-C: held back while it starts, it comes as soon as that is done."""
    real_start = spawned._start

    def start_then_ctrl_c(*arguments):
        child = real_start(*arguments)
        os.kill(os.getpid(), signal.SIGINT)
        return child

    return mock.patch.object(spawned, "_start", start_then_ctrl_c)
