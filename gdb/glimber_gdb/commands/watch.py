# SPDX-License-Identifier: MIT
"""glimber-watch: stop at the COBOL statement after the one that changed an item.

Two ways, one GDB breakpoint or watchpoint the user sees for each watch:
- hardware: a write watchpoint on the item's bytes (*(char(*)[N])ADDR) where
  the debug registers cover them (with one to spare); a change arms silent
  internal breakpoints at the statement starts of the item's program, and the
  first one reached stops and reports;
- statements: for a longer item (or with -statements), a breakpoint at each
  statement start of the program compares the item's bytes; the first of them
  is the one listed, the rest are internal and follow it (enabled, deleted).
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
later ones compare at each statement, and one line says so).  A probe never
takes a machine whose watchpoints do not fire for one where they do: only a
hit says they work.
"""

import os

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program, item_storage, source_path
from glimber_gdb.values import item_values
from glimber_gdb.commands.show_near import data_name_completions
from glimber_gdb.session.guard import guarded, quiet
from glimber_gdb.values.report import item_line

WATCH_USAGE = ("glimber-watch: usage: glimber-watch [-statements] NAME [OF RECORD]... [(SUBSCRIPT[, ...])]"
               " [(START:[LENGTH])]")

# x86-64 has four debug registers of up to 8 aligned bytes; one is left for
# whatever else the session watches.
DEBUG_REGISTERS = 4
MAX_HARDWARE_PIECES = DEBUG_REGISTERS - 1
_STATEMENT_MARK = "<st_"

_starts_cache = {}
_watches = []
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


def _function_block(frame):
    block = frame.block()
    while block is not None and block.function is None:
        block = block.superblock
    return block


def statement_starts(frame):
    """The addresses where the statements of the frame's program begin."""
    block = _function_block(frame)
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


class _StatementStop(gdb.Breakpoint):
    """A statement start where a watch compares its item or reports its change."""

    def __init__(self, watch, address, internal):
        super().__init__("*%d" % address, internal=internal)
        self.silent = True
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
        self.address = int(field.address)
        self.size = field.type.sizeof
        self.before = self.read()
        self.watchpoint = _ProbeWatchpoint("*(char(*)[%d]) %d" % (self.size, self.address))
        if self.watchpoint.type != gdb.BP_HARDWARE_WATCHPOINT:
            self.watchpoint.delete()
            raise GlimberError("glimber-watch: GDB gave no hardware watchpoint for the probe")

    def read(self):
        return bytes(gdb.selected_inferior().read_memory(self.address, self.size))

    def verdict(self):
        """True (a hit), False (a new statement number stored, no hit), None (not yet)."""
        if self.watchpoint.is_valid() and self.watchpoint.fired:
            return True
        try:
            return False if self.read() != self.before else None
        except gdb.MemoryError:
            return None

    def delete(self):
        if self.watchpoint.is_valid():
            self.watchpoint.delete()


def _start_probe(frame):
    """The session's probe (started by the first watch wanting hardware), or
    None when none can be made (the watch then compares at statements)."""
    global _probe
    if _probe is None:
        try:
            _probe = _Probe(frame)
        except (GlimberError, gdb.error, gdb.MemoryError):
            return None
    return _probe


def _probe_answered(fires, current):
    """Every probing watch goes on as hardware or statements; the probe ends.
    `current` compares at the statement it is at; another one that goes to
    hardware is armed when its bytes changed since it last compared."""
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
            except gdb.MemoryError:
                changed = True
        if changed:
            watch.pending_old = watch.last
        for stop in watch.stops:
            stop.enabled = changed
    if _probe is not None and _probe.watchpoint.is_valid():
        _probe.watchpoint.enabled = False   # deleted at the next stop: not in a callback
    if not fires:
        numbers = ", ".join(str(w.visible.number) for w in probing if w.visible is not None and w.visible.is_valid())
        gdb.write("glimber-watch: hardware watchpoints never fire in this session (a probe on the program's"
                  " statement number saw no hit); watch%s %s and later ones compare at each statement\n"
                  % ("es" if len(probing) > 1 else "", numbers or "?"))


