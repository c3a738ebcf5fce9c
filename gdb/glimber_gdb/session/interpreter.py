# SPDX-License-Identifier: MIT
"""Whether GDB was started as an MI front end starts it (-i=mi3,
--interpreter mi...): GDB tells no Python code its interpreter, so it is read
from GDB's own command line."""


def started_as_mi(unknown=False):
    """Whether GDB's command line asks for an MI interpreter; `unknown` when
    the command line cannot be read."""
    try:
        with open("/proc/self/cmdline", "rb") as cmdline:
            argv = cmdline.read().split(b"\0")
    except OSError:
        return unknown
    for at, arg in enumerate(argv):
        if arg == b"--args":
            break
        name, equals, value = arg.partition(b"=")
        if name.lstrip(b"-") in (b"i", b"interpreter"):
            if not equals:
                value = argv[at + 1] if at + 1 < len(argv) else b""
            return value.startswith(b"mi")
    return False
