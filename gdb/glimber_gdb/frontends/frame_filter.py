# SPDX-License-Identifier: MIT
"""COBOL frames for every front end: a frame filter whose decorator names a
COBOL frame by its PROGRAM-ID and paragraph, shows the PERFORMs that led
there beneath it, and gives as its locals the program's data (cobol_locals)
before the generated C's own locals; and, after up, down or frame N into a
frame GDB prints at a line of the generated C, that frame's COBOL line."""

import itertools

import gdb
from gdb.FrameDecorator import FrameDecorator

from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, perform_stack, source_path
from glimber_gdb.session import events
from glimber_gdb.frontends.cobol_locals import cobol_locals
from glimber_gdb.frontends.native_frame import NativeFrame
from glimber_gdb.system.bounded import Bounded

FILTER_NAME = "glimber"


class CobolFrame(perform_stack.PlacedFrame):
    """A frame on a COBOL line: named PROGRAM-ID PARAGRAPH, with the data first in its locals."""

    def elided(self):
        """The PERFORMs that led here, innermost first: GDB shows them
        beneath this frame (in MI as its children, which front ends that do
        not know them leave alone; frames of their own would have no level)."""
        return perform_stack.perform_frames(self) or None

    def frame_locals(self):
        own = _c_locals(self)
        try:
            return cobol_locals(self.inferior_frame(), *self.place[:2]) + list(own)
        except Exception:  # noqa: BLE001 - MI and bt must get the C locals whatever fails here
            return own


_c_local_lists = Bounded(256)   # (block start, block end) -> (gdb.Block, the C locals listed in it)


def _c_locals(decorator):
    """The generated C's locals of a COBOL frame. Listing them walks every
    symbol of the function (some hundreds in a big program) at every stop,
    yet the list is the same wherever the frame stops in one block: its
    entries carry no value, GDB reads each in the frame it prints."""
    try:
        block = decorator.inferior_frame().block()
        key = (block.start, block.end)
    except RuntimeError:
        return list(super(CobolFrame, decorator).frame_locals() or [])
    kept = _c_local_lists.get(key)
    if kept is None or not kept[0].is_valid():
        own = list(super(CobolFrame, decorator).frame_locals() or [])
        if any(entry.value() is not None for entry in own):
            return own
        kept = _c_local_lists[key] = (block, own)
    return kept[1]


# The generated C files looked at since the program last stopped: path -> Outline
_c_checked = {}


def _forget(event=None):
    _c_checked.clear()


def _outline_of(c_path):
    found = _c_checked.get(c_path)
    if found is None:
        found = outlines.outline_of(c_path)
        if found is not None:
            _c_checked[c_path] = found
    return found


def cobol_place(frame):
    """(COBOL source path, line, "PROGRAM-ID PARAGRAPH") of a frame of a
    program's own function: on a COBOL line, or in the C of a statement (a
    caller's frame, in the code of its CALL); None for any other frame."""
    function = frame.function()
    if function is None or function.symtab is None:
        return None
    sal = frame.find_sal()
    if sal.symtab is None or sal.line <= 0:
        return None
    c_path = source_path.fullname(function.symtab)
    outline = _outline_of(c_path)
    if outline is None:
        return None
    return perform_stack.place_of_line(sal, frame_program.in_cobol(frame, sal), function, outline, c_path)


class CobolFrameFilter:
    """Decorates the frames on a COBOL line; the others print as GDB prints
    them without a frame filter (NativeFrame)."""

    def __init__(self):
        self.name = FILTER_NAME
        self.priority = 100
        self.enabled = True
        gdb.frame_filters[self.name] = self

    def filter(self, frame_iter):
        return map(_decorate, frame_iter)


def _decorate(decorator):
    try:
        place = cobol_place(decorator.inferior_frame())
    except Exception:  # noqa: BLE001 - a backtrace must go on whatever fails here
        place = None
    if place:
        return CobolFrame(decorator, place)
    # Another filter's decorator is that filter's to answer for.
    return NativeFrame(decorator) if type(decorator) is FrameDecorator else decorator


NOTE_PREFIX = "COBOL: "


class _Selection:
    """The frame selected at the last prompt, and whether the program has
    stopped since (a stop selects its own frame; GDB has printed it)."""
    frame = None
    stopped = True


def _on_stop(event=None):
    _Selection.stopped = True


def _on_prompt():
    """After the user selected another frame (up, down, frame N: GDB has no
    event for that, nor a way for an extension to print a frame's line
    other than its line table's), the COBOL line of a caller's frame that
    GDB printed at the generated C of its CALL."""
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        frame = None
    previous, stopped = _Selection.frame, _Selection.stopped
    _Selection.frame, _Selection.stopped = frame, False
    if frame is None or previous is None or stopped or frame == previous:
        return
    try:
        note = cobol_note(frame)
    except Exception:  # noqa: BLE001 - a note missing is better than a prompt spoiled
        note = None
    if note:
        gdb.write(note)


def cobol_note(frame):
    """"COBOL: PROGRAM-ID PARAGRAPH at PATH:LINE" and that line of the
    source, as `frame` prints a line, for a frame of a program's function
    whose line GDB finds in the generated C; None for any other frame."""
    sal = frame.find_sal()
    if sal.symtab is None or sal.line <= 0 or frame_program.in_cobol(frame, sal):
        return None
    place = cobol_place(frame)
    if not place:
        return None
    path, line, title = place[:3]
    note = "%s%s at %s:%d\n" % (NOTE_PREFIX, title, path, line)
    text = _source_line(path, line)
    return note if text is None else note + "%d\t%s\n" % (line, text)


def _source_line(path, line):
    try:
        with open(path, "rb") as source:
            found = next(itertools.islice(source, line - 1, None), None)
    except OSError:
        return None
    return None if found is None else found.rstrip(b"\r\n").decode("utf-8", "replace")


def register():
    """The filter and the note; sourcing the extension again replaces them."""
    CobolFrameFilter()
    for name in events.RESUMED:
        events.connect(name, _forget)
    events.connect("stop", _on_stop)
    events.connect("before_prompt", _on_prompt)
