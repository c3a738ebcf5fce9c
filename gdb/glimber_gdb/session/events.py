# SPDX-License-Identifier: MIT
"""GDB's events as the extension's features see them. Each feature connects
its handlers here; this module is connected to each of GDB's event
registries once, and calls the handlers in the order they were connected.
Sourcing the extension again hands the registries over to the new modules
(take_over), leaving nothing of the old ones connected, whatever version
they were."""

import gdb

from glimber_gdb.session import carried, guard

# The program resumed, or its memory or its frames may differ: what was read
# of it no longer holds.
RESUMED = ("cont", "memory_changed", "exited")

# event name -> the handlers connected to it, in order
_handlers = {}
# event name -> the function connected to gdb.events.<name> for them
_relays = {}


def connect(name, handler):
    """Calls `handler` at each event `name` (a gdb.events registry); whether
    this GDB has that event."""
    registry = getattr(gdb.events, name, None)
    if registry is None:
        return False
    handlers = _handlers.setdefault(name, [])
    if handler not in handlers:
        handlers.append(handler)
    if name not in _relays:
        relay = _relay(name)
        registry.connect(relay)
        _relays[name] = relay
    return True


def disconnect(name, handler):
    """Calls `handler` at the event `name` no more."""
    handlers = _handlers.get(name, [])
    if handler in handlers:
        handlers.remove(handler)


def _relay(name):
    def relay(*arguments):
        for handler in list(_handlers.get(name, ())):
            # One feature's failure must not keep the others from their
            # event, nor reach the user as a traceback.
            try:
                handler(*arguments)
            except Exception as error:
                gdb.write(guard.internal_error("glimber", error) + "\n", gdb.STDERR)
    return relay


def take_over():
    """Disconnects what an earlier load of the extension connected, and
    keeps this load's relays for the next one to disconnect."""
    for registry, relay in carried.older_handlers():
        _disconnect(registry, relay)
    for name, relay in carried.previous("events", {}).items():
        registry = getattr(gdb.events, name, None)
        if registry is not None and relay is not _relays.get(name):
            _disconnect(registry, relay)
    carried.keep("events", _relays)


def _disconnect(registry, handler):
    try:
        registry.disconnect(handler)
    except Exception:
        pass    # not connected: nothing to undo
