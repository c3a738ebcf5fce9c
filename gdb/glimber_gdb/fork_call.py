# SPDX-License-Identifier: MIT
"""A function run in a forked child process while the caller goes on with
other work, its value taken when the caller asks for it: the machine's
second core does part of a build. For the map helper only, a process of
one thread: GDB itself has threads, and a fork of it is not safe.

The value comes back pickled through a pipe the child inherited: it is this
program's own, of the same code, not outside input."""

import os
import pickle
import signal


class Failed(Exception):
    """The child gave no value: it could not start, raised, died, or made a
    value that does not pickle. The caller does the work itself."""


class Pending:
    """The value of a function a child is computing."""

    __slots__ = ("_pid", "_reader")

    def __init__(self, pid, reader):
        self._pid = pid
        self._reader = reader

    def result(self):
        """The function's value; Failed when the child gave none."""
        if self._reader is None:
            raise Failed("the value was taken or given up")
        try:
            with open(self._reader, "rb", closefd=True) as reader:
                self._reader = None
                data = reader.read()
        finally:
            status = self._reap()
        if status != 0:
            raise Failed("the child ended with status %d" % status)
        try:
            return pickle.loads(data)
        except Exception as error:
            raise Failed("the child's value could not be read: %s" % error) from None

    def give_up(self):
        """Stops the child, if still running, and forgets its value."""
        if self._reader is not None:
            os.close(self._reader)
            self._reader = None
            if self._pid is not None:
                try:
                    os.kill(self._pid, signal.SIGKILL)
                except OSError:
                    pass
            self._reap()

    def _reap(self):
        pid, self._pid = self._pid, None
        if pid is None:
            return -1
        while True:
            try:
                _, status = os.waitpid(pid, 0)
                break
            except InterruptedError:
                continue
            except ChildProcessError:
                return -1
        return os.waitstatus_to_exitcode(status)


def start(function):
    """A Pending for `function()` computed in a forked child; Failed when no
    child can be started."""
    if not hasattr(os, "fork"):
        raise Failed("no fork here")
    reader, writer = os.pipe()
    try:
        pid = os.fork()
    except OSError as error:
        os.close(reader)
        os.close(writer)
        raise Failed("cannot fork: %s" % error) from None
    if pid == 0:
        _child(function, reader, writer)
    os.close(writer)
    return Pending(pid, reader)


def _child(function, reader, writer):
    """Runs in the child and never returns: whatever happens, it leaves by
    os._exit, so that nothing of the parent's (its exit handlers, its
    buffered output) runs or is written twice."""
    status = 1
    try:
        os.close(reader)
        data = pickle.dumps(function(), pickle.HIGHEST_PROTOCOL)
        with open(writer, "wb", closefd=True) as out:
            out.write(data)
        status = 0
    finally:
        os._exit(status)
