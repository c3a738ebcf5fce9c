# SPDX-License-Identifier: MIT
"""Running glimber-rw from the extension: the reply cache, the way the tool is
started and ended, and what each failure says. Fake tools (shell scripts
written here) stand in for glimber-rw, so no build is needed."""

import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

import ctrl_c

from glimber_gdb import GlimberError
from glimber_gdb.rw import tool
from glimber_gdb.system import spawned

# Waiting for a killed process to be gone is waiting for an event, bounded so
# that a regression fails instead of hanging.
_GONE_WITHIN_SECONDS = 10


def _alive(pid):
    """Whether the process exists and is not a zombie."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as stat:
            state = stat.read().rsplit(b")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return state not in (b"Z", b"X")


def _wait_gone(pids):
    """The pids still alive once all are gone or the bound passed; kills those."""
    give_up = time.monotonic() + _GONE_WITHIN_SECONDS
    while any(_alive(pid) for pid in pids) and time.monotonic() < give_up:
        time.sleep(0.01)
    survivors = [pid for pid in pids if _alive(pid)]
    for pid in survivors:
        os.kill(pid, signal.SIGKILL)
    return survivors


class _Case(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimber-tool-test.")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.saved = (tool.TIMEOUT_SECONDS, tool.SETTLE_NS, tool.CACHE_ENTRIES,
                      tool.CACHE_BYTES, spawned._open_pidfd, tool.RESIDENT,
                      tool.MAX_REPLY_BYTES)
        # These fakes answer one question a run; the resident process has tests of its own.
        tool.RESIDENT = False
        self.addCleanup(self._restore)
        tool.forget_replies()
        tool.TIMEOUT_SECONDS = 20
        # Above the longest reply below, and small enough to reach soon in reads of 7 bytes.
        tool.MAX_REPLY_BYTES = 300000
        self.source = self.file("prog.cbl", b"MOVE A TO B.\n")

    def _restore(self):
        (tool.TIMEOUT_SECONDS, tool.SETTLE_NS, tool.CACHE_ENTRIES,
         tool.CACHE_BYTES, spawned._open_pidfd, tool.RESIDENT,
         tool.MAX_REPLY_BYTES) = self.saved
        tool.forget_replies()

    def file(self, name, content):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as out:
            out.write(content)
        return path

    def fake_tool(self, body, name="fake-tool"):
        """A shell script for glimber-rw that notes each run in `runs`."""
        path = self.file(name, ("#!/bin/sh\necho run >> '%s/runs'\n%s\n" % (self.dir, body)).encode())
        os.chmod(path, 0o755)
        return path

    def runs(self):
        try:
            with open(os.path.join(self.dir, "runs")) as runs:
                return len(runs.readlines())
        except FileNotFoundError:
            return 0

    def pids(self):
        with open(os.path.join(self.dir, "pids")) as pids:
            return [int(word) for word in pids.read().split()]


class RunTest(_Case):
    # (what, script body, timeout, names or error text, started processes to find gone)
    CASES = [
        ("reply", "echo 'WS-A WS-B '", 20, ["WS-A", "WS-B"], False),
        ("empty reply", "echo", 20, [], False),
        ("exit 1 with a message", "echo 'Unable to open the input file: x'; echo more; exit 1", 20,
         "glimber: @TOOL@ failed (exit status 1): Unable to open the input file: x", False),
        ("exit 1 with bytes that are not UTF-8",
         "printf 'Unable to open the input file: /lat\\377in/\\303\\251.cbl\\n'; exit 1", 20,
         "glimber: @TOOL@ failed (exit status 1): Unable to open the input file: /lat\\xffin/\u00e9.cbl",
         False),
        ("exit 1 silently", "exit 1", 20, "glimber: @TOOL@ failed (exit status 1): no message", False),
        ("killed by a signal", "echo WS-A; kill -TERM $$", 20,
         "glimber: @TOOL@ failed (exit status -15): WS-A", False),
        ("reply longer than a pipe holds",
         "i=0; while [ $i -lt 20000 ]; do printf 'NAME-%d ' $i; i=$((i+1)); done; echo", 20,
         ["NAME-%d" % i for i in range(20000)], False),
        ("a name repeated in other cases", "echo 'WS-A ws-a WS-B Ws-A WS-A ws-b'", 20, ["WS-A", "WS-B"], False),
        ("names on two lines", "echo WS-A; echo WS-B", 20,
         "glimber: @TOOL@ gave no reply of names: more than one line", False),
        ("no line feed", "printf WS-A", 20, "glimber: @TOOL@ gave no reply of names: no line feed at its end", False),
        ("a NUL byte", "printf 'WS-A\\000WS-B\\n'", 20,
         "glimber: @TOOL@ gave no reply of names: a byte 0x00 that is in no name", False),
        ("a tab", "printf 'WS-A\\tWS-B\\n'", 20,
         "glimber: @TOOL@ gave no reply of names: a byte 0x09 that is in no name", False),
        ("a byte past ASCII", "printf 'WS-\\351\\n'", 20,
         "glimber: @TOOL@ gave no reply of names: a byte 0xe9 that is in no name", False),
        ("random bytes without end, with a child",
         "sleep 60 & echo $$ $! > '@DIR@/pids'; cat /dev/urandom", 20,
         "glimber: @TOOL@ gave no reply of names: more than @MAX@ bytes", True),
        ("exit 1 with NUL and control bytes in a long message",
         "printf 'bad\\000\\033['; head -c 5000 /dev/zero | tr '\\0' x; echo; exit 1", 20,
         "glimber: @TOOL@ failed (exit status 1): bad\\x00\\x1b[" + "x" * 194, False),
        ("input and error streams are /dev/null",
         "read -r line; echo \"GOT-$line\"; echo WS-NOISE >&2", 20, ["GOT-"], False),
        ("reply, then exit leaving a child on the pipe",
         "echo WS-A WS-B WS-C; sleep 60 & echo $$ $! > '@DIR@/pids'", 20, ["WS-A", "WS-B", "WS-C"], True),
        ("reply, a pause, then exit leaving a child on the pipe",
         "echo WS-A; sleep 60 & echo $$ $! > '@DIR@/pids'; sleep 0.2", 20, ["WS-A"], True),
        ("past the time limit, with a child",
         "sleep 60 & echo $$ $! > '@DIR@/pids'; sleep 60", 0.5,
         "glimber: @TOOL@ did not answer within 0.5 seconds", True),
        ("Ctrl-C while waiting, with a child",
         "sleep 60 & echo $$ $! > '@DIR@/pids'; kill -INT $PPID; sleep 60", 20,
         "glimber: interrupted while waiting for @TOOL@", True),
    ]

    def test_outcomes(self):
        # Reads of a few bytes leave part of a reply in the pipe when the tool's end is seen.
        modes = [("pidfd", spawned._open_pidfd, spawned._READ_SIZE),
                 ("polling", lambda pid: None, spawned._READ_SIZE),
                 ("pidfd, small reads", spawned._open_pidfd, 7)]
        self.addCleanup(setattr, spawned, "_READ_SIZE", spawned._READ_SIZE)
        for mode, open_pidfd, read_size in modes:
            for what, body, timeout, expected, started in self.CASES:
                with self.subTest(mode=mode, case=what):
                    spawned._open_pidfd = open_pidfd
                    spawned._READ_SIZE = read_size
                    tool.TIMEOUT_SECONDS = timeout
                    binary = self.fake_tool(body.replace("@DIR@", self.dir))
                    fds_before = sorted(os.listdir("/proc/self/fd"))
                    if isinstance(expected, list):
                        self.assertEqual(tool.names_near(binary, self.source, 1, 3), expected)
                    else:
                        with self.assertRaises(GlimberError) as caught:
                            tool.names_near(binary, self.source, 1, 3)
                        self.assertEqual(str(caught.exception), expected.replace("@TOOL@", binary).replace(
                            "@MAX@", str(tool.MAX_REPLY_BYTES)))
                    if started:
                        self.assertEqual(_wait_gone(self.pids()), [], "left running")
                    # Nothing is left behind: no child to reap, no descriptor, no blocked signal.
                    with self.assertRaises(ChildProcessError):
                        os.waitpid(-1, os.WNOHANG)
                    self.assertEqual(sorted(os.listdir("/proc/self/fd")), fds_before)
                    self.assertEqual(signal.pthread_sigmask(signal.SIG_BLOCK, ()), set())

    def test_a_ctrl_c_as_the_tool_starts_ends_it(self):
        # The tool is ended and reaped all the same.
        binary = self.fake_tool("sleep 60")
        fds_before = sorted(os.listdir("/proc/self/fd"))
        with ctrl_c.as_a_program_starts(), self.assertRaises(GlimberError) as caught:
            tool.names_near(binary, self.source, 1, 3)
        self.assertEqual(str(caught.exception), "glimber: interrupted while waiting for %s" % binary)
        with self.assertRaises(ChildProcessError):
            os.waitpid(-1, os.WNOHANG)
        self.assertEqual(sorted(os.listdir("/proc/self/fd")), fds_before)
        self.assertEqual(signal.pthread_sigmask(signal.SIG_BLOCK, ()), set())

    def test_the_tool_starts_in_its_own_group_with_a_clean_state(self):
        stray_read, stray_write = os.pipe()
        self.addCleanup(os.close, stray_read)
        self.addCleanup(os.close, stray_write)
        os.set_inheritable(stray_write, True)
        # As Python starts itself, and GDB's Python with it.
        self.assertEqual(signal.getsignal(signal.SIGPIPE), signal.SIG_IGN)
        reset = 1 << (signal.SIGPIPE - 1) | 1 << (signal.SIGXFSZ - 1)
        shell = self.fake_tool(
            # Field 5 of stat is the process group.
            # The marks on one line, as a reply of names is.
            "read -r stat < /proc/$$/stat; set -- ${stat##*)}; [ \"$3\" = $$ ] && printf 'OWN-GROUP '\n"
            "ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)\n"
            "[ $((0x$ignored & 0x%x)) = 0 ] && printf 'PIPE-SIGNALS-DEFAULT '\n"
            "[ -e /proc/$$/fd/%d ] || printf NO-STRAY-DESCRIPTOR\n"
            "echo\n" % (reset, stray_write))
        self.assertEqual(tool.names_near(shell, self.source, 1, 3),
                         ["OWN-GROUP", "PIPE-SIGNALS-DEFAULT", "NO-STRAY-DESCRIPTOR"])
        # The shell clears its signal mask itself; Python keeps what it got.
        python = self.file("python-tool", (
            "#!%s -IS\n"
            "for line in open('/proc/self/status'):\n"
            "    if line.startswith('SigBlk:') and int(line.split()[1], 16) == 0:\n"
            "        print('NOTHING-BLOCKED')\n" % sys.executable).encode())
        os.chmod(python, 0o755)
        self.assertEqual(tool.names_near(python, self.source, 1, 3), ["NOTHING-BLOCKED"])

    def test_a_binary_that_cannot_be_run(self):
        not_executable = self.file("not-executable", b"#!/bin/sh\necho WS-A\n")
        missing = os.path.join(self.dir, "missing")
        cases = [
            (missing, missing, "No such file or directory"),
            ("glimber-rw-that-is-on-no-path", "glimber-rw-that-is-on-no-path", "No such file or directory"),
            (not_executable, not_executable, "Permission denied"),
            # As os.environ gives a GLIMBER_RW that is not UTF-8.
            (os.fsdecode(b"/lat\xffin/glimber-rw"), "/lat\\xffin/glimber-rw", "No such file or directory"),
        ]
        for binary, shown, why in cases:
            with self.subTest(binary=shown):
                with self.assertRaises(GlimberError) as caught:
                    tool.names_near(binary, self.source, 1, 3)
                self.assertEqual(str(caught.exception), "glimber: cannot run %s: %s" % (shown, why))

    def test_a_path_that_is_not_utf8_reaches_the_tool_as_its_bytes(self):
        folder = os.path.join(os.fsencode(self.dir), b"lat\xffin \xe9")
        os.mkdir(folder)
        source = os.path.join(folder, b"prog.cbl")
        with open(source, "wb") as out:
            out.write(b"WS-FROM-THE-FILE\n")
        binary = self.fake_tool('cat "$1"')
        for path in (source, os.fsdecode(source)):
            with self.subTest(path=path):
                tool.forget_replies()
                self.assertEqual(tool.names_near(binary, path, 1, 3), ["WS-FROM-THE-FILE"])

    def test_arguments_are_passed_without_a_shell(self):
        source = self.file("a;$(touch pwned)`touch pwned`.cbl", b"")
        # Each argument as hex digits, since a reply holds name bytes alone.
        binary = self.fake_tool('printf "%s|" "$@" | od -An -v -tx1 | tr -d " \\n"; echo')
        self.assertEqual(bytes.fromhex(" ".join(tool.names_near(binary, source, 7, 0))).decode(),
                         "%s|7|0|" % source)
        self.assertFalse(os.path.exists("pwned"))

    def test_no_binary_found(self):
        saved = dict(os.environ)
        self.addCleanup(os.environ.update, saved)
        os.environ.pop("GLIMBER_RW", None)
        os.environ["PATH"] = self.dir
        with self.assertRaises(GlimberError) as caught:
            tool.find_binary(os.path.join(self.dir, "share", "glimber"))
        self.assertEqual(str(caught.exception),
                         "glimber: glimber-rw not found; set GLIMBER_RW or put it on PATH")


class CacheTest(_Case):
    def setUp(self):
        super().setUp()
        tool.SETTLE_NS = 0
        self.binary = self.fake_tool("echo WS-A")

    def ask(self, line=1, range_=3, path=None):
        return tool.names_near(self.binary, path or self.source, line, range_)

    def test_a_question_asked_again_of_an_unchanged_file_runs_nothing(self):
        self.assertEqual(self.ask(), ["WS-A"])
        self.ask().append("CHANGED BY THE CALLER")
        self.assertEqual(self.ask(), ["WS-A"])
        self.assertEqual(self.ask(path=os.fsencode(self.source)), ["WS-A"])
        self.assertEqual(self.runs(), 1)

    def test_any_change_asks_the_tool_again(self):
        def rewrite_same_size():
            # Same size, same inode, mtime put back as it was: only ctime moves.
            before = os.stat(self.source)
            with open(self.source, "r+b") as out:
                out.write(b"MOVE C")
            os.utime(self.source, ns=(before.st_atime_ns, before.st_mtime_ns))

        def append():
            with open(self.source, "ab") as out:
                out.write(b"MOVE C TO D.\n")

        def replace_by_rename():
            os.replace(self.file("new.cbl", b"MOVE A TO B.\n"), self.source)

        def rebuild_the_tool():
            self.binary = self.fake_tool("echo WS-A")

        cases = [
            ("another line", lambda: None, {"line": 2}),
            ("another range", lambda: None, {"range_": 4}),
            ("size", append, {}),
            ("modification time", lambda: os.utime(self.source, ns=(0, 10**18)), {}),
            ("same size and times", rewrite_same_size, {}),
            ("inode", replace_by_rename, {}),
            ("the binary", rebuild_the_tool, {}),
        ]
        for what, change, question in cases:
            with self.subTest(change=what):
                tool.forget_replies()
                self.ask()
                runs = self.runs()
                change()
                self.ask(**question)
                self.assertEqual(self.runs(), runs + 1)
                self.ask(**question)
                self.assertEqual(self.runs(), runs + 1, "the new reply was not remembered")

    def test_what_is_not_remembered(self):
        failing = self.fake_tool("exit 1", name="failing-tool")
        missing = os.path.join(self.dir, "missing.cbl")

        def ask_failing():
            with self.assertRaises(GlimberError):
                tool.names_near(failing, self.source, 1, 3)

        cases = [
            ("a failed run", 0, ask_failing),
            ("a file that cannot be read", 0, lambda: tool.names_near(self.binary, missing, 1, 3)),
            ("a file changed just now", 10**12, self.ask),
        ]
        for what, settle_ns, ask in cases:
            with self.subTest(case=what):
                tool.forget_replies()
                tool.SETTLE_NS = settle_ns
                runs = self.runs()
                ask()
                ask()
                self.assertEqual(self.runs(), runs + 2)

    def test_the_cache_is_bounded(self):
        tool.CACHE_ENTRIES = 2
        for line in (1, 2, 3, 3, 2, 1):
            self.ask(line=line)
        self.assertEqual(self.runs(), 4, "1 2 3 asked; 3 and 2 remembered; 1 forgotten")
        tool.CACHE_ENTRIES = 100
        tool.CACHE_BYTES = 2 * len(self.source) + 20
        tool.forget_replies()
        for line in (1, 2, 3, 1):
            self.ask(line=line)
        self.assertEqual(self.runs(), 8, "two replies fit in the bytes; the first was dropped")
        big = self.fake_tool("printf 'WS-%0200d\\n' 1", name="big-tool")
        tool.names_near(big, self.source, 1, 3)
        tool.names_near(big, self.source, 1, 3)
        self.ask(line=1)
        self.assertEqual(self.runs(), 10, "a reply bigger than the whole cache is not kept, nor drops others")


if __name__ == "__main__":
    unittest.main()
