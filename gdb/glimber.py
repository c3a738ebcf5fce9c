# GDB commands that list the data names near the current COBOL source line.
#
# Load with "source <prefix>/share/glimber/glimber.py" (e.g. in ~/.gdbinit).
#
#   glimber [RANGE]          names of the current line and of RANGE lines with
#                            content on each side (RANGE defaults to 3)
#   glimber-auto on [RANGE]  print those names whenever the program stops
#   glimber-auto off
#
# The names come from glimber-rw: $GLIMBER_RW if set, else the glimber-rw
# installed with this script (<prefix>/bin), else the one on PATH.

import os
import re
import shutil
import subprocess

import gdb

GLIMBER_DEFAULT_RANGE = 3

# gdb runs sourced scripts in one shared namespace and may not set __file__
# at all, so the install location is worked out once, now, while it is known.
try:
    _glimber_script_dir = os.path.dirname(os.path.abspath(__file__))
except NameError:
    _glimber_script_dir = None

# The tool answers at once; a limit keeps a wedged file system from freezing
# the debugger at every step.
_GLIMBER_TIMEOUT_SECONDS = 30


def _glimber_binary():
    configured = os.environ.get("GLIMBER_RW")
    if configured:
        return configured
    if _glimber_script_dir is not None:
        installed = os.path.normpath(os.path.join(_glimber_script_dir, "..", "..", "bin", "glimber-rw"))
        if os.path.isfile(installed) and os.access(installed, os.X_OK):
            return installed
    on_path = shutil.which("glimber-rw")
    if on_path:
        return on_path
    raise gdb.GdbError("glimber: glimber-rw not found; set GLIMBER_RW or put it on PATH")


def _glimber_parse_range(argument):
    words = gdb.string_to_argv(argument)
    if not words:
        return GLIMBER_DEFAULT_RANGE
    # int() would also take "1_000" and non-ASCII digits; the tool would not.
    if len(words) != 1 or not re.fullmatch(r"[0-9]+", words[0]):
        raise gdb.GdbError("glimber: RANGE must be a non-negative integer, not %r" % argument.strip())
    return int(words[0])


def _glimber_current_line():
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        raise gdb.GdbError("glimber: no frame selected; the program is not running") from None
    sal = frame.find_sal()
    if sal.symtab is None or sal.line <= 0:
        raise gdb.GdbError("glimber: the selected frame has no source line")
    return sal.symtab.fullname(), sal.line


def glimber_names(range_):
    """The names glimber-rw finds around the selected frame's line, as a list."""
    path, line = _glimber_current_line()
    binary = _glimber_binary()
    try:
        done = subprocess.run([binary, path, str(line), str(range_)],
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=_GLIMBER_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        raise gdb.GdbError("glimber: %s did not answer within %d seconds" % (binary, _GLIMBER_TIMEOUT_SECONDS)) from None
    except OSError as error:
        raise gdb.GdbError("glimber: cannot run %s: %s" % (binary, error.strerror or error)) from None
    reply = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        # The tool explains itself on its first output line, e.g. a file it cannot open.
        first_line = reply.splitlines()[0] if reply.strip() else "no message"
        raise gdb.GdbError("glimber: %s failed (exit status %d): %s" % (binary, done.returncode, first_line))
    return reply.split()


def _glimber_show(range_):
    names = glimber_names(range_)
    gdb.write((" ".join(names) if names else "glimber: no data names near this line") + "\n")


class GlimberCommand(gdb.Command):
    """List the data names near the current source line.
Usage: glimber [RANGE]
Shows the names on the selected frame's line and on RANGE lines with content
before and after it (default 3). Only names are shown, not their values."""

    def __init__(self):
        super().__init__("glimber", gdb.COMMAND_DATA)

    def invoke(self, argument, from_tty):
        _glimber_show(_glimber_parse_range(argument))


class GlimberAutoCommand(gdb.Command):
    """Show the data names near the current line whenever the program stops.
Usage: glimber-auto on [RANGE]
       glimber-auto off"""

    def __init__(self):
        super().__init__("glimber-auto", gdb.COMMAND_DATA)
        self.range = GLIMBER_DEFAULT_RANGE
        self.connected = False

    def on_stop(self, event):
        # An exception here would reach gdb as a traceback at every stop.
        try:
            _glimber_show(self.range)
        except Exception as error:
            gdb.write("%s\n" % error)

    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        if words[:1] == ["on"] and len(words) <= 2:
            self.range = _glimber_parse_range(" ".join(words[1:]))
            if not self.connected:
                gdb.events.stop.connect(self.on_stop)
                self.connected = True
        elif words == ["off"]:
            if self.connected:
                gdb.events.stop.disconnect(self.on_stop)
                self.connected = False
        else:
            raise gdb.GdbError("glimber-auto: usage: glimber-auto on [RANGE] | glimber-auto off")


# Sourcing the script again replaces the commands; a stop handler that was on
# moves to the new command rather than being left behind as a second one.
_glimber_previous_auto = globals().get("_glimber_auto_command")
GlimberCommand()
_glimber_auto_command = GlimberAutoCommand()
if _glimber_previous_auto is not None and _glimber_previous_auto.connected:
    _glimber_previous_auto.invoke("off", False)
    _glimber_auto_command.invoke("on %d" % _glimber_previous_auto.range, False)
del _glimber_previous_auto
