# SPDX-License-Identifier: MIT
"""What the extension keeps when it is sourced again (an upgrade, a second
install's copy): the modules are loaded afresh and start with no memory, so
what must outlive them is kept in one place GDB keeps, the gdb module, under
one name."""

import gdb

_PLACE = "_glimber_carried"

# What versions before this one left on the gdb module, each under a name of
# its own: event handlers as (registry, handler) pairs or lone handlers.
_OLDER_HANDLERS = ("_glimber_frame_handlers", "_glimber_memory_handlers", "_glimber_watch_handlers")
_OLDER_LONE = {"_glimber_build_ahead_": ("breakpoint_created", "breakpoint_modified", "new_objfile",
                                         "clear_objfiles", "before_prompt", "stop", "gdb_exiting"),
               "_glimber_stop_resident_": ("exited", "clear_objfiles", "gdb_exiting")}


def previous(key, default=None):
    """What an earlier load kept under `key`, or `default`."""
    return getattr(gdb, _PLACE, {}).get(key, default)


def keep(key, value):
    """Keeps `value` under `key` for the next load."""
    kept = getattr(gdb, _PLACE, None)
    if kept is None:
        kept = {}
        setattr(gdb, _PLACE, kept)
    kept[key] = value


def older_handlers():
    """(registry, handler) of every event handler a version before this one
    left connected, taken off the gdb module (each is to be disconnected)."""
    found = []
    for name in _OLDER_HANDLERS:
        found.extend(getattr(gdb, name, ()) or ())
        if hasattr(gdb, name):
            delattr(gdb, name)
    for prefix, registries in _OLDER_LONE.items():
        for registry in registries:
            handler = getattr(gdb, prefix + registry, None)
            events = getattr(gdb.events, registry, None)
            if handler is not None and events is not None:
                found.append((events, handler))
            if hasattr(gdb, prefix + registry):
                delattr(gdb, prefix + registry)
    return found