def _end_probe():
    """The probe goes once it has answered or no watch is probing."""
    global _probe
    if _probe is None:
        return
    if _hardware_fires is not None or not any(w.mode == "probing" for w in _watches):
        # None first: the deletion's event comes back here.
        probe, _probe = _probe, None
        probe.delete()


class _ScopeEnd(gdb.FinishBreakpoint):
    """The return of the program whose LOCAL-STORAGE holds the item."""

    def __init__(self, watch, frame):
        super().__init__(frame, internal=True)
        self.watch = watch

    def stop(self):
        self.watch.storage_gone()
        return False

    def out_of_scope(self):
        self.watch.storage_gone("its program's frame is gone")


class Watch:
    def __init__(self, located, statements_only):
        self.located = located
        self.last = self.read()
        self.pending_old = None
        self.reported = False
        self.visible = None
        self.stops = []
        self.scope = None
        self.gone = False
        frame = located.frame
        starts = statement_starts(frame)
        if not starts:
            raise GlimberError("glimber-watch: found no COBOL statement in %s" % (frame.name() or "this program"))
        self.mode = "statements"
        if not statements_only and _hardware_fires is not False \
                and hardware_pieces(located.address, located.size) <= MAX_HARDWARE_PIECES:
            watchpoint = _ItemWatchpoint(self, "*(char(*)[%d]) %d" % (located.size, located.address))
            if watchpoint.type != gdb.BP_HARDWARE_WATCHPOINT:
                watchpoint.delete()
            elif _hardware_fires:
                self.mode, self.visible = "hardware", watchpoint
            elif _start_probe(frame) is not None:
                # Compared at each statement too, until the probe tells.
                self.mode, self.visible = "probing", watchpoint
            else:
                watchpoint.delete()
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

    def read(self):
        return bytes(gdb.selected_inferior().read_memory(self.located.address, self.located.size))

    def text(self, data):
        return item_values.value_text(data, self.located.item,
                                      options=item_values.display_options(self.located.reader))

    def written(self):
        """The hardware watchpoint saw a write: report at the next statement."""
        if self.mode != "hardware":
            return
        new = self.read()
        if new != self.last and self.pending_old is None:
            self.pending_old = self.last
            for stop in self.stops:
                stop.enabled = True
        self.last = new

    def at_statement(self):
        if self.gone or not self.visible.is_valid() or not self.visible.enabled:
            return False
        # A probing watch compares here whatever the probe now tells, since
        # its hardware watchpoint was not armed for the writes before.
        comparing = self.mode != "hardware"
        if self.mode == "probing" and _probe is not None:
            fires = _probe.verdict()
            if fires is not None:
                _probe_answered(fires, self)
        new = self.read()
        if self.mode == "hardware" and not comparing:
            if self.pending_old is None:
                return False
            old, self.pending_old = self.pending_old, None
            for stop in self.stops:
                stop.enabled = False
        else:
            old = self.last
        self.last = new
        if new == old:
            return False
        gdb.write("glimber-watch %d: %s\n" % (self.visible.number, item_line(
            self.located.text, self.text(new), self.text(old))))
        self.reported = True
        return True

    def storage_gone(self, why="its program returned"):
        if self.gone:
            return
        self.gone = True
        number = self.visible.number if self.visible is not None and self.visible.is_valid() else "?"
        gdb.write("glimber-watch %s deleted: %s is LOCAL-STORAGE and %s\n"
                  % (number, self.located.text, why))
        # No breakpoint may be deleted in a stop callback, nor while the
        # program runs: the next stop deletes them.

    def owns(self, breakpoint):
        return breakpoint is self.visible

    def delete(self):
        for breakpoint in [self.visible] + self.stops + [self.scope]:
            if breakpoint is not None and breakpoint.is_valid():
                breakpoint.delete()
        if self in _watches:
            _watches.remove(self)
        _end_probe()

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
            except gdb.MemoryError:
                pass
            self.pending_old = None
        self.enabled_before = enabled


