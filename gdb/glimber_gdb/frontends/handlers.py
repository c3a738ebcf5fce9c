# SPDX-License-Identifier: MIT
"""Event handlers connected once however often the extension is sourced: a
module loaded afresh knows nothing of the handlers its earlier copy connected,
so they are kept on gdb, by name, to be disconnected first."""

import gdb

# The program resumed, or its memory or its frames may differ: what was read
# of it no longer holds.
RESUMED = ("cont", "memory_changed", "exited")


def connect(name, handlers):
    """Connects the (event registry, handler) pairs, after disconnecting those connected under `name` before."""
    for event, handler in getattr(gdb, name, ()):
        event.disconnect(handler)
    for event, handler in handlers:
        event.connect(handler)
    setattr(gdb, name, handlers)


def resumed(handler):
    """(event registry, `handler`) for each event after which what was read of the program no longer holds."""
    return [(getattr(gdb.events, event), handler) for event in RESUMED]
