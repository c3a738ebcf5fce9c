# SPDX-License-Identifier: MIT
"""A value's one-line summary, as a front end's Variables pane shows it: the
text glimber shows, cut after its first CAP_BYTES bytes for a long text item
or record, with its full length said. A pane shows one line anyway, and a
record of megabytes must not be read and decoded at every stop for it."""

from glimber_gdb.libcob import field_attr
from glimber_gdb.values import item_values

CAP_BYTES = 256     # even: a national item's characters are two bytes


def is_bounded(item):
    """Whether a summary of `item` shows less than its whole text."""
    return item.size > CAP_BYTES and item.condition is None and not field_attr.is_numeric_attr(item.attr)


def summary(data, item, options=None):
    """The summary of one occurrence of `item` under the program's
    DisplayOptions; `data` is its storage, or its first CAP_BYTES bytes at
    least when is_bounded(item). A cut text ends as glimber's do when
    `set glimber max-chars` cuts them."""
    if not is_bounded(item):
        return item_values.value_text(data, item, options=options)
    return item_values.value_text(data[:CAP_BYTES], item, item.size, options=options)
