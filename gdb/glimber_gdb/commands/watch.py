# SPDX-License-Identifier: MIT
"""glimber-watch: stop at the COBOL statement after the one that changed an item.

Two ways, one GDB breakpoint or watchpoint the user sees for each watch:
- hardware: a write watchpoint on the item's bytes, written
  "NAME", *(char(*)[N]) 0xADDR so that info breakpoints names the item, where
  the debug registers still free cover them; a change arms silent internal
  breakpoints at the statement starts of the item's program, and the first
  one reached stops and reports;
- statements: for a longer item (or with -statements, or when no debug
  register is left), a breakpoint at each statement start of the program
  compares the item's bytes; the first of them is the one listed, the rest
  are internal and follow it (enabled, deleted).
A statement start is where a COBOL line of the generated C begins with the
call that announces the statement to libcob (cob_trace_stmt), just after the
store to module->module_stmt.

Some virtual machines take hardware watchpoints and never fire them, which
would make a hardware watch a silent "never changed".  So the first hardware
watch of a session is probing: it compares at every statement as the
statements way does (so it is right either way), and a hardware watchpoint is
also set on the program's module_stmt, which the generated code stores before
every statement.  At the first statement start where module_stmt holds a new
value the answer is known: the probe fired (the watch goes on in hardware
alone) or it did not (hardware watchpoints never fire here: the watch and all
later ones compare at each statement, and one line says so).  Its statement
stops and the probe rest from the program's next stop on (a stop() changes no
breakpoint).  A probe never takes a machine whose watchpoints do not fire for
one where they do: only a hit says they work.

A watch belongs to the inferior it was set in: its breakpoints, which GDB
also puts in another inferior running the same program, look in that one
only.  Each new process of it (run again, start, kill or detach and run)
starts the watch from the item's value there, not from the last process's.

GDB's rules hold: a breakpoint_deleted listener deletes nothing (a bare
`delete` walks GDB's list holding the next breakpoint, which may be one of a
watch's), and a stop() adds, deletes and changes no breakpoint, but for the
one exception said where it is made.  So a watch that ends (deleted, its
LOCAL-STORAGE or its inferior gone) leaves breakpoints that do nothing, and
they are deleted at the next safe moment: a stop, a prompt, a glimber-watch or
glimber-set; what a stop() decided about breakpoints is carried out there too.
"""

import functools
import os

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, item_storage, source_path
from glimber_gdb.inferior.function_block import function_block
from glimber_gdb.values import item_values
from glimber_gdb.commands.name_completion import data_name_completions
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.values.report import item_line
from glimber_gdb.session import events, interpreter

WATCH_USAGE = ("glimber-watch: usage: glimber-watch [-statements] NAME [OF RECORD]... [(SUBSCRIPT[, ...])]"
               " [(START:[LENGTH])]")

# x86-64 has four debug registers of up to 8 aligned bytes; one is left for
# whatever else the session watches: the watches and their probe take three
# at most, all together.
DEBUG_REGISTERS = 4
MAX_HARDWARE_PIECES = DEBUG_REGISTERS - 1
_STATEMENT_MARK = "<st_"

_starts_cache = {}
_watches = []
# Breakpoints of watches that ended (and of a probe done with), left doing
# nothing until a safe moment deletes them.
_leftovers = []
# Whether hardware watchpoints fire in this session: None until a probe tells.
_hardware_fires = None
_probe = None
MODULE_SYMBOL = "module"


def hardware_pieces(address, size):
    """How many debug registers (aligned 1, 2, 4 or 8 bytes) cover the bytes."""
    pieces, at, end = 0, address, address + size
    while at < end:
        length = next(n for n in (8, 4, 2, 1) if at % n == 0 and at + n <= end)
        at += length
        pieces += 1
    return pieces


