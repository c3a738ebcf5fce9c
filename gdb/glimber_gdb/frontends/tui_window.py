# SPDX-License-Identifier: MIT
"""The TUI window `glimber` and the layout `glimber` that puts it beside the
source: what glimber shows at the selected frame, (was OLD) marking a value
that changed since the window's previous stop on a COBOL line, redrawn at
every stop, scrollable both ways, every line cut to the window's width."""

import os

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.inferior import frame_program
from glimber_gdb.session import settings
from glimber_gdb.inferior.items_near import frame_report
from glimber_gdb.session.guard import internal_error

WINDOW_NAME = "glimber"
LAYOUT = "tui new-layout glimber {-horizontal src 1 glimber 1} 2 status 0 cmd 1"
# Stand for the text a line has beyond the window's edge.
CUT_RIGHT = ">"
CUT_LEFT = "<"
NOT_RUNNING = "glimber: The program is not being run."


def cut(line, left, width):
    """`line` from column `left`, in exactly `width` columns: marked where
    text goes on beyond either edge, padded with spaces."""
    if width <= 0:
        return ""
    shown = line[left:]
    if left > 0 and line:
        shown = CUT_LEFT + shown[1:]
    if len(shown) > width:
        shown = shown[:width - 1] + CUT_RIGHT
    return shown.ljust(width)


class GlimberWindow:
    """One glimber window; GDB makes one each time a layout shows it."""

    def __init__(self, tui):
        self.tui = tui
        self.lines = []
        self.top = 0
        self.left = 0
        # The values shown at the window's previous stop on a COBOL line.
        self.previous = {}
        self.drawn_for = None
        self.connected = False
        try:
            tui.title = WINDOW_NAME
            gdb.events.stop.connect(self.on_stop)
            gdb.events.exited.connect(self.on_exit)
            gdb.events.before_prompt.connect(self.on_prompt)
            self.connected = True
            self.update(new_stop=False)
        except (Exception, KeyboardInterrupt):
            pass

    def close(self):
        if self.connected:
            gdb.events.stop.disconnect(self.on_stop)
            gdb.events.exited.disconnect(self.on_exit)
            gdb.events.before_prompt.disconnect(self.on_prompt)
            self.connected = False

    def on_stop(self, event):
        self.update(new_stop=True)

    def on_prompt(self):
        # Another frame selected (up, frame N) or another range set: drawn
        # anew, without marks, since no stop came between.
        if _drawn_for() != self.drawn_for:
            self.update(new_stop=False)

    def on_exit(self, event):
        self.show([NOT_RUNNING], None)

    def update(self, new_stop):
        """Reads the selected frame's items anew and draws them; never raises."""
        self.drawn_for = _drawn_for()
        try:
            lines, title = self.report(new_stop)
        except KeyboardInterrupt:
            lines, title = ["glimber: interrupted"], None
        except Exception as error:
            lines, title = [internal_error(WINDOW_NAME, error)], None
        self.show(lines, title)

    def report(self, new_stop):
        try:
            frame, sal = frame_program.selected()
            # Plain text: the window cuts each line to its width by characters,
            # which escapes around names would throw off.
            lines, seen, message = frame_report(frame, sal, settings.range_.value,
                                                self.previous if new_stop else None, styled=False)
        except (gdb.GdbError, GlimberError, frame_program.NotCobol) as error:
            return [str(error)], None
        # What the window showed when it opened counts as the previous stop's.
        self.previous = seen
        title = "%s %s:%d" % (WINDOW_NAME, os.path.basename(sal.symtab.filename), sal.line)
        return lines + ([message] if message else []), title

    def show(self, lines, title):
        self.lines = [printable(line) for line in lines]
        self.top = min(self.top, max(len(self.lines) - 1, 0))
        try:
            if self.tui.is_valid():
                self.tui.title = title or WINDOW_NAME
        except (Exception, KeyboardInterrupt):
            pass
        self.render()

    def render(self):
        try:
            if not self.tui.is_valid():
                return
            width, height = self.tui.width, self.tui.height
            rows = [cut(line, self.left, width) for line in self.lines[self.top:self.top + height]]
            self.tui.erase()
            if rows:
                # Rows exactly as wide as the window follow on without line
                # feeds; the last stops short of the corner, where curses
                # would scroll.
                self.tui.write("".join(rows)[:width * height - 1].rstrip())
        except (Exception, KeyboardInterrupt):
            pass

    def vscroll(self, num):
        try:
            most = max(len(self.lines) - self.tui.height, 0)
            self.top = min(max(self.top + num, 0), most)
        except (Exception, KeyboardInterrupt):
            pass
        self.render()

    def hscroll(self, num):
        try:
            longest = max((len(line) for line in self.lines), default=0)
            self.left = min(max(self.left + num, 0), max(longest - self.tui.width, 0))
        except (Exception, KeyboardInterrupt):
            pass
        self.render()


def _drawn_for():
    """What the window's content depends on besides memory: the selected frame and the range."""
    try:
        frame = gdb.selected_frame()
        return frame.level(), frame.pc(), frame.name(), settings.range_.value
    except (Exception, KeyboardInterrupt):
        return None


def register():
    """The window type, and the layout `glimber` (source beside the window).
    A GDB built without the TUI has neither; the rest works without them."""
    try:
        gdb.register_window_type(WINDOW_NAME, GlimberWindow)
        gdb.execute(LAYOUT, to_string=True)
    except (AttributeError, gdb.error, RuntimeError):
        pass
