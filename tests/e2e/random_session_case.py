#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Randomized sessions: gdb -i=mi3 driven as a front end drives it, with
seeded random sequences of every glimber command and of GDB's breakpoint,
run and frame commands, at random stops of the project's COBOL programs.

usage: random_session_case.py GLIMBER_RW GLIMBER_PY WORK_DIR SOURCE_DIR [SEED]

The seed (SEED, else $GLIMBER_RANDOM_SEED, else one made from the time) is
printed first: the same seed replays the same sessions. A session fails on
GDB's death, an internal error or a Python traceback that reaches the user,
a command that does not come back (a hang), a COBOL step (glimber-next,
glimber-step, glimber-finish) that ends outside COBOL source, or a
glimber-watch report that the program's own DISPLAY contradicts: in
random_main.cbl each statement that changes a watched item is followed by a
DISPLAY of it, so every change reported (OLD to NEW) must be one the
program made. The failing session's commands and GDB's output are printed.
$GLIMBER_RANDOM_SESSIONS and $GLIMBER_RANDOM_COMMANDS set the volume;
$GLIMBER_RANDOM_SKIP, a regular expression, leaves out the commands it
matches (to look for other faults while one is known).
Exit status 0 when every session passes, 1 when one fails, 77 when cobc,
gdb or ptrace is missing here.
"""

import os
import random
import re
import select
import signal
import subprocess
import sys
import time

import e2e_support
from mi_cob_case import parse_results

SESSIONS = int(os.environ.get("GLIMBER_RANDOM_SESSIONS", "12"))
COMMANDS = int(os.environ.get("GLIMBER_RANDOM_COMMANDS", "40"))
# A command that takes longer than this has hung: the programs here end in
# milliseconds, and a map of theirs is built in well under a second.
HANG_SECONDS = 30
SKIP = re.compile(os.environ["GLIMBER_RANDOM_SKIP"]) if os.environ.get("GLIMBER_RANDOM_SKIP") else None

# (the cobc arguments, the program, its data names, its paragraphs, its source files)
PROGRAMS = [
    (["-x", "-o", "random", "random_main.cbl", "random_sub.cbl"], "./random",
     ["W-COUNT", "W-TOTAL", "W-NAME", "W-FLAG", "W-DONE", "W-ELT(2)", "W-ELT(W-I)", "W-I", "W-TABLE",
      "L-STEP", "L-COUNT", "L-STEP OF RANDSUB", "W-NAME(2:3)"],
     ["MAIN-PARA", "ROUND-PARA", "ADD-PARA", "FINAL-PARA", "SUB-PARA", "RANDSUB", "RANDMAIN"],
     ["random_main.cbl", "random_sub.cbl"]),
    (["-x", "-o", "steps", "steps_main.cbl", "steps_sub.cbl"], "./steps",
     ["COUNTER", "IDX", "CHOICE", "TOTAL", "NEST-VALUE"],
     ["START-HERE", "OUTER-PARA", "INNER-PARA", "FIRST-PARA", "SECOND-PARA", "FINISH-PARA", "STEPSUB",
      "STEPNEST", "NEST-PARA", "WORK-SECTION"],
     ["steps_main.cbl", "steps_sub.cbl"]),
    (["-x", "-o", "watch_items", "watch_items.cbl"], "./watch_items",
     ["COUNTER", "TOTAL", "LONG-TEXT", "STEPS", "L-COUNT", "LONG-TEXT(98:3)"],
     ["WATCHITEMS", "WATCHSUB"], ["watch_items.cbl"]),
]
# The items random_main.cbl DISPLAYs after every change.
ORACLE_ITEMS = ("W-COUNT", "W-TOTAL", "W-NAME", "W-FLAG")
ORACLE_PROGRAM = "./random"

BAD_NAMES = ["NO-SUCH", "W-ELT(9)", "W-COUNT OF NOWHERE", "", "((", "W-ELT(0)", "COUNTER(1)"]
SET_VALUES = ["1", "0", "42", "-3", "'AB'", "\"XYZ\"", "ZERO", "SPACES", "1.5", "99999999", "HIGH-VALUES"]

REPORT = re.compile(r"^glimber-watch (\d+): (.+?) = (.*)  \(was (.*)\)$")
TROUBLE = re.compile(r"internal error|Traceback|Python Exception|Error occurred in Python|Fatal signal|"
                     r"Recursive internal problem|internal-error|A problem internal to GDB")
COBOL_SOURCE = re.compile(r"\.(cbl|cob|cpy)$", re.IGNORECASE)
_STREAM = re.compile(r'^[~&@]"((?:[^"\\]|\\.)*)"$')


class Failed(Exception):
    pass


class Gdb:
    """One gdb -i=mi3 and what it printed."""

    def __init__(self, gdb, program, cwd, env):
        self.process = subprocess.Popen([gdb, "-nx", "-q", "-i=mi3", program], cwd=cwd, env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.log = []
        self.pending = b""
        self.token = 0
        self.stopped = []       # *stopped records since the last command
        self.created = []       # breakpoint numbers GDB said it created
        self.read_until(lambda line: line.startswith("(gdb)"), HANG_SECONDS)

    def lines(self, deadline):
        while True:
            if b"\n" in self.pending:
                line, _, self.pending = self.pending.partition(b"\n")
                yield line.decode("utf-8", "replace").rstrip("\r")
                continue
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError()
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if not ready:
                raise TimeoutError()
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise Failed("GDB died (exit status %s)" % self.process.wait())
            self.pending += chunk

    def read_until(self, done, seconds):
        got = []
        for line in self.lines(time.monotonic() + seconds):
            self.log.append(line)
            got.append(line)
            if line.startswith("*stopped"):
                self.stopped.append(parse_results(line.partition(",")[2]))
            found = re.match(r'=breakpoint-created,bkpt=\{number="(\d+)"', line)
            if found:
                self.created.append(int(found.group(1)))
            if done(line):
                return got

    def send(self, text):
        self.token += 1
        self.log.append("<- %d%s" % (self.token, text))
        self.process.stdin.write(("%d%s\n" % (self.token, text)).encode())
        self.process.stdin.flush()
        return "%d^" % self.token

    def command(self, text):
        """(result class, the lines GDB printed for it); the stops it made are in
        self.stopped, the results of its result record in self.results."""
        self.stopped = []
        prefix = self.send(text)
        try:
            got = self.read_until(lambda line: line.startswith(prefix), HANG_SECONDS)
            klass, _, results = got[-1][len(prefix):].partition(",")
            self.results = parse_results(results)
            got += self.read_until(lambda line: line.startswith("(gdb)"), HANG_SECONDS)
            if klass == "running":
                # Resumed in the background, as MI does for continue: its stop comes later.
                got += self.read_until(lambda line: line.startswith("*stopped"), HANG_SECONDS)
        except TimeoutError:
            self.interrupt()
            raise Failed("the command did not come back within %d seconds: %s" % (HANG_SECONDS, text)) from None
        return klass, got

    def interrupt(self):
        try:
            os.killpg(self.process.pid, signal.SIGINT)
        except OSError:
            pass

    def close(self):
        try:
            self.process.stdin.write(b"-gdb-exit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except OSError:
            pass
        self.process.wait()


def console_text(lines):
    """What the console and log streams of `lines` say, as text."""
    out = []
    for line in lines:
        found = _STREAM.match(line)
        if found:
            out.append(parse_results('x="%s"' % found.group(1))["x"])
    return "".join(out)


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Session:
    """One random session on one program."""

    def __init__(self, rng, gdb, work, program):
        self.rng = rng
        self.work = work
        self.cobc_args, self.program, self.names, self.paragraphs, self.sources = program
        env = dict(os.environ, GLIMBER_RW=os.environ["GLIMBER_RW"])
        self.gdb = Gdb(gdb, self.program, work, env)
        self.runs = 0
        self.alive = False
        self.reports = []       # (run, watch number, name, new, old)
        self.tainted = set()    # (run, name) that glimber-set changed
        self.breakpoints = []

    def console(self, command):
        klass, got = self.gdb.command("-interpreter-exec console " + quoted(command))
        text = console_text(got)
        self.check(command, text)
        self.track(command, text)
        return klass, text

    def check(self, command, text):
        trouble = TROUBLE.search(text)
        if trouble:
            raise Failed("%s: %r in what GDB printed" % (command, trouble.group(0)))
        for record in self.gdb.stopped:
            if record.get("reason", "").startswith("exited"):
                self.alive = False
            elif record.get("reason") == "signal-received" and record.get("signal-name") == "SIGSEGV":
                raise Failed("%s: the program got SIGSEGV" % command)
        for line in text.splitlines():
            found = REPORT.match(line)
            if found:
                number, name, new, old = found.groups()
                if new == old:
                    raise Failed("%s: a change reported with the same value: %s" % (command, line))
                self.reports.append((self.runs, int(number), name, new, old))

    def track(self, command, text):
        for record in self.gdb.stopped:
            if not record.get("reason", "").startswith("exited"):
                self.alive = True

    def setup(self):
        # Half the sessions as the CDT adapter runs GDB: MI's commands in the background.
        asynchronous = ("-gdb-set mi-async on",) if self.rng.random() < 0.5 else ()
        for line in ("-gdb-set confirm off", "-gdb-set pagination off", "-enable-pretty-printing",
                     "-gdb-set exec-wrapper stdbuf -oL") + asynchronous + (
                     "-interpreter-exec console " + quoted("source " + os.environ["GLIMBER_PY"]),):
            klass, got = self.gdb.command(line)
            if klass != "done":
                raise Failed("setting up: %s gave %s: %s" % (line, klass, console_text(got)))

    def choose(self):
        """A random command fit for where the session is."""
        rng = self.rng
        name = rng.choice(self.names + BAD_NAMES[:2]) if rng.random() < 0.9 else rng.choice(BAD_NAMES)
        paragraph = rng.choice(self.paragraphs + ["NO-SUCH-PARA"])
        source = rng.choice(self.sources)
        number = rng.choice(self.gdb.created + [99]) if self.gdb.created else 1
        # Most watches on the items the program's DISPLAY tells about.
        watched = rng.choice(ORACLE_ITEMS) if self.program == ORACLE_PROGRAM and rng.random() < 0.7 else name
        if not self.alive:
            choices = [("run > out.%d" % (self.runs + 1), 6), ("start > out.%d" % (self.runs + 1), 2),
                       ("glimber-break " + paragraph, 4), ("break %s:%d" % (source, rng.randint(8, 45)), 2),
                       ("info breakpoints", 1), ("delete", 1), ("delete %d" % number, 1),
                       ("glimber", 1), ("glimber-next", 1), ("glimber-watch " + name, 1),
                       ("glimber-catch " + rng.choice(["runtime-error", "stop-run"]), 1), ("glimber-describe " + name, 1)]
        else:
            choices = [
                ("glimber", 3), ("glimber-print " + name, 4), ("glimber -names", 1),
                ("glimber-next", 8), ("glimber-step", 8), ("glimber-finish", 3),
                ("continue", 4), ("next", 2), ("step", 2), ("finish", 1),
                ("-exec-next", 2), ("-exec-step", 2), ("-exec-finish", 1),
                ("glimber-break " + paragraph, 3), ("break %s:%d" % (source, rng.randint(8, 45)), 2),
                ("tbreak %s:%d" % (source, rng.randint(8, 45)), 1),
                ("glimber-watch " + watched, 4), ("glimber-watch -statements " + watched, 3),
                ("glimber-set %s %s" % (name, rng.choice(SET_VALUES)), 2),
                ("print $cob(%s)" % quoted(name), 2), ("glimber-auto " + rng.choice(["on", "off"]), 1),
                ("bt", 2), ("up", 1), ("down", 1), ("frame %d" % rng.randint(0, 3), 1), ("info locals", 1),
                ("info breakpoints", 1), ("delete %d" % number, 2), ("delete", 1),
                ("disable %d" % number, 1), ("enable %d" % number, 1),
                ("run > out.%d" % (self.runs + 1), 1), ("kill", 1),
                ("glimber-print -x " + name, 1), ("glimber-describe " + name, 1),
                ("glimber-catch " + rng.choice(["runtime-error", "exception", "stop-run", "exception EC-SIZE"]), 1),
                ("glimber-jump " + rng.choice([paragraph, str(rng.randint(8, 45))]), 1),
                ("glimber-break %s if $cob(%s) > 1" % (paragraph, quoted(rng.choice(self.names))), 1),
            ]
        choices = [(command, weight) for command, weight in choices if SKIP is None or not SKIP.fullmatch(command)]
        commands, weights = zip(*choices)
        return rng.choices(commands, weights)[0]

    def step_check(self, command):
        """A COBOL step that stopped, with the program alive, is on a COBOL line."""
        if not self.alive or not self.gdb.stopped:
            return
        last = self.gdb.stopped[-1]
        if last.get("reason", "").startswith("exited"):
            return
        # A user's breakpoint (a glimber-catch in libcob among them) stops a
        # step wherever it is, as it stops GDB's own.
        if last.get("reason") == "breakpoint-hit" and int(last.get("bkptno", "0")) > 0:
            return
        klass, _got = self.gdb.command("-stack-info-frame")
        if klass != "done":
            return
        frame = self.gdb.results.get("frame", {})
        where = frame.get("file", "")
        if not COBOL_SOURCE.search(where):
            raise Failed("%s ended outside COBOL source: %s:%s in %s"
                         % (command, where or "?", frame.get("line", "?"), frame.get("func", "?")))

    def play(self, count):
        self.setup()
        for index in range(count):
            # Most sessions stop somewhere in the program before anything else.
            if index == 0 and self.rng.random() < 0.8:
                command = "glimber-break " + self.rng.choice(self.paragraphs)
            else:
                command = self.choose()
            if command.startswith(("run", "start")):
                self.runs += 1
            if command.startswith("glimber-set "):
                self.tainted.add((self.runs, command.split()[1]))
            if command == "kill":
                self.alive = False
            # GDB's own steps, and a front end's, are COBOL steps from a COBOL line.
            cobol_step = command in ("glimber-next", "glimber-step", "glimber-finish") or \
                (command in ("next", "step", "finish", "-exec-next", "-exec-step", "-exec-finish")
                 and self.alive and self.on_cobol_line())
            if command.startswith("-exec-"):
                self.mi(command)
            else:
                self.console(command)
            if cobol_step:
                self.step_check(command)

    def on_cobol_line(self):
        klass, _got = self.gdb.command("-stack-info-frame")
        return klass == "done" and bool(COBOL_SOURCE.search(self.gdb.results.get("frame", {}).get("file", "")))

    def mi(self, command):
        """A front end's own command, as VS Code's buttons send them."""
        klass, got = self.gdb.command(command)
        self.check(command, console_text(got))
        self.track(command, "")

    def check_reports(self):
        """Every change a watch reported is one the program made, by its own
        DISPLAY; how many were held to it."""
        if self.program != ORACLE_PROGRAM:
            return 0
        checked = 0
        for run, number, name, new, old in self.reports:
            if name not in ORACLE_ITEMS or (run, name) in self.tainted or run == 0:
                continue
            path = os.path.join(self.work, "out.%d" % run)
            if not os.path.exists(path):
                continue
            shown = [value.decode("latin-1").strip() for key, value in
                     (line.partition(b"=")[::2] for line in open(path, "rb").read().split(b"\n"))
                     if key.decode("latin-1") == name]
            pairs = list(zip(shown, shown[1:]))
            checked += 1
            # A watch stops before the DISPLAY that follows the change: a run
            # ended there shows the old value last.
            last = shown[-1:] == [unquoted(old)]
            if (unquoted(old), unquoted(new)) not in pairs and not last:
                raise Failed("glimber-watch %d reported %s changing from %s to %s in run %d, which the program's "
                             "DISPLAY never showed (it showed %s)" % (number, name, old, new, run, shown))
        return checked


def unquoted(text):
    text = text.strip()
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1]
    return text.strip()


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    tool, script, work, source_dir = (os.path.abspath(path) for path in sys.argv[1:5])
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else int(os.environ.get("GLIMBER_RANDOM_SEED") or
                                                          time.time_ns() % 1000000007)
    print("seed %d (replay: GLIMBER_RANDOM_SEED=%d)" % (seed, seed))
    gdb = e2e_support.gdb_with_python()
    e2e_support.require("stdbuf")
    e2e_support.fresh_work(work, script)
    os.environ["GLIMBER_RW"] = tool
    os.environ["GLIMBER_PY"] = os.path.join(work, "share", "glimber", "glimber.py")
    os.environ["XDG_CACHE_HOME"] = os.path.join(work, "cache")
    for program in PROGRAMS:
        e2e_support.copy_beside(source_dir, work, program[0])
        if not e2e_support.compiled(program[0], work):
            return 1
    e2e_support.require_ptrace(gdb, PROGRAMS[0][1], work)
    rng = random.Random(seed)
    sessions = commands = checked = 0
    for number in range(SESSIONS):
        # Every other session on the program whose DISPLAY is the watches' oracle.
        program = PROGRAMS[0] if number % 2 == 0 else PROGRAMS[1 + number // 2 % (len(PROGRAMS) - 1)]
        session = Session(random.Random(rng.getrandbits(64)), gdb, work, program)
        try:
            session.play(COMMANDS)
            session.gdb.close()
            checked += session.check_reports()
        except Failed as failure:
            session.gdb.close()
            print("FAILED: session %d on %s (seed %d): %s" % (number, program[1], seed, failure))
            print("\n".join(session.gdb.log[-400:]))
            return 1
        sessions += 1
        commands += COMMANDS
    print("passed: %d sessions, %d commands, %d watch reports held to the program's DISPLAY"
          % (sessions, commands, checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
