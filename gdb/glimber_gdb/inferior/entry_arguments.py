# SPDX-License-Identifier: MIT
"""The integer arguments of a call into a function with no debug information
(libcob's), read where the calling convention left them as the function is
entered: libcob has no DWARF, so GDB knows no parameters of its functions.

Only the conventions of x86-64 (System V) and AArch64 (the standard
procedure call standard, variadic arguments as the others) are known; both
pass an integer or pointer in a register, then in 8-byte stack slots from
the caller's stack pointer, which GDB's unwinder gives whatever the
function's first instructions have done to its own."""

import gdb

_REGISTERS = {
    "i386:x86-64": ("rdi", "rsi", "rdx", "rcx", "r8", "r9"),
    "aarch64": ("x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7"),
}
_SLOT = 8
_MASK = (1 << 64) - 1
# A message's string read past this many bytes is cut: a pointer to no
# string of its own would otherwise read on through memory.
STRING_LIMIT = 4096
_PAGE = 4096


class Unknown(ValueError):
    """This architecture's calling convention is not known here."""


def known(architecture):
    """Whether the arguments can be read on `architecture` (a gdb.Architecture)."""
    return architecture.name() in _REGISTERS


class Arguments:
    """The arguments of the call frame `frame` (the newest, at the function's
    entry) was entered by; integer(n) is the n-th, unsigned."""

    def __init__(self, frame):
        name = frame.architecture().name()
        if name not in _REGISTERS:
            raise Unknown("the calling convention of %s is not known to glimber" % name)
        self.frame = frame
        self.registers = _REGISTERS[name]
        self._stack = None

    def integer(self, number):
        if number < len(self.registers):
            return int(self.frame.read_register(self.registers[number])) & _MASK
        if self._stack is None:
            caller = self.frame.older()
            if caller is None:
                raise Unknown("the caller's stack is not known")
            self._stack = int(caller.read_register("sp")) & _MASK
        address = self._stack + _SLOT * (number - len(self.registers))
        # Read as the target's own unsigned long long: its byte order is GDB's business.
        return int(gdb.parse_and_eval("*(unsigned long long *) %d" % address)) & _MASK

    def text(self, address, limit=None):
        found = c_string(address, limit)
        return "<unreadable>" if found is None else found


def c_string(address, limit=None):
    """The C string at `address` as text (UTF-8, a byte that is none kept as a
    surrogate, as printable() shows it), at most `limit` bytes (and
    STRING_LIMIT); "<unreadable>" where memory cannot be read there."""
    limit = STRING_LIMIT if limit is None else min(limit, STRING_LIMIT)
    inferior = gdb.selected_inferior()
    found = bytearray()
    while len(found) < limit:
        at = address + len(found)
        # Never across a page boundary: the string may end before a page
        # that cannot be read.
        size = min(limit - len(found), _PAGE - at % _PAGE)
        try:
            chunk = bytes(inferior.read_memory(at, size))
        except gdb.MemoryError:
            if not found:
                return None
            break
        end = chunk.find(b"\0")
        if end >= 0:
            found += chunk[:end]
            break
        found += chunk
    return found.decode("utf-8", "surrogateescape")
