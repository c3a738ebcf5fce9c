# SPDX-License-Identifier: MIT
"""$cob_item("NAME OF REC"): one COBOL item as a tree in any expression
(watch windows, -var-create, a DAP watch), a marker the frame filter's
printer shows."""

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.frontends import marker_printers
from glimber_gdb.source import references
from glimber_gdb.values import reference_values
from glimber_gdb.frontends.frame_filter import cobol_place
from glimber_gdb.session.guard import own_prefix

NAME = "$cob_item"
USAGE = '%s: usage: $cob_item("NAME [OF RECORD]... [(SUBSCRIPT[, ...])]")' % NAME


class CobItemFunction(gdb.Function):
    """The COBOL data item NAME of the selected frame's program, as a tree.
Usage: $cob_item("NAME [OF RECORD]... [(SUBSCRIPT[, ...])]")
The item is named as glimber-print names it (data-name subscripts read when
it is evaluated), without reference modification. Shows as the item's text,
with its items (a group) or occurrences (a table) as children: what a watch
window or -var-create expands."""

    def __init__(self):
        super().__init__("cob_item")

    def invoke(self, reference):
        try:
            text = reference.string()
        except gdb.error:
            raise gdb.GdbError("$cob_item: give the item as a string, e.g. $cob_item(\"WS-TOTAL\")") from None
        try:
            frame = gdb.selected_frame()
        except gdb.error:
            raise gdb.GdbError("$cob_item: The program is not being run.") from None
        try:
            reference = references.parse(text, USAGE)
            if reference.refmod is not None:
                raise GlimberError("$cob_item: %s: a reference modification is not supported here;"
                                   " $cob or glimber-print shows those bytes" % references.written(reference))
            place = cobol_place(frame)
            data = marker_printers.frame_data(frame, place[0]) if place else None
            if data is None:
                raise GlimberError("$cob_item: the selected frame is not in a COBOL program whose data is known")
            item = data.program_map.find_one(reference.name, reference.qualifiers)
            # Data-name subscripts read now, as glimber-print reads them.
            _, subscripts, _, _ = reference_values.resolved(data.reader, data.program_map, reference)
        except GlimberError as error:
            raise gdb.GdbError(own_prefix(NAME, str(error))) from None
        index = next(i for i, candidate in enumerate(data.program_map.items) if candidate is item)
        return marker_printers.marker(data, index, subscripts)
