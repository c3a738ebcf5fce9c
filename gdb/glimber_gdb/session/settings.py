# SPDX-License-Identifier: MIT
"""The glimber settings, as GDB keeps settings: `set glimber auto on|off`,
`set glimber range N`, `set glimber mi-frame-filters on|off` (its older name:
`mi-locals`), `set debug glimber on|off`, and their `show` forms."""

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


class MiFrameFiltersParameter(gdb.Parameter):
    """When on, the extension turns on GDB's frame filters for MI, as a front
end's -enable-frame-filters does, for a front end that never asks for them
(VS Code's C/C++ extension, Eclipse CDT, the CDT GDB adapter): its call stack
then shows the COBOL frames, and its locals the COBOL data. Off by default:
those front ends then get GDB's own frames (with their full file names) and the
generated C's locals, which they can create variable objects of, as without
the extension; front ends that ask (Emacs) get the COBOL frames and locals
either way, and the -cobol- MI commands give them to any front end. In an MI
session the filters go on at once (or at the next stop); GDB cannot turn them
off again. "set glimber mi-locals" is the older name of this setting."""

    set_doc = "Set whether glimber turns on frame filters for MI front ends."
    show_doc = "Show whether glimber turns on frame filters for MI front ends."

    def __init__(self, name="glimber mi-frame-filters"):
        super().__init__(name, gdb.COMMAND_DATA, gdb.PARAM_BOOLEAN)
        self.value = False

    def get_set_string(self):
        return changed_mi_frame_filters(self, self.value)

    def get_show_string(self, svalue):
        return "Turning on frame filters for MI front ends is %s." % _shown(bool(mi_locals.value))


class MiLocalsParameter(MiFrameFiltersParameter):
    """The older name of "set glimber mi-frame-filters": when on, the
extension turns on GDB's frame filters for MI front ends that never ask for
them, so that their locals hold the COBOL data. Off by default."""

    def __init__(self):
        super().__init__("glimber mi-locals")


# What a change of the setting does; the front-ends layer puts its own here.
on_mi_frame_filters = []


def changed_mi_frame_filters(parameter, value):
    """The one setting under either name: both hold the value set, and the
    front-ends layer is told; the text is what `set` prints."""
    for other in (mi_locals, mi_locals_older):
        if other is not None and other is not parameter:
            other.value = value
    said = ""
    if not value and carried.previous("mi_enabled", getattr(gdb, "_glimber_mi_enabled", False)):
        said = ("set glimber mi-frame-filters: frame filters for MI are on already in this session "
                "and GDB cannot turn them off; MI front ends keep the COBOL frames and locals until GDB restarts")
    for handler in on_mi_frame_filters:
        handler(value)
    return said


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
mi_locals_older = None
debug = None


def register():
    """Creates the settings anew (sourcing the extension again replaces them)."""
    global auto, range_, mi_locals, mi_locals_older, debug
    SetGlimberPrefix()
    ShowGlimberPrefix()
    auto = AutoParameter()
    range_ = RangeParameter()
    mi_locals = MiFrameFiltersParameter()
    mi_locals_older = MiLocalsParameter()
    del on_mi_frame_filters[:]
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
