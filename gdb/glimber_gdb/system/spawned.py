# SPDX-License-Identifier: MIT
"""A program run from GDB in a process group of its own: started with
posix_spawn (inside GDB, starting a process is nearly all the cost, and this
is the start with the least work around it, and without subprocess's 0.6 MB
of imports), its standard output read within a bound, and the whole group
killed and the program reaped before the run returns, so that a wrapper's
children end with it."""

import contextlib
import fcntl
import math
import os
import select
import signal
import time

# Held back while a program is being started and reaped, so that Ctrl-C can
# neither orphan it nor leave it unreaped.
INTERRUPTS = (signal.SIGINT,)
# Ignored by GDB's Python; a program needs its default ones to end properly.
DEFAULT_SIGNALS = (signal.SIGPIPE, signal.SIGXFSZ)

_READ_SIZE = 1 << 16
# Without a pidfd, how often to look whether the program has ended, in ms.
_POLL_SLICES_MS = (1, 2, 5, 10, 20, 50)


class NotStarted(Exception):
    """The program could not be started: the text says why."""


class Stopped(Exception):
    """The wait ended before the program did, and the program was killed:
    `timed_out` (else it was a Ctrl-C), `status` its exit status then."""

    def __init__(self, timed_out, status):
        super().__init__("timed out" if timed_out else "interrupted")
        self.timed_out = timed_out
        self.status = status


def run(binary, argv, deadline, most_bytes):
    """(exit status, standard output) of `binary` run with `argv`, its
    standard input and error /dev/null: the status negative for a signal, as
    in subprocess, or None if it was lost. Once the output is over
    `most_bytes` the rest is not read and the program is killed. Stopped at
    `deadline` (time.monotonic(); None for none) or on Ctrl-C."""
    return _finished(lambda: _start(binary, argv), deadline, most_bytes)


@contextlib.contextmanager
def interrupts_held():
    """Holds Ctrl-C back: a program started within is noted by the caller
    before a Ctrl-C could leave it running with no one to end it."""
    unblocked = signal.pthread_sigmask(signal.SIG_BLOCK, INTERRUPTS)
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)


def start(binary, argv):
    """`binary` started with `argv`, running until `finish` or `stop`
    (within interrupts_held); NotStarted where it cannot be."""
    return _start(binary, argv)


def finish(child, deadline, most_bytes):
    """(exit status, standard output) of a started program once it has
    ended, as `run` gives them."""
    return _finished(lambda: child, deadline, most_bytes)


def _finished(started, deadline, most_bytes):
    """What `run` gives, of the program `started()` starts or gives; the
    whole group is killed and the program reaped whatever the outcome."""
    unblocked = signal.pthread_sigmask(signal.SIG_BLOCK, ())
    child = None
    stopped = None
    output = b""
    try:
        # A Ctrl-C that comes while the program starts is taken once it is
        # noted here, where it is ended: not before, where it would be lost.
        signal.pthread_sigmask(signal.SIG_BLOCK, INTERRUPTS)
        try:
            child = started()
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)
        output = _collect(child, deadline, most_bytes)
    except KeyboardInterrupt:
        stopped = False
    except TimeoutError:
        stopped = True
    finally:
        status = _end(child, unblocked) if child is not None else None
    if stopped is not None:
        raise Stopped(stopped, status)
    return status, output


def ended(child):
    """Whether a started program has ended (what it wrote may still be in
    its pipe, for `finish`)."""
    pid, _, pidfd = child
    if pidfd is not None:
        return bool(select.select([pidfd], [], [], 0)[0])
    return _ended_by_pid(pid)


def _ended_by_pid(pid):
    try:
        return os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
    except ChildProcessError:
        return True     # reaped by someone else (GDB waits for any child while the inferior runs)


def stop(child):
    """Kills a started program's group and reaps it."""
    _end(child, signal.pthread_sigmask(signal.SIG_BLOCK, ()))


