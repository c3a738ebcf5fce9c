# SPDX-License-Identifier: MIT
"""Running glimber-rw: finding the binary and asking it for the names near a line.

Stepping through a loop asks about the same lines again and again, so replies
are remembered while the source file and the binary stay the same. A new
question starts the tool with posix_spawn: inside GDB, starting a process is
nearly all the cost, and this is the start with the least work around it.
"""

import collections
import fcntl
import math
import re
import os
import select
import shutil
import signal
import time

from glimber_gdb import GlimberError, printable, resident_tool

# The tool answers at once; a limit keeps a wedged file system from freezing
# the debugger at every step.
TIMEOUT_SECONDS = 30

# The replies kept, the most recently used first out of mind after these bounds
# (bytes of reply and path).
CACHE_ENTRIES = 1024
CACHE_BYTES = 8 << 20

# File systems stamp changes with a coarse clock (FAT to 2 seconds), so a file
# changed again within one tick keeps its size and stamps. A reply is
# remembered only for a file whose last change was longer ago than this before
# the question.
SETTLE_NS = 2 * 10**9

_READ_SIZE = 1 << 16
# A reply is one line of names; a bigger one is no reply of glimber-rw, and is
# not read to its end (a wrong GLIMBER_RW could write without end).
MAX_REPLY_BYTES = 4 << 20
# The bytes of a name, as glimber-rw's scanner takes them, and one line of them.
_REPLY = re.compile(rb"[ ]*(?:[A-Za-z0-9_-]+[ ]*)*\n")
_REPLY_BYTES = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_ \n")
# Of a failing tool's message, what is shown.
_MESSAGE_CHARS = 200
# Held back while the tool is being started and reaped, so that Ctrl-C can
# neither orphan it nor leave it unreaped.
_INTERRUPTS = (signal.SIGINT,)
# Ignored by GDB's Python; the tool needs its default ones to end properly.
_DEFAULT_SIGNALS = (signal.SIGPIPE, signal.SIGXFSZ)
# Without a pidfd, how often to look whether the tool has ended, in ms.
_POLL_SLICES_MS = (1, 2, 5, 10, 20, 50)

# key (binary, path bytes, line, range) -> (signatures, names, size)
_replies = collections.OrderedDict()
_cached_bytes = 0

# Questions go to one glimber-rw kept running (resident_tool) while it answers
# as it should; a process is started for each question otherwise.
RESIDENT = True

# The last run of the tool, for `set debug glimber on`: (argv, exit status or
# None, standard output), or None before the first.
last_run = None


class ToolTimeout(GlimberError):
    """The tool did not answer within TIMEOUT_SECONDS."""


def find_binary(script_dir):
    """$GLIMBER_RW if set, else the glimber-rw installed with the script (<prefix>/bin), else PATH."""
    configured = os.environ.get("GLIMBER_RW")
    if configured:
        return configured
    if script_dir is not None:
        installed = os.path.normpath(os.path.join(script_dir, "..", "..", "bin", "glimber-rw"))
        if os.path.isfile(installed) and os.access(installed, os.X_OK):
            return installed
    on_path = shutil.which("glimber-rw")
    if on_path:
        return on_path
    raise GlimberError("glimber: glimber-rw not found; set GLIMBER_RW or put it on PATH")


def names_near(binary, path, line, range_):
    """The names glimber-rw finds around `line` of the source at `path`, as a list of str.

    `path` is bytes or str (a str goes to the tool as os.fsencode makes it).
    A question asked before gets the remembered reply while neither the file
    nor the binary changed; an answer it failed to give is never remembered."""
    path = os.fsencode(path)
    key = (binary, path, line, range_)
    asked_ns = time.time_ns()
    signatures = (_signature(path), _signature(binary))
    entry = _replies.get(key)
    if entry is not None and entry[0] == signatures:
        _replies.move_to_end(key)
        return list(entry[1])
    argv = [binary, path, str(line), str(range_)]
    status, reply = _answer(binary, argv)
    global last_run
    last_run = (argv, status, reply)
    if len(reply) > MAX_REPLY_BYTES:
        raise GlimberError("glimber: %s gave no reply of names: %s" % (printable(binary), _fault(reply)))
    # Bytes that are not UTF-8 (a path in the tool's message) are shown as \xHH,
    # which GDB can print whatever its character set.
    text = reply.decode("utf-8", "backslashreplace")
    if status != 0:
        # The tool explains itself on its first output line, e.g. a file it cannot open.
        first_line = _message_line(text) if text.strip() else "no message"
        raise GlimberError("glimber: %s failed (exit status %s): %s" % (printable(binary), status, first_line))
    if not _REPLY.fullmatch(reply):
        raise GlimberError("glimber: %s gave no reply of names: %s" % (printable(binary), _fault(reply)))
    # COBOL names are the same in any case: each once, as first written.
    firsts = {}
    for name in text.split():
        firsts.setdefault(name.upper(), name)
    names = list(firsts.values())
    if signatures[0] is not None and signatures[0][4] <= asked_ns - SETTLE_NS:
        _remember(key, signatures, names, len(reply) + len(path))
    return names


def _answer(binary, argv):
    if RESIDENT:
        try:
            return resident_tool.ask(binary, *argv[1:], time.monotonic() + TIMEOUT_SECONDS)
        except resident_tool.Unusable:
            pass
    return _ask(binary, argv)


def _fault(reply):
    """What is wrong with a reply that is not one line of names, in a few words."""
    if len(reply) > MAX_REPLY_BYTES:
        return "more than %d bytes" % MAX_REPLY_BYTES
    if not reply.endswith(b"\n"):
        return "no line feed at its end"
    if reply.count(b"\n") > 1:
        return "more than one line"
    bad = next(b for b in reply if b not in _REPLY_BYTES)
    return "a byte 0x%02x that is in no name" % bad


