# SPDX-License-Identifier: MIT
"""The locals a COBOL frame gives before the generated C's own: the items
near the line, then every record as a tree.

A locals entry shows its text alone: GDB prints every child of a value it
lists (MI's -stack-list-variables, bt full), which for a large program would
decode every item at every stop; its tree is one $cob_item away."""

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.frontends import marker_printers
from glimber_gdb.rw import source_names
from glimber_gdb.session import settings
from glimber_gdb.source import item_labels
from glimber_gdb.values.report import named_items

# GDB prints each value it lists at every stop (MI's --simple-values too), at
# some 15 microseconds each, and each record's text is read and made for it:
# a large program's records are listed in groups, whose value (a struct)
# MI's --simple-values leaves out; a front end expands a group to its
# records when asked.
RECORDS_LISTED = 64
RECORDS_A_GROUP = 100


class _Local:
    """A locals entry with no symbol: the name and the marker value."""

    def __init__(self, name, value):
        self._name = name
        self._value = value

    def symbol(self):
        return self._name

    def value(self):
        return self._value


def cobol_locals(frame, path, line):
    """The entries of the COBOL frame on `line` of the source `path`: its
    items near the line, then its records; none when its program's map is
    not found."""
    data = marker_printers.frame_data(frame, path)
    if data is None:
        return []
    entries = []
    try:
        names = source_names.names_near(path, line, settings.range_.value)
    except GlimberError:
        names = []
    items, _ = named_items(data.program_map, names)
    indexes = data.program.indexes
    for item, qualifiers in items:
        entries.append(_Local(item_labels.label(item, qualifiers),
                              marker_printers.marker(data, indexes[id(item)], text_only=True)))
    return entries + _records_of(data, frame)


def _records_of(data, frame):
    """The entries of every record, made once for a program at a frame level;
    each stop gives them the frame's data anew."""
    try:
        level = frame.level()
    except (AttributeError, gdb.error):
        level = -1
    return marker_printers.record_entries(data, level, lambda holder: _record_entries(data, holder))


def _record_entries(data, holder):
    records = [_Local(label, marker_printers.record_marker(holder, index))
               for label, index in zip(data.program.root_labels, data.tree.roots)]
    if len(records) <= RECORDS_LISTED:
        return records
    return [_Local(*marker_printers.record_group(records[start:start + RECORDS_A_GROUP]))
            for start in range(0, len(records), RECORDS_A_GROUP)]
