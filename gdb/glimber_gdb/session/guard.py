# SPDX-License-Identifier: MIT
"""Every failure of a glimber command reaches the user as one line, never as a
traceback; with `set debug glimber on`, an internal error shows its traceback
and the last glimber-rw run as well."""

import functools
import os
import traceback

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.rw import tool
from glimber_gdb.session import settings


class NotCobol(Exception):
    """The selected frame is not on a COBOL line; the argument says where it is."""


# Failures the commands expect and explain themselves.
EXPECTED = (gdb.GdbError, GlimberError, NotCobol)


def internal_error(name, error):
    """The one line for an unexpected exception, after the details when debugging."""
    if settings.debugging():
        details = "".join(traceback.format_exception(type(error), error, error.__traceback__))
        if tool.last_run is not None:
            argv, status, output = tool.last_run
            details += "glimber-rw run: %s\nexit status: %s\nreply: %r\n" % (
                " ".join(repr(os.fsdecode(a)) for a in argv), status, output[:4096])
        gdb.write(printable(details), gdb.STDERR)
    return "%s: internal error: %s: %s" % (name, type(error).__name__, error)


# How the code every command shares (the data map, the references, the
# tool...) begins a message: it cannot know who asked.
SHARED_PREFIX = "glimber: "


def own_prefix(name, message):
    """The message as `name` (a command, $cob, $cob_item) says it: the one
    place a shared message gets the name of what failed, as that reports it."""
    if name != "glimber" and message.startswith(SHARED_PREFIX):
        return "%s: %s" % (name, message[len(SHARED_PREFIX):])
    return message


def guarded(invoke):
    """Turns any failure of a command's invoke into one gdb error line."""
    @functools.wraps(invoke)
    def guarded_invoke(self, argument, from_tty):
        try:
            return invoke(self, argument, from_tty)
        except EXPECTED as error:
            raise gdb.GdbError(printable(own_prefix(self._name, str(error)))) from None
        except Exception as error:
            raise gdb.GdbError(internal_error(self._name, error)) from None
    return guarded_invoke


def quiet(complete):
    """A completer that never raises: a failure offers nothing."""
    @functools.wraps(complete)
    def quiet_complete(self, text, word):
        try:
            return complete(self, text, word)
        except (Exception, KeyboardInterrupt):
            return []
    return quiet_complete
