# SPDX-License-Identifier: MIT
"""How a data item is written: glimber-print's usage, the subscript checks of
a reference (the reference itself is read by references), the label a line
gives it, and which occurrences of a table a line shows.

Nested tables are shown flat, the last subscript varying fastest:
WS-CELL(1..2, 1..3) = a, b, c, d, e, f.
"""

import itertools

from glimber_gdb import GlimberError

# Occurrences of a table shown on one line; the rest are counted.
MAX_OCCURRENCES = 10

PRINT_USAGE = "glimber-print: usage: glimber-print NAME [OF RECORD]... [(SUBSCRIPT[, ...])] [(START:[LENGTH])]"


def check_subscripts(item, subscripts):
    """GlimberError (said by glimber) unless `subscripts` fit the tables
    `item` is in (fewer are fine)."""
    tables = len(item.dimensions)
    if len(subscripts) > tables:
        takes = "no subscript" if not tables else "%d subscript%s" % (tables, "s" if tables > 1 else "")
        raise GlimberError("glimber: %s takes %s, not %d" % (item.name, takes, len(subscripts)))
    for subscript, (count, _) in zip(subscripts, item.dimensions):
        if not 1 <= subscript <= count:
            raise GlimberError("glimber: subscript %d of %s is out of range 1..%d" % (subscript, item.name, count))


def label(item, qualifiers=(), subscripts=()):
    """NAME, NAME(2, 1..3), NAME(1..3) OF RECORD: an item, or the part of its
    table that `subscripts` leave, as a line names it."""
    bounds = [str(s) for s in subscripts]
    bounds += ["1..%d" % count for count, _ in item.dimensions[len(subscripts):]]
    text = item.name
    if bounds:
        text += "(" + ", ".join(bounds) + ")"
    for qualifier in qualifiers:
        text += " OF " + qualifier
    return text


def occurrences(item, subscripts=()):
    """(offsets of the occurrences a line shows, how many the line stands for),
    `subscripts` (1-based, checked) fixing the outer tables."""
    offset = item.offset
    for subscript, (_, stride) in zip(subscripts, item.dimensions):
        offset += (subscript - 1) * stride
    free = item.dimensions[len(subscripts):]
    total = 1
    for count, _ in free:
        total *= count
    shown = itertools.islice(itertools.product(*(range(count) for count, _ in free)), MAX_OCCURRENCES)
    offsets = [offset + sum(i * stride for i, (_, stride) in zip(index, free)) for index in shown]
    return offsets, total
