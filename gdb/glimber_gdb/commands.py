"""The GDB commands: glimber and glimber-auto."""

import re

import gdb

from glimber_gdb import GlimberError, source_path, tool

DEFAULT_RANGE = 3

_script_dir = None


def _parse_range(argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return DEFAULT_RANGE
    # int() would also take "1_000" and non-ASCII digits; the tool would not.
    if len(words) != 1 or not re.fullmatch(r"[0-9]+", words[0]):
        raise gdb.GdbError("glimber: RANGE must be a non-negative integer, not %r" % argument.strip())
    return int(words[0])


def _current_line():
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        raise gdb.GdbError("glimber: no frame selected; the program is not running") from None
    sal = frame.find_sal()
    if sal.symtab is None or sal.line <= 0:
        raise gdb.GdbError("glimber: the selected frame has no source line")
    return source_path.fullname(sal.symtab), sal.line


def _names(range_):
    path, line = _current_line()
    try:
        return tool.names_near(tool.find_binary(_script_dir), path, line, range_)
    except GlimberError as error:
        raise gdb.GdbError(str(error)) from None


def _show(range_):
    names = _names(range_)
    gdb.write((" ".join(names) if names else "glimber: no data names near this line") + "\n")


class GlimberCommand(gdb.Command):
    """List the data names near the current source line.
Usage: glimber [RANGE]
Shows the names on the selected frame's line and on RANGE lines with content
before and after it (default 3). Only names are shown, not their values."""

    def __init__(self):
        super().__init__("glimber", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        _show(_parse_range(argument))


class GlimberAutoCommand(gdb.Command):
    """Show the data names near the current line whenever the program stops.
Usage: glimber-auto on [RANGE]
       glimber-auto off"""

    def __init__(self):
        super().__init__("glimber-auto", gdb.COMMAND_DATA)
        self.range = DEFAULT_RANGE
        self.connected = False

    def on_stop(self, event):
        # An exception here would reach gdb as a traceback at every stop.
        try:
            _show(self.range)
        except Exception as error:
            gdb.write("%s\n" % error)

    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["on"] and len(words) <= 2:
            self.range = _parse_range(" ".join(words[1:]))
            if not self.connected:
                gdb.events.stop.connect(self.on_stop)
                self.connected = True
        elif words == ["off"]:
            if self.connected:
                gdb.events.stop.disconnect(self.on_stop)
                self.connected = False
        else:
            raise gdb.GdbError("glimber-auto: usage: glimber-auto on [RANGE] | glimber-auto off")


_auto_command = None


def register(script_dir):
    """Creates the commands. Registering again replaces them; a stop handler that
    was on moves to the new glimber-auto rather than being left behind as a second one."""
    global _script_dir, _auto_command
    _script_dir = script_dir
    previous = _auto_command
    if previous is None:
        # A reloaded module starts with no memory; the old one is kept on gdb.
        previous = getattr(gdb, "_glimber_auto_command", None)
    GlimberCommand()
    _auto_command = GlimberAutoCommand()
    gdb._glimber_auto_command = _auto_command
    if previous is not None and previous.connected:
        previous.invoke("off", False)
        _auto_command.invoke("on %d" % previous.range, False)
