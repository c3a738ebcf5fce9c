# SPDX-License-Identifier: MIT
"""glimber-auto: the COBOL data items near the line shown at every stop, or not
(its display at each stop is auto_stop_display's)."""

import gdb

from glimber_gdb.session import settings
from glimber_gdb.session.guard import guarded, quiet

AUTO_USAGE = "glimber-auto: usage: glimber-auto on [RANGE] | glimber-auto off"


class GlimberAutoCommand(gdb.Command):
    """Show the COBOL data items near the current line whenever the program stops.
Usage: glimber-auto on [RANGE]
       glimber-auto off
       glimber-auto
Prints what "glimber RANGE" prints at each stop in a COBOL statement (nothing
at other stops); a value that changed since the previous such stop of the
same run ends with (was OLD). Alone, says whether it is on. The same as
"set glimber auto on|off" (and "set glimber range RANGE"). When glimber-rw
does not answer at a stop, it is not asked again at the next stops until
"glimber" or "glimber-auto on" is given."""

    _name = "glimber-auto"

    def __init__(self, auto_display=None):
        super().__init__("glimber-auto", gdb.COMMAND_DATA)
        self.auto_display = auto_display

    @guarded
    def invoke(self, argument, from_tty):
        words = gdb.string_to_argv(argument)
        choice = words[0].lower() if words else None
        if not words:
            gdb.write("glimber-auto: %s, looking at %d lines on each side\n"
                      % ("on" if settings.auto.value else "off", settings.range_.value))
        elif choice == "on" and len(words) <= 2:
            range_ = settings.parse_range(" ".join(words[1:]))
            settings.range_.value = range_
            settings.auto.value = True
            if self.auto_display is not None:
                self.auto_display.ask_again()
        elif choice == "off" and len(words) == 1:
            settings.auto.value = False
        else:
            raise gdb.GdbError(AUTO_USAGE)

    @quiet
    def complete(self, text, word):
        if " " in text.lstrip():
            return []
        return [choice for choice in ("on", "off") if choice.startswith(word or "")]