def statement_starts(frame):
    """The addresses where the statements of the frame's program begin."""
    block = function_block(frame.block())
    if block is None:
        raise GlimberError("glimber-watch: the selected frame's program has no debugging information")
    key = (block.function.symtab.filename if block.function.symtab else "", block.start)
    if key in _starts_cache:
        return _starts_cache[key]
    own_file = source_path.filename(block.function.symtab) if block.function.symtab else None
    lines, statements = [], []
    for instruction in frame.architecture().disassemble(block.start, block.end - 1):
        address = instruction["addr"]
        sal = gdb.find_pc_line(address)
        if sal.pc != address or sal.symtab is None or sal.line <= 0:
            continue
        name = source_path.filename(sal.symtab)
        extension = os.path.splitext(name)[1].lower()
        if extension in frame_program.OTHER_EXTENSIONS or (extension not in frame_program.COBOL_EXTENSIONS and name == own_file):
            continue
        lines.append(address)
        if _STATEMENT_MARK in instruction.get("asm", ""):
            statements.append(address)
    found = tuple(statements or lines)
    _starts_cache[key] = found
    return found


# Silent on the command line, where a watch prints its line and then where it
# stopped; a front end needs GDB's own stop record (reason, frame, thread),
# which a silent breakpoint leaves out: a bare *stopped.
_SILENT_STOPS = not interpreter.started_as_mi()


class _StatementStop(gdb.Breakpoint):
    """A statement start where a watch compares its item or reports its change."""

    def __init__(self, watch, address, internal):
        super().__init__("*%#x" % address, internal=internal)
        self.silent = _SILENT_STOPS
        self.watch = watch

    def stop(self):
        try:
            return self.watch.at_statement()
        except Exception:  # a stop callback must never throw into GDB
            return False


class _ItemWatchpoint(gdb.Breakpoint):
    """The hardware write watchpoint on the item's bytes."""

    def __init__(self, watch, expression):
        super().__init__(expression, gdb.BP_WATCHPOINT, gdb.WP_WRITE)
        self.watch = watch

    def stop(self):
        try:
            self.watch.written()
        except Exception:
            pass
        return False


def _c_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def watch_expression(name, address, size):
    """The item's bytes as GDB watches them, its name first: a C comma
    expression whose string costs no debug register and whose value is the bytes."""
    return "%s, *(char(*)[%d]) %#x" % (_c_string(name), size, address)


class _ProbeWatchpoint(gdb.Breakpoint):
    """A hardware watchpoint on the module_stmt of the watched item's program."""

    def __init__(self, expression):
        super().__init__(expression, gdb.BP_WATCHPOINT, gdb.WP_WRITE, internal=True)
        self.fired = False

    def stop(self):
        self.fired = True
        return False


class _Probe:
    """Whether hardware watchpoints fire here, told at the first statement
    start after its program stored a new statement number."""

    def __init__(self, frame):
        symbol = gdb.lookup_symbol(MODULE_SYMBOL, frame.block())[0]
        if symbol is None:
            raise GlimberError("glimber-watch: the program has no module symbol to probe hardware watchpoints with")
        field = symbol.value(frame).dereference()["module_stmt"]
        self.inferior = gdb.selected_inferior()
        self.address = int(field.address)
        self.size = field.type.sizeof
        self.pid = self.inferior.pid
        self.before = self.read()
        self.watchpoint = None

    def start(self):
        self.watchpoint = _ProbeWatchpoint("*(char(*)[%d]) %#x" % (self.size, self.address))
        if self.watchpoint.type != gdb.BP_HARDWARE_WATCHPOINT:
            self.watchpoint.delete()
            raise GlimberError("glimber-watch: GDB gave no hardware watchpoint for the probe")

    def registers(self):
        return hardware_pieces(self.address, self.size)

    def read(self):
        return bytes(self.inferior.read_memory(self.address, self.size))

    def verdict(self):
        """True (a hit), False (a new statement number stored, no hit), None (not yet)."""
        if self.watchpoint.is_valid() and self.watchpoint.fired:
            return True
        try:
            now = self.read()
        except gdb.error:  # gdb.MemoryError among them
            return None
        if self.inferior.pid != self.pid:
            # A new process: its own first statement number is no news.
            self.pid, self.before = self.inferior.pid, now
            return None
        return False if now != self.before else None


def _new_probe(frame):
    """A probe for the session (not started), or None when none can be made
    (the watch then compares at statements)."""
    try:
        return _Probe(frame)
    except (GlimberError, gdb.error, gdb.MemoryError):
        return None