def _message_line(text):
    """The first line of a message, its control characters as \\xHH, cut short."""
    line = text.splitlines()[0][:_MESSAGE_CHARS]
    return "".join("\\x%02x" % ord(c) if ord(c) < 0x20 or ord(c) == 0x7F else c for c in line)


def forget_replies():
    """Drops every remembered reply."""
    global _cached_bytes
    _replies.clear()
    _cached_bytes = 0


def _signature(path):
    # The file's identity, size and stamps; ctime moves at every change, even
    # one that puts the modification time back.
    try:
        status = os.stat(path)
    except (OSError, ValueError):
        return None
    return (status.st_dev, status.st_ino, status.st_size, status.st_mtime_ns, status.st_ctime_ns)


def _remember(key, signatures, names, size):
    global _cached_bytes
    if size > CACHE_BYTES:
        return
    old = _replies.pop(key, None)
    if old is not None:
        _cached_bytes -= old[2]
    _replies[key] = (signatures, tuple(names), size)
    _cached_bytes += size
    while len(_replies) > CACHE_ENTRIES or _cached_bytes > CACHE_BYTES:
        _, evicted = _replies.popitem(last=False)
        _cached_bytes -= evicted[2]


def _ask(binary, argv):
    """Runs the tool in a process group of its own: (exit status, standard output).

    Whatever the outcome, the whole group is killed and the tool reaped before
    this returns, so a wrapper's children end with it."""
    unblocked = signal.pthread_sigmask(signal.SIG_BLOCK, ())
    child = None
    failure = None
    failure_type = GlimberError
    output = b""
    try:
        # A Ctrl-C between the start and noting the child would lose it.
        signal.pthread_sigmask(signal.SIG_BLOCK, _INTERRUPTS)
        try:
            child = _start(binary, argv)
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, unblocked)
        output = _collect(child, time.monotonic() + TIMEOUT_SECONDS)
    except KeyboardInterrupt:
        failure = "glimber: interrupted while waiting for %s" % printable(binary)
    except TimeoutError:
        failure = "glimber: %s did not answer within %g seconds" % (printable(binary), TIMEOUT_SECONDS)
        failure_type = ToolTimeout
    finally:
        status = _end(child, unblocked) if child is not None else None
    if failure is not None:
        global last_run
        last_run = (argv, status, output)
        raise failure_type(failure)
    return status, output


def _start(binary, argv):
    """(pid, pipe to read its standard output from, pidfd or None)."""
    try:
        read_end, write_end = os.pipe()
        read_end = _above_stdio(read_end)
        write_end = _above_stdio(write_end)
    except OSError as error:
        raise GlimberError("glimber: cannot run %s: %s" % (printable(binary), error.strerror or error)) from None
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_DUP2, write_end, 1),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    actions += [(os.POSIX_SPAWN_CLOSE, fd) for fd in _inherited_fds()]
    try:
        pid = os.posix_spawnp(binary, argv, os.environ, file_actions=actions,
                              setpgroup=0, setsigmask=(), setsigdef=_DEFAULT_SIGNALS)
    except OSError as error:
        os.close(read_end)
        raise GlimberError("glimber: cannot run %s: %s" % (printable(binary), error.strerror or error)) from None
    except BaseException:
        os.close(read_end)
        raise
    finally:
        os.close(write_end)
    return pid, read_end, _open_pidfd(pid)


def _above_stdio(fd):
    # With GDB's own standard streams closed, a pipe end could be 0 to 2 and be
    # replaced by the child's /dev/null before it is duplicated.
    if fd > 2:
        return fd
    try:
        return fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 3)
    finally:
        os.close(fd)


def _inherited_fds():
    # What GDB would pass on besides the three streams: descriptors it got
    # from its own parent, or opened without close-on-exec.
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


def _collect(child, deadline):
    """The tool's standard output once it has ended; TimeoutError at the deadline."""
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
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise TimeoutError
        wait_ms = math.ceil(remaining * 1000)
        if pidfd is None:
            wait_ms = min(wait_ms, next(slices, _POLL_SLICES_MS[-1]))
        ended = False
        for fd, _ in poller.poll(wait_ms):
            if fd == read_end:
                chunk = os.read(read_end, _READ_SIZE)
                if chunk:
                    chunks.append(chunk)
                    got += len(chunk)
                    if got > MAX_REPLY_BYTES:
                        # No reply of names is this long: the rest is not read.
                        return b"".join(chunks)
                else:
                    poller.unregister(read_end)
                    reading = False
            else:
                ended = True
        if pidfd is None and not ended:
            ended = os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
        if ended:
            # All it wrote is in the pipe now; what it left running could hold
            # the pipe open for ever.
            if reading:
                _drain(read_end, chunks)
            return b"".join(chunks)


def _drain(read_end, chunks):
    poller = select.poll()
    poller.register(read_end, select.POLLIN)
    got = sum(len(chunk) for chunk in chunks)
    while got <= MAX_REPLY_BYTES and poller.poll(0):
        chunk = os.read(read_end, _READ_SIZE)
        if not chunk:
            return
        chunks.append(chunk)
        got += len(chunk)


def _end(child, unblocked):
    """Kills what is left of the tool's group, reaps the tool: its exit status
    (negative for a signal, as in subprocess), or None if it was lost."""
    pid, read_end, pidfd = child
    while True:
        try:
            signal.pthread_sigmask(signal.SIG_BLOCK, _INTERRUPTS)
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
