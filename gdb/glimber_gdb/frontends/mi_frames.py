# SPDX-License-Identifier: MIT
"""Frame filters turned on for MI front ends that never send
-enable-frame-filters (VS Code's C/C++ extension, Eclipse), so that they get
the COBOL locals and frame names too."""

import gdb

from glimber_gdb.session import carried, events, settings

mi_enabled = False


def enable_mi_frame_filters(event=None):
    """Turns MI's frame filters on, once a session, where "set glimber
    mi-locals" is on and GDB runs as an MI front end starts it."""
    global mi_enabled
    if mi_enabled or not settings.mi_locals.value or not _mi_session():
        return
    try:
        gdb.execute('interpreter-exec mi "-enable-frame-filters"', to_string=True)
        mi_enabled = True
    except gdb.error:
        pass


def _mi_session():
    """Whether GDB was started as an MI front end starts it (-i=mi, --interpreter mi3...).
    In a console session the flag would only serve interpreter-exec mi, which
    GDB 13 crashes on once -enable-frame-filters ran through gdb.execute."""
    try:
        with open("/proc/self/cmdline", "rb") as cmdline:
            argv = cmdline.read().split(b"\0")
    except OSError:
        return True     # nothing says otherwise: the front ends need it
    for at, arg in enumerate(argv):
        if arg == b"--args":
            break
        name, equals, value = arg.partition(b"=")
        if name.lstrip(b"-") in (b"i", b"interpreter"):
            if not equals:
                value = argv[at + 1] if at + 1 < len(argv) else b""
            return value.startswith(b"mi")
    return False


def _on_stop(event):
    enable_mi_frame_filters()
    # Carried over: a module sourced again starts with no memory, and GDB
    # cannot turn the filters off ("set glimber mi-locals off" says so).
    carried.keep("mi_enabled", mi_enabled)


def register():
    """Turning them on at each stop until they are; sourcing the extension
    again carries over whether they are on."""
    global mi_enabled
    mi_enabled = carried.previous("mi_enabled", getattr(gdb, "_glimber_mi_enabled", False))
    events.connect("stop", _on_stop)
