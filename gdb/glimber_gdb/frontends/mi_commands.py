# SPDX-License-Identifier: MIT
"""The -cobol- MI commands (docs/mi-commands.md): what they share, a failure
as one ^error line, and their registration. The commands themselves are in
mi_stack (frames), mi_data (scopes, variables, evaluate, set) and mi_breaks
(breakpoints, watches), each registered by the extension."""

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.session.guard import EXPECTED, internal_error

# What the glimber commands begin their messages with, which an MI command
# says as itself.
_CLI_PREFIXES = ("glimber: ", "glimber-print: ", "glimber-set: ", "glimber-watch: ", "glimber-break: ")


def one_line(name, message):
    """The message as the MI command `name` says it: one line, its own name in front."""
    message = " ".join(str(message).split("\n")[0].split()) or "failed"
    for prefix in _CLI_PREFIXES:
        if message.startswith(prefix):
            message = message[len(prefix):]
            break
    if message.startswith(name + ": "):
        return printable(message)
    return printable("%s: %s" % (name, message))


class CobolMICommand(gdb.MICommand):
    """An MI command whose `run(argv)` gives its result as a dict of strings,
    lists and dicts; any failure is an ^error of one line."""

    def __init__(self, name):
        super().__init__(name)
        self.mi_name = name

    def invoke(self, argv):
        try:
            return self.run(list(argv))
        except (gdb.error, gdb.MemoryError) + EXPECTED as error:
            raise gdb.GdbError(one_line(self.mi_name, error)) from None
        except Exception as error:  # noqa: BLE001 - a front end gets one line, never a traceback
            raise gdb.GdbError(one_line(self.mi_name, internal_error(self.mi_name, error))) from None

    def run(self, argv):
        raise NotImplementedError

    def usage(self, text):
        return GlimberError("%s: usage: %s" % (self.mi_name, text))


def number(value):
    """A count or line as MI gives numbers: a decimal string."""
    return "%d" % value


def boolean(value):
    return "true" if value else "false"


def make(commands):
    """Creates the command classes `commands`. GDB refuses an MI command of a
    name it has built in; a second load of the extension replaces ours (GDB 13
    takes a Python MI command registered again under its name)."""
    for command in commands:
        try:
            command()
        except RuntimeError:
            pass    # the name taken by GDB itself: the other commands still work
