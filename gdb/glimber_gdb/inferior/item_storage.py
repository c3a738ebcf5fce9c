# SPDX-License-Identifier: MIT
"""The one occurrence of a data item a command names (any reference
glimber-print takes: NAME [OF Q]... [(SUBSCRIPTS)] [(START:[LENGTH])]), in
the selected frame's program, and the inferior bytes it occupies now."""

import collections
import os

from glimber_gdb import GlimberError
from glimber_gdb.inferior import frame_program
from glimber_gdb.source import references
from glimber_gdb.values import item_values, reference_values
from glimber_gdb.inferior.inferior_reader import Reader

# label: what a line names it, as glimber-print does (WS-T(WS-I) = WS-T(3));
# text: the occurrence alone (WS-T(3)).
Located = collections.namedtuple("Located", "frame reader item label text address size")


def locate(argument, usage):
    """The Located occurrence the reference `argument` names, read as
    glimber-print reads it (its data-name subscripts as they are now);
    GlimberError (`usage` for no reference; said by glimber, which the
    command's guard makes its own) when it names none, several, a table
    rather than one occurrence, or storage out of reach."""
    reference = references.parse(argument, usage)
    frame, sal = frame_program.selected()
    path, _ = frame_program.source_line(sal)
    try:
        program_map = frame_program.program_map(frame, path)
    except GlimberError:
        if frame_program.in_cobol(frame, sal) or frame_program.made_by_cobc(frame):
            raise
        raise GlimberError("glimber: the selected frame is in %s, not in a COBOL program"
                           % (frame.name() or os.path.basename(path))) from None
    reader = Reader(frame, program_map)
    found = reference_values.one_occurrence(reader, program_map, reference)
    return Located(frame, reader, found.item, found.label, found.text, found.address, found.size)


def shown(located):
    """The item's line value now."""
    item = located.item
    try:
        data = located.reader.read(located.address, located.size)
    except item_values.Unavailable as unavailable:
        return unavailable.args[0]
    return item_values.value_text(data, item, options=item_values.display_options(located.reader))
