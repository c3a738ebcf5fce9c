# SPDX-License-Identifier: MIT
"""MI frame filters turned on for a front end that never sends
-enable-frame-filters, when the user asks for it (set glimber
mi-frame-filters on). Never unasked: with them, GDB 13's -stack-list-frames
gives no fullname (a front end then finds no source), and the COBOL names
they list as locals are no expressions the -var-create a front end sends for
each can take."""

import gdb

from glimber_gdb.session import carried, events, interpreter, settings

mi_enabled = False


def enable_mi_frame_filters(event=None):
    """Turns MI's frame filters on, once a session, where the setting is on
    and GDB runs as an MI front end starts it."""
    global mi_enabled
    if mi_enabled or not settings.mi_locals.value or not _mi_session():
        return
    try:
        gdb.execute('interpreter-exec mi "-enable-frame-filters"', to_string=True)
        mi_enabled = True
        events.disconnect("stop", enable_mi_frame_filters)
    except gdb.error:
        pass
    # Carried over: a module sourced again starts with no memory, and GDB
    # cannot turn the filters off ("set glimber mi-frame-filters off" says so).
    carried.keep("mi_enabled", mi_enabled)


def _mi_session():
    """Whether GDB was started as an MI front end starts it (-i=mi, --interpreter mi3...).
    In a console session the flag would only serve interpreter-exec mi, which
    GDB 13 crashes on once -enable-frame-filters ran through gdb.execute.
    Nothing saying so, the front end asks for them if it wants them."""
    return interpreter.started_as_mi(unknown=False)


def _on_setting(value):
    """On: at once, and at each stop until they are on (the setting may be
    made before MI is up); a stop costs nothing while it is off."""
    if value and not mi_enabled:
        events.connect("stop", enable_mi_frame_filters)
        enable_mi_frame_filters()
    elif not value:
        events.disconnect("stop", enable_mi_frame_filters)


def register():
    """Turning them on when the setting goes on; sourcing the extension again
    carries over whether they are on."""
    global mi_enabled
    mi_enabled = carried.previous("mi_enabled", getattr(gdb, "_glimber_mi_enabled", False))
    settings.on_mi_frame_filters.append(_on_setting)
