# SPDX-License-Identifier: MIT
"""The lines the glimber commands print: one per data item, and the names
that are no data item."""

from glimber_gdb.source import item_labels
from glimber_gdb.values import item_values


# (start, end): the terminal escapes around a label, as GDB styles variable
# names; None for plain text. The GDB side sets it for each command and stop.
label_style = None


def item_line(label, value, old=None):
    """NAME = VALUE, with `  (was OLD)` when the value changed since it was OLD."""
    if label_style is not None:
        label = label_style[0] + label + label_style[1]
    text = "%s = %s" % (label, value)
    if old is not None and old != value:
        text += "  (was %s)" % old
    return text


def named_items(program_map, names):
    """([(item, the qualifiers its line gives it)] for the names that are
    data items, [other names])."""
    found, others = [], []
    for name in names:
        items = program_map.named(name)
        if not items:
            others.append(name)
            continue
        for item in items:
            found.append((item, program_map.qualifiers_shown(item) if len(items) > 1 else ()))
    return found, others


def shown_items(reader, program_map, names):
    """([(label, value)] for the names that are data items, [other names])."""
    found, others = named_items(program_map, names)
    shown = []
    for item, qualifiers in found:
        current = item_values.with_current_counts(reader, item, program_map)
        shown.append((item_labels.label(current, qualifiers),
                      item_values.shown_value(reader, current, (), program_map.options)))
    return shown, others


def names_report(reader, program_map, names, previous=None):
    """(the lines glimber prints for `names`, the values shown by key), a key
    being (PROGRAM-ID, label); `previous` holds the values an earlier stop
    showed, for the (was OLD) marks."""
    shown, others = shown_items(reader, program_map, names)
    lines, seen = [], {}
    for label, value in shown:
        key = (program_map.program_id, label)
        seen[key] = value
        lines.append(item_line(label, value, previous.get(key) if previous else None))
    if others:
        lines.append("other names: " + " ".join(others))
    return lines, seen
