# SPDX-License-Identifier: MIT
"""Running glimber-rw: finding the binary and asking it for the names near a line.

Stepping through a loop asks about the same lines again and again, so replies
are remembered while the source file and the binary stay the same. A new
question starts the tool in a process of its own (spawned).
"""

import collections
import re
import os
import shutil
import time

from glimber_gdb import GlimberError, printable
from glimber_gdb.rw import resident_tool
from glimber_gdb.system import file_stamp, spawned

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

# A reply is one line of names; a bigger one is no reply of glimber-rw, and is
# not read to its end (a wrong GLIMBER_RW could write without end).
MAX_REPLY_BYTES = 4 << 20
# The bytes of a name, as glimber-rw's scanner takes them, and one line of them.
_REPLY = re.compile(rb"[ ]*(?:[A-Za-z0-9_-]+[ ]*)*\n")
_REPLY_BYTES = frozenset(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_ \n")
# Of a failing tool's message, what is shown.
_MESSAGE_CHARS = 200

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
    signatures = (file_stamp.identity(path), file_stamp.identity(binary))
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
            return resident_tool.ask(binary, file_stamp.identity(binary), *argv[1:], time.monotonic() + TIMEOUT_SECONDS,
                                     MAX_REPLY_BYTES)
        except resident_tool.Unusable:
            pass
        except resident_tool.TimedOut:
            raise ToolTimeout("glimber: %s did not answer within %g seconds"
                              % (printable(binary), TIMEOUT_SECONDS)) from None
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
    """Runs the tool in a process group of its own: (exit status, standard output)."""
    try:
        return spawned.run(binary, argv, time.monotonic() + TIMEOUT_SECONDS, MAX_REPLY_BYTES)
    except spawned.NotStarted as error:
        raise GlimberError("glimber: cannot run %s: %s" % (printable(binary), error)) from None
    except spawned.Stopped as stopped:
        global last_run
        last_run = (argv, stopped.status, b"")
        if stopped.timed_out:
            raise ToolTimeout("glimber: %s did not answer within %g seconds"
                              % (printable(binary), TIMEOUT_SECONDS)) from None
        raise GlimberError("glimber: interrupted while waiting for %s" % printable(binary)) from None