def _probe_answered(fires, current):
    """Every probing watch goes on as hardware or statements; the probe is done.
    `current` compares at the statement it is at; another one that goes to
    hardware reports at its next statement when its bytes changed since it
    last compared.  Called from a stop(): the probing watches' statement
    stops, all enabled, are left so; the next safe moment disables those of
    hardware watches with no change to report, and deletes the probe."""
    global _hardware_fires
    _hardware_fires = fires
    probing = [w for w in _watches if w.mode == "probing"]
    for watch in probing:
        watch.mode = "hardware" if fires else "statements"
        if not fires:
            continue
        watch.pending_old = None
        changed = False
        if watch is not current:
            try:
                changed = watch.read() != watch.last
            except gdb.error:  # gdb.MemoryError among them
                changed = True
        if changed:
            watch.pending_old = watch.last
    if not fires:
        numbers = ", ".join(str(w.visible.number) for w in probing if w.visible is not None and w.visible.is_valid())
        gdb.write("glimber-watch: hardware watchpoints never fire in this session (a probe on the program's"
                  " statement number saw no hit); watch%s %s and later ones compare at each statement\n"
                  % ("es" if len(probing) > 1 else "", numbers or "?"))


def _retire_probe():
    """The probe goes once it has answered or no watch is probing: left to
    the next safe moment."""
    global _probe
    if _probe is None:
        return
    if _hardware_fires is not None or not any(w.mode == "probing" for w in _watches):
        probe, _probe = _probe, None
        if probe.watchpoint is not None:
            _leftovers.append(probe.watchpoint)


def _hardware_types():
    # Read when asked: a test stands software watchpoints in for hardware ones.
    names = ("BP_HARDWARE_WATCHPOINT", "BP_READ_WATCHPOINT", "BP_ACCESS_WATCHPOINT", "BP_HARDWARE_BREAKPOINT")
    return tuple(getattr(gdb, name) for name in names if hasattr(gdb, name))


def registers_free():
    """The debug registers a new watch may take: the four, less those the
    watches and the probe hold, less those of the session's other hardware
    watchpoints and breakpoints (one each, one kept for them at least).
    A disabled watch keeps its own, so that enabling it again never leaves
    GDB unable to resume the program."""
    ours, taken = set(), 0
    for watch in _watches:
        if watch.hardware is not None and watch.hardware.is_valid():
            ours.add(watch.hardware.number)
            taken += hardware_pieces(watch.located.address, watch.located.size)
    if _probe is not None and _probe.watchpoint is not None and _probe.watchpoint.is_valid():
        ours.add(_probe.watchpoint.number)
        taken += _probe.registers()
    kinds = _hardware_types()
    others = sum(1 for b in gdb.breakpoints() if b.is_valid() and b.type in kinds and b.number not in ours)
    return DEBUG_REGISTERS - taken - max(1, others)


class _ScopeEnd(gdb.FinishBreakpoint):
    """The return of the program whose LOCAL-STORAGE holds the item."""

    def __init__(self, watch, frame):
        super().__init__(frame, internal=True)
        self.watch = watch

    def stop(self):
        self.watch.storage_gone()
        return False

    def out_of_scope(self):
        # GDB calls this in a walk over its breakpoints and deletes this one after it.
        self.watch.storage_gone("its program's frame is gone")


