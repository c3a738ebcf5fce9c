# SPDX-License-Identifier: MIT
"""The glimber GDB extension: COBOL debugging for programs compiled with cobc -g.

Its layers, from the bottom up, each importing only its own and the ones
below (tests/python/test_layers.py holds the rule):
  system     file stamps, block reading, the on-disk store, bounded caches,
             programs spawned and functions forked;
  libcob     libcob's field attributes, bytes decoded as DISPLAY prints them
             and encoded as MOVE leaves them;
  source     the COBOL source: its text and data entries, pictures, record
             layout, compile options, references, REPLACING, source windows,
             the names a unit defines;
  generated  the C that cobc -g generated: its facts and the PROCEDURE
             DIVISION's outline;
  datamap    a program's items and their storage, built, kept in memory and
             on disk, and built in a helper process for a big unit;
  rw         asking glimber-rw for the names near a line;
  values     an item's value text, a reference's occurrence, the NAME = VALUE
             line, the tree and summary a Variables pane shows.
Those run without GDB and are tested with plain unittest. Above them, the GDB
layers:
  session    settings, output, the error guard, GDB's events, what outlives a
             re-source;
  inferior   the program being debugged: its frames in COBOL terms, the
             statement a frame is in, its memory, the PERFORM stack, the item a
             user names;
  commands   the glimber commands, one module a command;
  frontends  the frame filter and its locals, printers, $cob, the TUI window;
and extension, which puts them all into GDB. CONTRIBUTING.md has a table of
where each thing is done.
"""


class GlimberError(Exception):
    """A failure to show to the user as one line; the commands turn it into gdb.GdbError."""


def printable(text):
    """`text` with the undecodable bytes it keeps as surrogates (from a path or
    the environment) as \\xHH, since no GDB message can hold them."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")
