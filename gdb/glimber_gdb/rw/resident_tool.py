# SPDX-License-Identifier: MIT
"""One glimber-rw kept running (`glimber-rw --serve`) to answer every question
of a session, so that a new line costs a request and not a process start.

A request is the three arguments, each ended by a NUL byte; an answer is
"STATUS SIZE\\n" and then the SIZE bytes the command line would print. Any
answer that is not that, a process that has died, or bytes written out of
turn end the process; the question is then asked of a process of its own, and
the next one starts a new resident process. An answer that does not come in
time ends the process too, and is the time-out error the caller reports.
"""

import os
import re
import select
import signal
import time

from glimber_gdb import GlimberError, printable
from glimber_gdb.system import spawned

# A header longer than this is garbage.
MAX_HEADER_BYTES = 64
# A binary that fails this many times running in a row is not started resident
# again (an older glimber-rw, or a wrapper that knows no --serve).
MAX_FAILURES = 2

_HEADER = re.compile(rb"(-?[0-9]{1,3}) ([0-9]{1,12})\n")
_READ_SIZE = 1 << 16


class Unusable(Exception):
    """The resident process cannot answer this question; ask another way."""


class _Process:
    __slots__ = ("pid", "to_tool", "from_tool", "signature", "buffered")

    def __init__(self, pid, to_tool, from_tool, signature):
        self.pid = pid
        self.to_tool = to_tool
        self.from_tool = from_tool
        self.signature = signature
        self.buffered = b""


# binary -> _Process
_running = {}
# (binary, signature) -> failures in a row
_failures = {}


class TimedOut(Exception):
    """No answer by the deadline; the process is ended."""


def ask(binary, signature, path, line, range_, deadline, most_reply_bytes):
    """(exit status, standard output) of `binary path line range_`, from the
    resident process of the binary whose file_stamp.identity is `signature`.
    Unusable where it cannot be had that way (an answer over
    `most_reply_bytes` too); TimedOut past `deadline`; GlimberError for an
    interrupt, as a run of its own would give."""
    key = (binary, signature)
    if _failures.get(key, 0) >= MAX_FAILURES:
        raise Unusable("gave up on the resident process")
    process = _running.get(binary)
    if process is not None and process.signature != signature:
        stop(binary)   # the binary was rebuilt
        process = None
    request = b"".join(os.fsencode(field) + b"\0" for field in (path, str(line), str(range_)))
    try:
        if process is None:
            # A Ctrl-C held back while starting arrives as the mask is restored.
            process = _start(binary, signature)
        _check_quiet(process)
        _write_all(process, request, deadline)
        answer = _read_answer(process, deadline, most_reply_bytes)
    except Unusable:
        stop(binary)
        _failures[key] = _failures.get(key, 0) + 1
        raise
    except TimeoutError:
        stop(binary)
        raise TimedOut() from None
    except KeyboardInterrupt:
        stop(binary)
        raise GlimberError("glimber: interrupted while waiting for %s" % printable(binary)) from None
    _failures.pop(key, None)
    return answer


def stop(binary=None):
    """Ends the resident process of `binary`, or all of them."""
    for name in [binary] if binary is not None else list(_running):
        process = _running.pop(name, None)
        if process is not None:
            _end(process)


def _start(binary, signature):
    to_read, to_write = os.pipe()
    from_read, from_write = os.pipe()
    ends = [spawned.above_stdio(fd) for fd in (to_read, to_write, from_read, from_write)]
    to_read, to_write, from_read, from_write = ends
    actions = [(os.POSIX_SPAWN_DUP2, to_read, 0),
               (os.POSIX_SPAWN_DUP2, from_write, 1),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    actions += [(os.POSIX_SPAWN_CLOSE, fd) for fd in spawned.inherited_fds() if fd not in ends]
    actions += [(os.POSIX_SPAWN_CLOSE, fd) for fd in (to_write, from_read)]
    # A Ctrl-C between the start and noting the process would leave it
    # running with no one to end it.
    unblocked = signal.pthread_sigmask(signal.SIG_BLOCK, spawned.INTERRUPTS)
    try:
        try:
            pid = os.posix_spawnp(binary, [binary, "--serve"], os.environ, file_actions=actions,
                                  setpgroup=0, setsigmask=(), setsigdef=spawned.DEFAULT_SIGNALS)
        except OSError:
            for fd in ends:
                os.close(fd)
            raise Unusable("cannot start") from None
        os.close(to_read)
        os.close(from_write)
        os.set_blocking(to_write, False)
        process = _Process(pid, to_write, from_read, signature)
        _running[binary] = process
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)
    return process


def _check_quiet(process):
    # Bytes before a question are an answer to none: the process is out of turn.
    if process.buffered or select.select([process.from_tool], [], [], 0)[0]:
        raise Unusable("wrote out of turn")


def _write_all(process, data, deadline):
    while data:
        _wait(process.to_tool, select.POLLOUT, deadline)
        try:
            written = os.write(process.to_tool, data)
        except BlockingIOError:
            continue
        except OSError:
            raise Unusable("its input is closed") from None
        data = data[written:]


def _read_answer(process, deadline, most_reply_bytes):
    while b"\n" not in process.buffered:
        if len(process.buffered) > MAX_HEADER_BYTES:
            raise Unusable("no header")
        _read_more(process, deadline)
    header, _, rest = process.buffered.partition(b"\n")
    match = _HEADER.fullmatch(header + b"\n")
    if match is None:
        raise Unusable("a bad header")
    status, size = int(match.group(1)), int(match.group(2))
    if size > most_reply_bytes:
        # Not read here: a run of its own reads it as far as the bound and says why.
        raise Unusable("an answer too large")
    process.buffered = rest
    while len(process.buffered) < size:
        _read_more(process, deadline)
    reply, process.buffered = process.buffered[:size], process.buffered[size:]
    if process.buffered:
        raise Unusable("more than it said")
    return status, reply


def _read_more(process, deadline):
    _wait(process.from_tool, select.POLLIN, deadline)
    chunk = os.read(process.from_tool, _READ_SIZE)
    if not chunk:
        raise Unusable("it ended")
    process.buffered += chunk


def _wait(fd, event, deadline):
    poller = select.poll()
    poller.register(fd, event)
    while True:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError
        if poller.poll(max(1, int(remaining * 1000))):
            return


def _end(process):
    for fd in (process.to_tool, process.from_tool):
        try:
            os.close(fd)
        except OSError:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except OSError:
        pass
    try:
        os.waitpid(process.pid, 0)
    except ChildProcessError:
        pass