def _start(binary, argv):
    """(pid, pipe to read its standard output from, pidfd or None)."""
    try:
        read_end, write_end = os.pipe()
        read_end = above_stdio(read_end)
        write_end = above_stdio(write_end)
    except OSError as error:
        raise NotStarted(error.strerror or str(error)) from None
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_DUP2, write_end, 1),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    actions += [(os.POSIX_SPAWN_CLOSE, fd) for fd in inherited_fds()]
    try:
        pid = os.posix_spawnp(binary, argv, os.environ, file_actions=actions,
                              setpgroup=0, setsigmask=(), setsigdef=DEFAULT_SIGNALS)
    except OSError as error:
        os.close(read_end)
        raise NotStarted(error.strerror or str(error)) from None
    except BaseException:
        os.close(read_end)
        raise
    finally:
        os.close(write_end)
    return pid, read_end, _open_pidfd(pid)


def above_stdio(fd):
    """`fd`, or a duplicate of it above 2: with GDB's own standard streams
    closed, a pipe end could be 0 to 2 and be replaced by the child's
    /dev/null before it is duplicated."""
    if fd > 2:
        return fd
    try:
        return fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 3)
    finally:
        os.close(fd)


def inherited_fds():
    """What GDB would pass on besides the three streams: descriptors it got
    from its own parent, or opened without close-on-exec."""
    try:
        names = os.listdir("/proc/self/fd")
    except OSError:
        return []
    fds = []
    for name in names:
        fd = int(name)
        if fd > 2:
            try:
                if os.get_inheritable(fd):
                    fds.append(fd)
            except OSError:
                pass  # the descriptor listdir itself used
    return fds


def _open_pidfd(pid):
    try:
        return os.pidfd_open(pid)
    except (AttributeError, OSError):
        return None


def _collect(child, deadline, most_bytes):
    """The program's standard output once it has ended; TimeoutError at the deadline."""
    pid, read_end, pidfd = child
    chunks = []
    poller = select.poll()
    poller.register(read_end, select.POLLIN)
    if pidfd is not None:
        poller.register(pidfd, select.POLLIN)
    slices = iter(_POLL_SLICES_MS)
    reading = True
    got = 0
    while True:
        if deadline is None:
            wait_ms = -1
        else:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError
            wait_ms = math.ceil(remaining * 1000)
        if pidfd is None:
            slice_ms = next(slices, _POLL_SLICES_MS[-1])
            wait_ms = slice_ms if wait_ms < 0 else min(wait_ms, slice_ms)
        ended = False
        for fd, _ in poller.poll(wait_ms):
            if fd == read_end:
                chunk = os.read(read_end, _READ_SIZE)
                if chunk:
                    chunks.append(chunk)
                    got += len(chunk)
                    if got > most_bytes:
                        return b"".join(chunks)
                else:
                    poller.unregister(read_end)
                    reading = False
            else:
                ended = True
        if pidfd is None and not ended:
            ended = _ended_by_pid(pid)
        if ended:
            # All it wrote is in the pipe now; what it left running could hold
            # the pipe open for ever.
            if reading:
                _drain(read_end, chunks, most_bytes)
            return b"".join(chunks)


def _drain(read_end, chunks, most_bytes):
    poller = select.poll()
    poller.register(read_end, select.POLLIN)
    got = sum(len(chunk) for chunk in chunks)
    while got <= most_bytes and poller.poll(0):
        chunk = os.read(read_end, _READ_SIZE)
        if not chunk:
            return
        chunks.append(chunk)
        got += len(chunk)


def _end(child, unblocked):
    """Kills what is left of the program's group, reaps the program: its exit
    status (negative for a signal), or None if it was lost."""
    pid, read_end, pidfd = child
    while True:
        try:
            signal.pthread_sigmask(signal.SIG_BLOCK, INTERRUPTS)
            break
        except KeyboardInterrupt:
            pass  # already ending the wait it would end
    try:
        # Before the reaping: until then no other group can take this id.
        try:
            os.killpg(pid, signal.SIGKILL)
        except OSError:
            pass  # a member it may not signal, such as a set-user-ID program
        try:
            _, status = os.waitpid(pid, 0)
        except ChildProcessError:
            status = None  # reaped by someone else: SIGCHLD set to be ignored
        os.close(read_end)
        if pidfd is not None:
            os.close(pidfd)
    finally:
        try:
            signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)
        except KeyboardInterrupt:
            pass  # the wait it would end is over
    return None if status is None else os.waitstatus_to_exitcode(status)
