# SPDX-License-Identifier: MIT
"""Reading item storage from the inferior, in one frame."""

import gdb

from glimber_gdb.values.item_values import NOT_ADDRESSABLE, UNREADABLE, Unavailable


class Reader:
    """Reads item storage in one frame, looking each storage symbol up once.
    It carries the frame's program map, whose DISPLAY options and ANY LENGTH
    fields every value read through it follows."""

    def __init__(self, frame, program_map=None):
        self.frame = frame
        self.program_map = program_map
        self.inferior = gdb.selected_inferior()
        self.bases = {}
        try:
            self.block = frame.block()
        except RuntimeError:
            self.block = None

    def base(self, storage):
        """The address the item offsets count from."""
        key = (storage.symbol, storage.indirect)
        if key not in self.bases:
            self.bases[key] = self._find_base(storage)
        found = self.bases[key]
        if isinstance(found, str):
            raise Unavailable(found)
        return found

    def _find_base(self, storage):
        if self.block is None:
            return UNREADABLE
        try:
            symbol = gdb.lookup_symbol(storage.symbol, self.block)[0]
            if symbol is None:
                return UNREADABLE
            value = symbol.value(self.frame)
            if storage.indirect:
                address = int(value)
                return address if address else NOT_ADDRESSABLE
            return int(value.address)
        except (gdb.error, gdb.MemoryError, TypeError, ValueError):
            return UNREADABLE

    def field_size(self, symbol):
        """The size a cob_field of the frame's program holds now, or None."""
        if self.block is None:
            return None
        try:
            found = gdb.lookup_symbol(symbol, self.block)[0]
            return int(found.value(self.frame)["size"]) if found is not None else None
        except (gdb.error, gdb.MemoryError, TypeError, ValueError, KeyError):
            return None

    def read(self, address, size):
        try:
            return self.inferior.read_memory(address, size).tobytes()
        except (gdb.MemoryError, gdb.error, ValueError, OverflowError):
            raise Unavailable(UNREADABLE) from None