class Watch:
    def __init__(self, located, statements_only):
        self.located = located
        self.inferior = gdb.selected_inferior()
        self.pid = self.inferior.pid
        self.last = self.read()
        self.pending_old = None
        self.reported = False
        self.visible = None
        self.hardware = None
        self.stops = []
        self.scope = None
        self.gone = False
        self.ended = False
        self.no_register = False
        frame = located.frame
        starts = statement_starts(frame)
        if not starts:
            raise GlimberError("glimber-watch: found no COBOL statement in %s" % (frame.name() or "this program"))
        self.mode = "statements"
        pieces = hardware_pieces(located.address, located.size)
        if not statements_only and _hardware_fires is not False and pieces <= MAX_HARDWARE_PIECES:
            probe = _new_probe(frame) if _hardware_fires is None and _probe is None else None
            if probe is not None:
                pieces += probe.registers()
            if _hardware_fires is None and _probe is None and probe is None:
                pass    # nothing can tell whether its hardware watchpoint would fire
            elif pieces > registers_free():
                self.no_register = True
            else:
                self._try_hardware(probe)
        if self.mode == "probing":
            self.stops = [_StatementStop(self, a, True) for a in starts]
        elif self.mode == "hardware":
            self.stops = [_StatementStop(self, a, True) for a in starts]
            for stop in self.stops:
                stop.enabled = False
        else:
            self.visible = _StatementStop(self, starts[0], False)
            self.stops = [_StatementStop(self, a, True) for a in starts[1:]]
        if located.item.section == "local":
            self.scope = _ScopeEnd(self, frame)
        self.enabled_before = True

    def _try_hardware(self, probe):
        """Hardware or probing when GDB gives a hardware watchpoint (and the
        probe one it needs)."""
        global _probe
        located = self.located
        watchpoint = _ItemWatchpoint(self, watch_expression(located.text, located.address, located.size))
        if watchpoint.type != gdb.BP_HARDWARE_WATCHPOINT:
            watchpoint.delete()
            return
        if _hardware_fires:
            self.mode = "hardware"
        elif probe is None:
            self.mode = "probing"   # the session's probe tells for this one too
        else:
            try:
                probe.start()
            except (GlimberError, gdb.error):
                watchpoint.delete()
                return
            _probe = probe
            # Compared at each statement too, until the probe tells.
            self.mode = "probing"
        self.visible = self.hardware = watchpoint

    def read(self):
        return bytes(self.inferior.read_memory(self.located.address, self.located.size))

    def text(self, data):
        return item_values.value_text(data, self.located.item,
                                      options=item_values.display_options(self.located.reader))

    def _looking(self):
        """Whether the program stopped in is this watch's: GDB puts its
        breakpoints in any inferior running the same program."""
        return not self.ended and not self.gone and self.inferior.is_valid() \
            and gdb.selected_inferior().num == self.inferior.num

    def _new_process(self, new):
        """Whether `new` is the item's first value in a new process of the
        inferior, the one compared with from then on."""
        pid = self.inferior.pid
        if pid == self.pid:
            return False
        self.pid, self.last, self.pending_old = pid, new, None
        return True

    def written(self):
        """The hardware watchpoint saw a write: report at the next statement."""
        if self.mode != "hardware" or not self._looking():
            return
        new = self.read()
        if self._new_process(new):
            return
        if new != self.last and self.pending_old is None:
            self.pending_old = self.last
            self._arm()
        self.last = new

    def _arm(self):
        # The one breakpoint change made in a stop(): GDB resumes the program
        # as soon as this watchpoint's stop() returns, with no event between,
        # and the next statement may begin at the next instruction.  Only the
        # watch's own internal code breakpoints are enabled: none is created
        # or deleted (GDB holds those it is checking), no watchpoint changes
        # (its locations would be made anew), and GDB inserts them as it
        # resumes.  They are disabled again at a safe moment (settle).
        for stop in self.stops:
            if stop.is_valid() and not stop.enabled:
                stop.enabled = True

    def at_statement(self):
        if not self._looking() or self.visible is None or not self.visible.is_valid() or not self.visible.enabled:
            return False
        # A probing watch compares here whatever the probe now tells, since
        # its hardware watchpoint was not armed for the writes before.
        comparing = self.mode != "hardware"
        if self.mode == "probing" and _probe is not None:
            fires = _probe.verdict()
            if fires is not None:
                _probe_answered(fires, self)
        new = self.read()
        if self._new_process(new):
            return False
        if self.mode == "hardware" and not comparing:
            if self.pending_old is None:
                return False
            # Its statement stops are disarmed at the stop (settle).
            old, self.pending_old = self.pending_old, None
        else:
            old = self.last
        self.last = new
        if new == old:
            return False
        gdb.write("glimber-watch %d: %s\n" % (self.visible.number, item_line(
            self.located.text, self.text(new), self.text(old))))
        self.reported = True
        return True

    def settle(self):
        """What stop() decided, done at a safe moment: a hardware watch's
        statement stops are armed while a change waits to be reported, and
        only then."""
        if self.mode != "hardware":
            return
        armed = self.pending_old is not None
        for stop in self.stops:
            if stop.is_valid() and stop.enabled != armed:
                stop.enabled = armed

    def storage_gone(self, why="its program returned"):
        if self.gone or self.ended:
            return
        self.gone = True
        number = self.visible.number if self.visible is not None and self.visible.is_valid() else "?"
        gdb.write("glimber-watch %s deleted: %s is LOCAL-STORAGE and %s\n"
                  % (number, self.located.text, why))
        # No breakpoint may be deleted in a stop callback, nor while the
        # program runs: the next safe moment deletes them.

    def inferior_gone(self):
        if self.gone or self.ended:
            return
        self.gone = True
        number = self.visible.number if self.visible is not None and self.visible.is_valid() else "?"
        gdb.write("glimber-watch %s deleted: its inferior was removed\n" % number)

    def owns(self, breakpoint):
        return breakpoint is self.visible

    def end(self):
        """The watch stops looking; its breakpoints wait for a safe moment."""
        if self.ended:
            return
        self.ended = True
        if self in _watches:
            _watches.remove(self)
        _leftovers.extend(b for b in [self.visible, self.hardware] + self.stops + [self.scope] if b is not None)
        _retire_probe()

    def follow(self):
        """What changed while the watch was off is no change it reports.
        Only memory is read here: breakpoints are not to be changed while
        GDB tells of a change to one (a hit counted is one)."""
        if self.visible is None or not self.visible.is_valid():
            return
        enabled = self.visible.enabled
        if enabled and not self.enabled_before:
            try:
                self.last = self.read()
                self.pid = self.inferior.pid
            except gdb.error:  # gdb.MemoryError among them
                pass
            self.pending_old = None
        self.enabled_before = enabled


