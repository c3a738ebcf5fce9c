# SPDX-License-Identifier: MIT
"""The PERFORM stack of a COBOL frame as frames of their own: a PERFORM is a
jump within the program's function, not a call, so GDB sees one frame where
the program sees a chain of paragraphs. Each active PERFORM has an entry in
the function's frame_stack up to frame_ptr, whose return_address_ptr is the
label right after the PERFORM's code: the line of that label is the line of
the PERFORM. The stack is read here alone, for the frames shown and for the
stepping commands, which step over a PERFORM to where it returns."""

import os

import gdb
from gdb.FrameDecorator import FrameDecorator

from glimber_gdb.generated import outlines
from glimber_gdb.inferior import source_path
from glimber_gdb.inferior.function_block import function_block


def innermost(frame):
    """frame_ptr of a program function's frame: a pointer to the entry of its
    innermost active PERFORM, or to entry 0 when none is active (a gdb.Value
    whose arithmetic steps an entry at a time). ValueError when the frame's
    function has no PERFORM stack."""
    return frame.read_var("frame_ptr")


def in_perform(frame, entry):
    """Whether `entry`, a pointer into the frame's PERFORM stack, is past
    entry 0, the program's own."""
    return int(entry) > int(_stack(frame)[0].address)


def _stack(frame):
    return frame.read_var("frame_stack")


def returns_to(entry):
    """The address the PERFORM of the entry `entry` points at returns to: the
    label right after the PERFORM's code."""
    return int(entry.dereference()["return_address_ptr"])


def perform_places(frame):
    """[(path, line, "PROGRAM-ID PARAGRAPH", address)] of each active
    PERFORM of the program function at `frame`, innermost first; [] when it
    has none, or when any entry does not lead back into the function (the
    stack is not set up yet, or is not cobc's): a stack partly shown would
    be a wrong one."""
    function = frame.function()
    if function is None or function.symtab is None or not function.line:
        return []
    try:
        pointer = innermost(frame)
        stack = _stack(frame)
        size = stack.type.target().sizeof
        high = stack.type.range()[1]
        depth, rest = divmod(int(pointer) - int(stack.address), size)
        span = _function_span(frame)
    except (ValueError, RuntimeError, gdb.error):
        return []
    if rest or depth <= 0 or depth > high or span is None:
        return []
    c_path = source_path.fullname(function.symtab)
    outline = outlines.outline_of(c_path)
    if outline is None:
        return []
    places = []
    # Entry 0 is the program's own, returning to its error handler.
    for level in range(depth, 0, -1):
        try:
            address = returns_to(stack[level].address)
        except (RuntimeError, gdb.error):
            return []
        if not span[0] <= address < span[1]:
            return []
        place = _place_of(address, function, outline, c_path)
        if place is None:
            return []
        places.append(place + (address,))
    return places


def _function_span(frame):
    block = function_block(frame.block())
    return None if block is None else (block.start, block.end)


def _place_of(address, function, outline, c_path):
    sal = gdb.find_pc_line(address)
    if sal.symtab is None or sal.line <= 0:
        return None
    # cobc -g goes back to the C's own lines after a statement's trace call.
    return place_of_line(sal, source_path.fullname(sal.symtab) != c_path, function, outline, c_path)


def place_of_line(sal, on_cobol_line, function, outline, c_path):
    """(COBOL source path, line, "PROGRAM-ID PARAGRAPH") of a line of the
    program function whose generated C is `c_path`: a COBOL line as it is, a
    line of that C as the statement whose code holds it; None where that
    names no paragraph."""
    if on_cobol_line:
        path, source, line = source_path.fullname(sal.symtab), source_path.filename(sal.symtab), sal.line
    elif source_path.fullname(sal.symtab) == c_path and function.line:
        found = outline.statement_before(sal.line, function.line)
        if found is None:
            return None
        source, line = found
        path = os.path.join(os.path.dirname(c_path), source)
    else:
        return None
    title = outline.title(source, line) or outline.title(os.path.basename(source), line)
    return (path, line, title) if title else None


class PlacedFrame(FrameDecorator):
    """A frame shown at a COBOL place: (source path, line, name, ...)."""

    def __init__(self, base, place):
        super().__init__(base)
        self.place = place

    def function(self):
        return self.place[2]

    def filename(self):
        return self.place[0]

    def line(self):
        return self.place[1]


class PerformFrame(PlacedFrame):
    """One active PERFORM, beneath the COBOL frame it led to. It has no
    frame of GDB's own: it shares the program function's (so GDB prints no
    level for it, and selecting it selects that frame)."""

    def address(self):
        return self.place[3]

    def frame_args(self):
        return None

    def frame_locals(self):
        return None

    def elided(self):
        return None


def perform_frames(decorator):
    """The PerformFrames beneath a COBOL frame's decorator, innermost first."""
    try:
        places = perform_places(decorator.inferior_frame())
    except Exception:  # noqa: BLE001 - a backtrace must go on whatever fails here
        return []
    return [PerformFrame(decorator, place) for place in places]
