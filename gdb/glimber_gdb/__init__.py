"""The glimber GDB extension: its commands, the data map and the decoding of values.

Every module but `commands` and `values` (which reads the inferior) runs without
GDB, so it is tested with plain unittest.
"""


class GlimberError(Exception):
    """A failure to show to the user as one line; `commands` turns it into gdb.GdbError."""


def printable(text):
    """`text` with the undecodable bytes it keeps as surrogates (from a path or
    the environment) as \\xHH, since no GDB message can hold them."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")
