# SPDX-License-Identifier: MIT
"""A function run in a forked child process while the caller goes on with
other work, its value taken when the caller asks for it; the child may go
on with more work of its own after it has given the value: the machine's
second core does part of a build. For the map helper only, a process of
one thread: GDB itself has threads, and a fork of it is not safe.

The value comes back pickled through a pipe the child inherited: it is this
program's own, of the same code, not outside input."""

import os
import pickle
import signal
import struct

# The value's length goes first: a value cut short is never taken.
_LENGTH = struct.Struct("<Q")


class Failed(Exception):
    """The child gave no value: it could not start, raised, died, or made a
    value that does not pickle. The caller does the work itself."""


class Pending:
    """The value of a function a child is computing."""

    __slots__ = ("_pid", "_reader", "_status")

    def __init__(self, pid, reader):
        self._pid = pid
        self._reader = reader
        self._status = None

    def result(self):
        """The function's value, once the child has written it all (not
        waiting for what it does after); Failed when it gave none."""
        if self._reader is None:
            raise Failed("the value was taken or given up")
        with open(self._reader, "rb", closefd=True) as reader:
            self._reader = None
            data = reader.read()
        if len(data) < _LENGTH.size or _LENGTH.unpack_from(data)[0] != len(data) - _LENGTH.size:
            self._failed()
            raise Failed("the child gave no whole value")
        try:
            return pickle.loads(memoryview(data)[_LENGTH.size:])
        except Exception as error:
            self._failed()
            raise Failed("the child's value could not be read: %s" % error) from None

    def _failed(self):
        self.finish()
        self._status = -1

    def finish(self):
        """Waits for the child to end; whether it did all it was given."""
        if self._status is None:
            self._status = self._reap()
        return self._status == 0

    def stop(self):
        """Stops the child, if still running, and forgets its value if not taken."""
        if self._reader is not None:
            os.close(self._reader)
            self._reader = None
        if self._pid is not None:
            try:
                os.kill(self._pid, signal.SIGKILL)
            except OSError:
                pass
        self.finish()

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


def start(function, then=None):
    """A Pending for `function()` computed in a forked child, which runs
    `then()` once the value is written, if given; Failed when no child can
    be started, or this process may run on one processor only (where the
    child would only take turns with its caller)."""
    if not hasattr(os, "fork"):
        raise Failed("no fork here")
    if _processors() < 2:
        raise Failed("one processor")
    reader, writer = os.pipe()
    try:
        pid = os.fork()
    except OSError as error:
        os.close(reader)
        os.close(writer)
        raise Failed("cannot fork: %s" % error) from None
    if pid == 0:
        _child(function, then, reader, writer)
    os.close(writer)
    return Pending(pid, reader)


def _processors():
    """How many processors this process may run on."""
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def _child(function, then, reader, writer):
    """Runs in the child and never returns: whatever happens, it leaves by
    os._exit, so that nothing of the parent's (its exit handlers, its
    buffered output) runs or is written twice."""
    status = 1
    try:
        os.close(reader)
        # The caller's own input and output are not the child's: one who
        # waits for the end of a pipe the caller writes must not wait for
        # the child too.
        nothing = os.open(os.devnull, os.O_RDWR)
        for standard in (0, 1, 2):
            os.dup2(nothing, standard)
        os.close(nothing)
        data = pickle.dumps(function(), pickle.HIGHEST_PROTOCOL)
        with open(writer, "wb", closefd=True) as out:
            out.write(_LENGTH.pack(len(data)))
            out.write(data)
        data = None
        if then is not None:
            then()
        status = 0
    finally:
        os._exit(status)