def forget_writes():
    """What glimber-set wrote is no change made by the program."""
    for watch in _watches:
        try:
            watch.last = watch.read()
        except gdb.MemoryError:
            continue
        watch.pending_old = None


def _on_deleted(breakpoint):
    for watch in list(_watches):
        if watch.owns(breakpoint):
            watch.visible = None if not breakpoint.is_valid() else watch.visible
            _watches.remove(watch)
            for other in watch.stops + [watch.scope]:
                if other is not None and other.is_valid():
                    other.delete()
    _end_probe()


def _on_modified(breakpoint):
    for watch in _watches:
        if watch.owns(breakpoint):
            watch.follow()


def _delete_gone(event=None):
    for watch in [w for w in _watches if w.gone]:
        watch.delete()
    _end_probe()


def _on_exited(event):
    """A LOCAL-STORAGE item ends with the process too, returned or not."""
    for watch in [w for w in _watches if w.scope is not None]:
        watch.storage_gone("the process ended")
    _delete_gone()


def _on_stop(event):
    """After a watch reported, where the program stopped, as GDB shows a stop."""
    _delete_gone()
    reported = [w for w in _watches if w.reported]
    if not reported:
        return
    for watch in reported:
        watch.reported = False
    try:
        where = gdb.execute("frame", to_string=True)
    except gdb.error:
        return
    gdb.write(where[4:] if where.startswith("#0  ") else where)


class GlimberWatchCommand(gdb.Command):
    """Stop when a COBOL data item changes, at the statement after the one that changed it.
Usage: glimber-watch [-statements] NAME [OF RECORD]... [(SUBSCRIPT[, ...])] [(START:[LENGTH])]
The item is named as glimber-print names it. A subscript that is a data or
index name is read once, when the watch is set, as GDB's "watch a[i]" does:
glimber-watch WS-AMT(WS-I) with WS-I = 3 watches WS-AMT(3) from then on,
whatever WS-I later holds. START:LENGTH watches those bytes of the item.
The stop prints "glimber-watch N: NAME = NEW  (was OLD)" and where it stopped.
An item the debug registers cover (up to 24 bytes, fewer when unaligned) gets
a hardware watchpoint: the program runs at full speed until the item is
written. A longer one, or any with -statements, gets a breakpoint at each
statement of its program that compares its bytes: every statement then costs
a stop, and only the item's own program's statements look (a change made by
a CALLed program shows at the caller's next statement).
Some virtual machines take hardware watchpoints and never fire them, so the
first hardware watch of a session also compares at each statement until the
program's next statement has shown whether a hardware watchpoint (set on the
statement number the program stores before each statement) fires.  If it does
not, that watch and every later one compare at each statement, and one line
says so; -statements skips the question.
It is one GDB watchpoint or breakpoint (info breakpoints, delete, disable);
what changes while it is disabled is not reported, nor what glimber-set writes.
A LOCAL-STORAGE item's watch is deleted when its program returns."""

    _name = "glimber-watch"

    def __init__(self):
        super().__init__("glimber-watch", gdb.COMMAND_BREAKPOINTS)

    @guarded
    def invoke(self, argument, from_tty):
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
        gdb.write("glimber-watch %d: %s (%d byte%s), %s%s\n" % (
            watch.visible.number, located.label, located.size, "" if located.size == 1 else "s", how,
            ", until its program returns" if watch.scope is not None else ""))

    @quiet
    def complete(self, text, word):
        return data_name_completions(text, word)


def register():
    """The command and the event handlers, once however often glimber.py is sourced."""
    previous = getattr(gdb, "_glimber_watch_handlers", None)
    if previous is not None:
        for registry, handler in previous:
            registry.disconnect(handler)
    handlers = [(gdb.events.breakpoint_deleted, _on_deleted),
                (gdb.events.breakpoint_modified, _on_modified),
                (gdb.events.stop, _on_stop),
                (gdb.events.exited, _on_exited)]
    for registry, handler in handlers:
        registry.connect(handler)
    gdb._glimber_watch_handlers = handlers
    GlimberWatchCommand()
