# SPDX-License-Identifier: MIT
"""A frame of no COBOL program, as GDB prints it when no frame filter is on.

Once any frame filter is on, GDB prints every frame of a backtrace through
the filters' decorators, and its own FrameDecorator answers differently from
GDB's own printing for a frame without line information: no name at all for
one without a symbol ("in  ()", where GDB says "in ?? ()") and the library as
if it were the source ("cob_stop_run () at .../libcob.so.4", where GDB says
"from .../libcob.so.4"); `bt full` loses the optimized-out locals and the
"No locals." lines. GDB 13's printing of a decorated frame has no place for
"from" nor for those lines, but GDB's own `bt` writes them as plain text to
its output, so a decorator that knows the console is printing it (its
arguments asked for, then its file: only the console backtrace asks in that
order, MI's commands never do) writes the same text at the same point. MI
gets the fields alone: the name, and no file for a frame that has none."""

import os

import gdb
from gdb.FrameDecorator import FrameDecorator, SymValueWrapper

UNKNOWN_FUNCTION = "??"

# The classes of symbol GDB's own `bt full` and `info locals` list.
_LOCAL_CLASSES = frozenset((gdb.SYMBOL_LOC_CONST, gdb.SYMBOL_LOC_LOCAL, gdb.SYMBOL_LOC_REGISTER,
                            gdb.SYMBOL_LOC_STATIC, gdb.SYMBOL_LOC_COMPUTED, gdb.SYMBOL_LOC_OPTIMIZED_OUT))
_SPECIAL_TYPES = (gdb.DUMMY_FRAME, gdb.SIGTRAMP_FRAME)
_CALLER_TYPES = (gdb.NORMAL_FRAME, gdb.TAILCALL_FRAME)

# How far the console's printing of one frame has gone.
_ARGUMENTS_ASKED, _LOCATION_PRINTED = 1, 2


class NativeFrame(FrameDecorator):
    """GDB's own FrameDecorator answering as GDB's own printing does."""

    def __init__(self, base):
        super().__init__(base)
        self._printed = 0
        self._line_written = False

    def function(self):
        frame = self.inferior_frame()
        if frame.type() in _SPECIAL_TYPES:
            return super().function()
        # Frame.name() is the name GDB prints: of the block holding the
        # call for a caller, the minimal symbol's where there is no debug
        # information (a number would be looked up at the pc itself).
        return frame.name() or UNKNOWN_FUNCTION

    def frame_args(self):
        self._printed = _ARGUMENTS_ASKED
        return super().frame_args()

    def filename(self):
        frame = self.inferior_frame()
        printing = self._printed == _ARGUMENTS_ASKED
        if printing:
            self._printed = _LOCATION_PRINTED
        sal = frame.find_sal()
        shown = _display_name(sal.symtab) if sal.symtab is not None and sal.symtab.filename else None
        if printing and frame.type() not in _SPECIAL_TYPES and (shown is None or frame.name() is None):
            library = gdb.solib_name(_address_in_block(frame))
            if library:
                # The line GDB would go on with after the file and line.
                if shown is not None:
                    line = super().line()
                    gdb.write(" at %s%s" % (shown, "" if line is None else ":%d" % line))
                    shown, self._line_written = None, True
                gdb.write(" from " + library)
        return shown

    def line(self):
        if self._line_written:
            return None     # written with the library, in filename
        return super().line()

    def frame_locals(self):
        if self._printed != _LOCATION_PRINTED:
            return super().frame_locals()
        # bt full: GDB's own list, and its own words where there is none.
        try:
            block = self.inferior_frame().block()
        except RuntimeError:
            gdb.write("No symbol table info available.\n")
            return None
        found = []
        while block is not None:
            found.extend(SymValueWrapper(symbol, None) for symbol in block
                         if symbol.addr_class in _LOCAL_CLASSES and not symbol.is_argument)
            if block.function is not None:
                break
            block = block.superblock
        if not found:
            gdb.write("No locals.\n")
            return None
        return found

    def elided(self):
        return None


def _display_name(symtab):
    """A source file's name as GDB prints it under "set filename-display"."""
    try:
        display = gdb.parameter("filename-display")
    except (RuntimeError, gdb.error):
        display = "relative"
    if display == "absolute":
        return symtab.fullname()
    if display == "basename":
        return os.path.basename(symtab.filename)
    return symtab.filename


def _address_in_block(frame):
    """The address GDB looks a frame's library up by: a caller's pc is the
    return address, past its call, so one byte back."""
    if frame.type() not in _CALLER_TYPES + (gdb.INLINE_FRAME,):
        return frame.pc()
    newer = frame.newer()
    while newer is not None and newer.type() == gdb.INLINE_FRAME:
        newer = newer.newer()
    if newer is not None and newer.type() in _CALLER_TYPES:
        return frame.pc() - 1
    return frame.pc()