def _running():
    try:
        return any(thread.is_running() for inferior in gdb.inferiors() for thread in inferior.threads())
    except gdb.error:
        return True


def tidy():
    """A safe moment (a stop, a prompt, a glimber command, never a deletion
    walk or a stop()): ended watches' breakpoints go, hardware watches'
    statement stops are armed as their stop() decided."""
    if _running():
        return
    for watch in [w for w in _watches if w.gone]:
        watch.end()
    _retire_probe()
    while _leftovers:
        breakpoint = _leftovers.pop()
        try:
            if breakpoint.is_valid():
                breakpoint.delete()
        except (gdb.error, RuntimeError):
            pass    # gone with its program space, or GDB refused: nothing to keep
    for watch in _watches:
        try:
            watch.settle()
        except (gdb.error, RuntimeError):
            pass


def forget_writes():
    """What glimber-set wrote is no change made by the program."""
    tidy()
    for watch in _watches:
        try:
            watch.last = watch.read()
            watch.pid = watch.inferior.pid
        except gdb.error:  # gdb.MemoryError among them
            continue
        watch.pending_old = None


def _event_handler(handler):
    """A handler GDB calls on an event: a failure (the program gone from
    under it, say) is no traceback for the user."""
    @functools.wraps(handler)
    def handle(*args):
        try:
            handler(*args)
        except Exception:
            pass
    return handle


@_event_handler
def _on_deleted(breakpoint):
    # GDB may be walking its breakpoint list, holding the next one, which can
    # be one of this watch's: nothing is deleted here (see tidy).
    for watch in list(_watches):
        if watch.owns(breakpoint):
            watch.end()


@_event_handler
def _on_modified(breakpoint):
    for watch in _watches:
        if watch.owns(breakpoint):
            watch.follow()


@_event_handler
def _on_exited(event):
    """A LOCAL-STORAGE item ends with the process too, returned or not; the
    next process starts every other watch of the inferior afresh."""
    inferior = getattr(event, "inferior", None)
    for watch in list(_watches):
        if inferior is not None and watch.inferior.is_valid() and watch.inferior.num != inferior.num:
            continue
        watch.pid = None
        watch.pending_old = None
        if watch.scope is not None:
            watch.storage_gone("the process ended")


@_event_handler
def _on_inferior_deleted(event):
    for watch in list(_watches):
        if not watch.inferior.is_valid() or watch.inferior.num == getattr(event.inferior, "num", None):
            watch.inferior_gone()


