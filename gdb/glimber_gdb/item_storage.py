# SPDX-License-Identifier: MIT
"""The one occurrence of a data item a command names (NAME [OF Q]... [(SUBS)]),
in the selected frame's program, and the inferior bytes it occupies."""

import collections
import os

import gdb

from glimber_gdb import GlimberError, frames, item_names, item_values
from glimber_gdb.inferior_reader import Reader

Located = collections.namedtuple("Located", "frame reader item label address size")


def _as(command, error):
    """`error`'s message said by `command` rather than by glimber-print."""
    text = str(error)
    for prefix in ("glimber-print:", "glimber:"):
        if text.startswith(prefix):
            return GlimberError(command + ":" + text[len(prefix):])
    return GlimberError(text)


def locate(reference, command):
    """The Located item `reference` names; GlimberError (said by `command`)
    when it names none, several, or a table rather than one occurrence."""
    try:
        name, qualifiers, subscripts = item_names.parse_reference(reference)
    except GlimberError as error:
        raise _as(command, error) from None
    frame, sal = frames.selected()
    try:
        path, _ = frames.source_line(sal)
    except gdb.GdbError as error:
        raise _as(command, error) from None
    try:
        program_map = frames.program_map(frame, path)
    except GlimberError as error:
        if frames.in_cobol(frame, sal) or frames.made_by_cobc(frame):
            raise _as(command, error) from None
        raise GlimberError("%s: the selected frame is in %s, not in a COBOL program"
                           % (command, frame.name() or os.path.basename(path))) from None
    try:
        item = program_map.find_one(name, qualifiers, command)
        item_names.check_subscripts(item, subscripts)
    except GlimberError as error:
        raise _as(command, error) from None
    if len(subscripts) < len(item.dimensions):
        raise GlimberError("%s: %s is a table; name one occurrence, as in %s"
                           % (command, item.name, item_names.label(item, qualifiers, (1,) * len(item.dimensions))))
    reader = Reader(frame, program_map)
    current = item_values.with_current_counts(reader, item)
    label = item_names.label(current, qualifiers, subscripts)
    if current.size is None:
        raise GlimberError("%s: %s is %s" % (command, label, item_values.UNREADABLE.strip("<>")))
    try:
        base = reader.base(current.storage)
    except item_values.Unavailable as unavailable:
        raise GlimberError("%s: %s is %s" % (command, label, unavailable.args[0].strip("<>"))) from None
    offsets, _ = item_names.occurrences(current, subscripts)
    return Located(frame, reader, current, label, base + offsets[0], current.size)


def shown(located):
    """The item's line value now."""
    item = located.item
    try:
        data = located.reader.read(located.address, located.size)
    except item_values.Unavailable as unavailable:
        return unavailable.args[0]
    return item_values.value_text(data, item, options=item_values.display_options(located.reader))
