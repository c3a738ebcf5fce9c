# SPDX-License-Identifier: MIT
"""Item storage as a front end's stop reads it: the address of each static
storage symbol (a b_N array) looked up once a run, and the program's small
static records read in a few large reads, sliced as items ask. A LINKAGE or
LOCAL-STORAGE base (a pointer) is looked up at every stop, as Reader does."""

import bisect

import gdb

from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.values.item_values import Unavailable
from glimber_gdb.session import events

# Records this close together are read as one; a record larger than this is
# read alone (a summary reads its first bytes only).
SPAN_GAP_BYTES = 4096
SPAN_RECORD_BYTES = 1 << 16
SPAN_MOST_BYTES = 1 << 20

_static = {}    # (inferior, pid, objfile, symtab, symbol) -> address; None: not static
plans = {}      # what callers work out from those addresses, dropped with them


def forget_run(event=None):
    """Addresses of a run that ended, or of objfiles loaded or gone, no longer hold."""
    _static.clear()
    plans.clear()


def unit_of(frame):
    """What static symbols of the frame's function are the same in: its
    compilation unit in this run of this inferior; None when unknown."""
    try:
        symtab = frame.function().symtab
        inferior = gdb.selected_inferior()
        return (inferior.num, inferior.pid, symtab.objfile.filename, symtab.filename)
    except (AttributeError, RuntimeError, gdb.error, UnicodeDecodeError):
        return None


class StopReader(Reader):
    """A Reader for one frame at one stop, sharing static addresses across
    stops and reading planned spans of memory whole."""

    def __init__(self, frame, unit, program_map=None):
        super().__init__(frame, program_map)
        self.unit = unit
        self._spans = []
        self._starts = []
        self._loaded = {}

    def _find_base(self, storage):
        if storage.indirect or self.unit is None or self.block is None:
            return super()._find_base(storage)
        key = self.unit + (storage.symbol,)
        found = _static.get(key, False)
        if found is False:
            found = None
            try:
                symbol = gdb.lookup_symbol(storage.symbol, self.block)[0]
                if symbol is not None and symbol.addr_class == gdb.SYMBOL_LOC_STATIC:
                    found = int(symbol.value(self.frame).address)
            except (gdb.error, gdb.MemoryError, TypeError, ValueError):
                found = None
            _static[key] = found
        return found if found is not None else super()._find_base(storage)

    def static_base(self, storage):
        """The base of a static storage symbol, None for any other (or unknown)."""
        if storage.indirect:
            return None
        try:
            base = self.base(storage)
        except Unavailable:
            return None
        return base if _static.get(self.unit + (storage.symbol,)) == base else None

    def plan(self, spans):
        """Read these (start, end) spans whole when any byte of one is asked."""
        self._spans = spans
        self._starts = [start for start, _ in spans]
        self._loaded = {}

    def span(self, number):
        """The bytes of planned span `number` now, b"" when they cannot be read."""
        data = self._loaded.get(number)
        if data is None:
            start, end = self._spans[number]
            try:
                data = super().read(start, end - start)
            except Unavailable:
                data = b""
            self._loaded[number] = data
        return data

    def read(self, address, size):
        at = bisect.bisect_right(self._starts, address) - 1
        if at >= 0:
            start, end = self._spans[at]
            if address + size <= end:
                data = self.span(at)
                if data:
                    return data[address - start:address - start + size]
        return super().read(address, size)


class StaticPlan:
    """Where the static pieces of memory a stop shows lie, worked out once a
    run: spans read whole, and for each piece its span and place in it."""

    __slots__ = ("spans", "where")

    def __init__(self, reader, pieces):
        """`pieces`: (key, StorageRef, offset, size) of what is to be shown."""
        ranges = []
        for key, storage, offset, size in pieces:
            base = reader.static_base(storage)
            if base is not None and 0 < size <= SPAN_RECORD_BYTES:
                ranges.append((base + offset, size, key))
        ranges.sort()
        self.spans, self.where = [], {}
        for start, size, key in ranges:
            end = start + size
            last = self.spans[-1] if self.spans else None
            if last and start - last[1] <= SPAN_GAP_BYTES and end - last[0] <= SPAN_MOST_BYTES:
                self.spans[-1] = last = (last[0], max(last[1], end))
            else:
                self.spans.append((start, end))
                last = self.spans[-1]
            self.where[key] = (len(self.spans) - 1, start - last[0], size)


def register():
    for name in ("new_objfile", "clear_objfiles", "free_objfile", "exited", "new_inferior", "inferior_deleted"):
        events.connect(name, forget_run)
    forget_run()