@_event_handler
def _on_stop(event):
    """After a watch reported, where the program stopped, as GDB shows a stop."""
    tidy()
    reported = [w for w in _watches if w.reported]
    if not reported:
        return
    for watch in reported:
        watch.reported = False
    if not _SILENT_STOPS:
        return  # GDB's own stop record and printing say where
    try:
        where = gdb.execute("frame", to_string=True)
    except gdb.error:
        return
    gdb.write(where[4:] if where.startswith("#0  ") else where)


@_event_handler
def _on_prompt():
    tidy()


class GlimberWatchCommand(gdb.Command):
    """Stop when a COBOL data item changes, at the statement after the one that changed it.
Usage: glimber-watch [-statements] NAME [OF RECORD]... [(SUBSCRIPT[, ...])] [(START:[LENGTH])]
The item is named as glimber-print names it. A subscript that is a data or
index name is read once, when the watch is set, as GDB's "watch a[i]" does:
glimber-watch WS-AMT(WS-I) with WS-I = 3 watches WS-AMT(3) from then on,
whatever WS-I later holds. START:LENGTH watches those bytes of the item.
The stop prints "glimber-watch N: NAME = NEW  (was OLD)" and where it stopped.
An item the debug registers cover (up to 24 bytes, fewer when unaligned) gets
a hardware watchpoint, listed with the item's name: the program runs at full
speed until the item is written. The watches take three of the four
registers at most, together, leaving one to the session's other hardware
watchpoints. A longer item, one for which no register is left (it says so),
or any with -statements, gets a breakpoint at each statement of its program
that compares its bytes: every statement then costs a stop, and only the
item's own program's statements look (a change made by a CALLed program
shows at the caller's next statement).
Some virtual machines take hardware watchpoints and never fire them, so the
first hardware watch of a session also compares at each statement until the
program's next statement has shown whether a hardware watchpoint (set on the
statement number the program stores before each statement) fires, and on
until the program next stops.  If it does not fire, that watch and every
later one compare at each statement, and one line says so; -statements skips
the question.
It is one GDB watchpoint or breakpoint (info breakpoints, delete, disable);
what changes while it is disabled is not reported, nor what glimber-set writes.
A watch looks in the inferior it was set in; a new process there (run again)
starts it from the item's value in that process.
A LOCAL-STORAGE item's watch is deleted when its program returns."""

    _name = "glimber-watch"

    def __init__(self):
        super().__init__("glimber-watch", gdb.COMMAND_BREAKPOINTS)

    @guarded
    def invoke(self, argument, from_tty):
        tidy()
        words = argument.split()
        statements_only = bool(words) and words[0] == "-statements"
        reference = argument.split(None, 1)[1] if statements_only and len(words) > 1 else argument
        if not reference.strip() or (statements_only and len(words) == 1):
            raise GlimberError(WATCH_USAGE)
        located = item_storage.locate(reference, WATCH_USAGE)
        if located.item.condition is not None:
            raise GlimberError("glimber-watch: %s is a condition name; watch its item" % located.text)
        watch = Watch(located, statements_only)
        _watches.append(watch)
        if watch.mode == "hardware":
            how = "hardware watchpoint"
        elif watch.mode == "probing":
            how = ("hardware watchpoint, also compared at each statement until the program's next statement"
                   " shows whether hardware watchpoints fire in this session")
        else:
            how = "breakpoint comparing at %d statements" % (len(watch.stops) + 1)
            if watch.no_register:
                how += " (no debug register is left for it)"
        gdb.write("glimber-watch %d: %s (%d byte%s), %s%s\n" % (
            watch.visible.number, located.label, located.size, "" if located.size == 1 else "s", how,
            ", until its program returns" if watch.scope is not None else ""))

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


def register():
    """The command and its event handlers."""
    for name, handler in (("breakpoint_deleted", _on_deleted), ("breakpoint_modified", _on_modified),
                          ("stop", _on_stop), ("exited", _on_exited), ("inferior_deleted", _on_inferior_deleted),
                          ("before_prompt", _on_prompt)):
        events.connect(name, handler)
    GlimberWatchCommand()
