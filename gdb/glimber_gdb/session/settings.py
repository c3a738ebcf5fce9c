# SPDX-License-Identifier: MIT
"""The glimber settings, as GDB keeps settings: `set glimber auto on|off`,
`set glimber range N`, `set glimber mi-locals on|off`, `set debug glimber on|off`,
and their `show` forms."""

import re

import gdb

from glimber_gdb.session import carried

DEFAULT_RANGE = 3


class SetGlimberPrefix(gdb.Command):
    """Change the settings of the glimber commands.
Use "show glimber" to see them all."""

    def __init__(self):
        super().__init__("set glimber", gdb.COMMAND_DATA, gdb.COMPLETE_NONE, True)


class ShowGlimberPrefix(gdb.Command):
    """Show the settings of the glimber commands."""

    def __init__(self):
        super().__init__("show glimber", gdb.COMMAND_DATA, gdb.COMPLETE_NONE, True)

    def invoke(self, argument, from_tty):
        from glimber_gdb.session import output_options
        for parameter in (auto, range_, output_options.max_chars, mi_locals):
            if parameter is not None:
                value = parameter.value
                shown = "unlimited" if parameter is output_options.max_chars and not value else _shown(value)
                gdb.write(parameter.get_show_string(shown) + "\n")


class AutoParameter(gdb.Parameter):
    """When on, the COBOL data items near the line are shown at every stop on
a COBOL line, as "glimber" shows them, with (was OLD) after a value that
changed since the previous such stop. "glimber-auto on [RANGE]" and
"glimber-auto off" set it too."""

    set_doc = "Set whether glimber shows the COBOL data items at every stop."
    show_doc = "Show whether glimber shows the COBOL data items at every stop."

    def __init__(self):
        super().__init__("glimber auto", gdb.COMMAND_DATA, gdb.PARAM_BOOLEAN)
        self.value = False

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "Showing the COBOL data items at every stop is %s." % svalue


class RangeParameter(gdb.Parameter):
    """How many lines with content before and after the current line glimber
looks at for names, when a command is given no RANGE."""

    set_doc = "Set how many lines around the current line glimber looks at."
    show_doc = "Show how many lines around the current line glimber looks at."

    def __init__(self):
        super().__init__("glimber range", gdb.COMMAND_DATA, gdb.PARAM_ZUINTEGER)
        self.value = DEFAULT_RANGE

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "The lines glimber looks at on each side of the current line: %s." % svalue


class MiLocalsParameter(gdb.Parameter):
    """When on (the default), the extension turns on frame filters for MI at
the first stop, as if the front end had sent -enable-frame-filters (VS Code's
C/C++ extension and Eclipse do not): its Variables pane then holds the COBOL
data of a COBOL frame, and its call stack the COBOL names. Set it off before
the program first stops to keep MI front ends to the generated C's locals; GDB
cannot turn MI frame filters off once they are on."""

    set_doc = "Set whether glimber turns on frame filters for MI front ends."
    show_doc = "Show whether glimber turns on frame filters for MI front ends."

    def __init__(self):
        super().__init__("glimber mi-locals", gdb.COMMAND_DATA, gdb.PARAM_BOOLEAN)
        self.value = True

    def get_set_string(self):
        if not self.value and carried.previous("mi_enabled", getattr(gdb, "_glimber_mi_enabled", False)):
            return ("set glimber mi-locals: frame filters for MI are on already in this session "
                    "and GDB cannot turn them off; MI front ends keep the COBOL locals until GDB restarts")
        return ""

    def get_show_string(self, svalue):
        return "Turning on frame filters for MI front ends is %s." % svalue


class DebugParameter(gdb.Parameter):
    """When on, an internal error of a glimber command prints its Python
traceback, and the command line and reply of the last glimber-rw run,
before the one-line message."""

    set_doc = "Set glimber debugging."
    show_doc = "Show glimber debugging."

    def __init__(self):
        super().__init__("debug glimber", gdb.COMMAND_MAINTENANCE, gdb.PARAM_BOOLEAN)
        self.value = False

    def get_set_string(self):
        return ""

    def get_show_string(self, svalue):
        return "Glimber debugging is %s." % svalue


def _shown(value):
    if isinstance(value, bool):
        return "on" if value else "off"
    return str(value)


auto = None
range_ = None
mi_locals = None
debug = None


def register():
    """Creates the settings anew (sourcing the extension again replaces them)."""
    global auto, range_, mi_locals, debug
    SetGlimberPrefix()
    ShowGlimberPrefix()
    auto = AutoParameter()
    range_ = RangeParameter()
    mi_locals = MiLocalsParameter()
    debug = DebugParameter()


def parse_range(argument):
    """The RANGE a command is given (glimber, glimber-auto on), or the range
    setting's when it is given none."""
    words = gdb.string_to_argv(argument)
    if not words:
        return range_.value
    # int() would also take "1_000" and non-ASCII digits; the tool would not.
    if len(words) != 1 or not re.fullmatch(r"[0-9]+", words[0]):
        raise gdb.GdbError("glimber: RANGE must be a non-negative integer, not %r" % argument.strip())
    return int(words[0])


def debugging():
    return debug is not None and bool(debug.value)
