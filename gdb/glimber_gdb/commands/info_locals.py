# SPDX-License-Identifier: MIT
"""The COBOL records of a COBOL frame, shown by "info locals" before the C
locals GDB lists there (the generated C's, frame_stack and all).

GDB 13 lets a Python command take the name "info locals", but GDB's own is
then gone: no Python call reaches a built-in command, and an alias made of it
beforehand follows the replacement. A replacement would have to imitate GDB's
own in every other frame (its -q, -t and regular expressions, its styles).
What GDB does allow is a hook, a user-defined command run before the command
it is named after (define info hook-locals): it shows the COBOL items and
leaves GDB's own listing as it is everywhere. A hook is given none of the
command's words, and cannot stop it: an error in it would end the command
and whatever script ran it."""

import gdb

from glimber_gdb import GlimberError, printable
from glimber_gdb.inferior import frame_program, statement
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.session.guard import EXPECTED, internal_error
from glimber_gdb.session.output_options import configure, write_lines
from glimber_gdb.values import item_values
from glimber_gdb.values.data_tree import DataTree
from glimber_gdb.values.report import item_line
from glimber_gdb.source import item_labels

_NAME = "info locals"
# The hook's one line; it names this module, which sourcing glimber.py again loads anew.
_HOOK_BODY = "python from glimber_gdb.commands import info_locals; info_locals.before_info_locals()"


def record_lines(frame, sal):
    """The lines of the records (levels 01 and 77, index names) of the
    program the frame itself is in, as glimber-print shows each; [] for a
    frame in no COBOL program (libcob, C, cobc's main) or in none of its
    statements."""
    # The program's body, at a statement: its entry wrapper, and the body
    # before its first statement, have only C of their own.
    if not statement.on_cobol_line(frame, sal) and statement.statement_sal(frame) is None:
        return []
    try:
        where = statement.own_frame(frame, sal, _NAME)
    except frame_program.NotCobol:
        return []
    if where.frame != frame:
        return []
    try:
        program_map = statement.program_map(where)
    except GlimberError:
        return []
    reader = configure(Reader(frame, program_map))
    items = program_map.items
    return [item_line(item_labels.label(items[index]), item_values.shown_value(reader, items[index]))
            for index in DataTree(program_map).roots]


def before_info_locals():
    """Run by the hook: never raises, so that GDB's own listing follows."""
    try:
        try:
            frame = gdb.selected_frame()
        except gdb.error:
            return  # GDB says why there is nothing
        write_lines(record_lines(frame, frame.find_sal()))
    except EXPECTED as error:
        gdb.write(printable("%s\n" % error), gdb.STDERR)
    except KeyboardInterrupt:
        gdb.write("glimber: interrupted\n", gdb.STDERR)
    except Exception as error:  # noqa: BLE001 - GDB's own listing must follow whatever fails
        gdb.write(printable(internal_error("glimber", error) + "\n"), gdb.STDERR)


def register():
    """Defines the hook, unless one is there: a user's own is left alone, and
    ours is not defined again (GDB would ask whether to redefine it)."""
    try:
        shown = gdb.execute("show user info hook-locals", to_string=True)
    except gdb.error:
        shown = None
    if shown is not None:
        return
    gdb.execute("define info hook-locals\n%s\nend" % _HOOK_BODY, to_string=True)
