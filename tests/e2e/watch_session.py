# SPDX-License-Identifier: MIT
"""What the glimber-watch cases source into gdb (source @SOURCE@/watch_session.py):
commands run with what they print filtered down to what is the same on every
machine and run, and the breakpoints counted.

resume(COMMAND) runs a GDB command and prints its lines but those that differ
between machines and runs: the one line a probe says where hardware
watchpoints never fire (kept in `notices`), libthread_db's lines, process
numbers, addresses (ADDR); a GDB error is printed as "error: MESSAGE". The lines are kept in
`said` too: GDB writes "[Inferior N (process M) exited ...]" past any
to_string, so a case runs a command that ends the program outside its marked
lines and prints exited() inside them.
"""

import re

import gdb

import glimber_gdb.commands.watch as glimber_watch

NEVER_FIRE = "glimber-watch: hardware watchpoints never fire"
_VARYING = ("[Thread debugging using libthread_db", "Using host libthread_db library", "[New Thread",
            "[Thread ", "[Switching to thread")
notices = []
said = []


def resume(command="continue"):
    del said[:]
    try:
        out = gdb.execute(command, to_string=True)
    except gdb.error as error:
        said.append("error: %s" % error)
        out = ""
    for line in out.splitlines():
        if line.startswith(NEVER_FIRE):
            notices.append(line)
        elif line and not line.startswith(_VARYING):
            said.append(re.sub(r"0x[0-9a-f]+", "ADDR", re.sub(r"process \d+", "process N", line)))
    if said:
        print("\n".join(said))


def exited():
    """What the last resume() said, and the program's exit code (None while it runs)."""
    code = gdb.convenience_variable("_exitcode") if gdb.selected_inferior().pid == 0 else None
    return "said %r, exit code %s" % (said, code)


def reports():
    """The lines of the last resume() a watch said."""
    return [line for line in said if line.startswith("glimber-watch")]


def listed():
    """The numbers of the breakpoints info breakpoints lists."""
    return sorted(b.number for b in gdb.breakpoints() if b.number > 0)


def what(number):
    """What info breakpoints lists for breakpoint `number` (its last column), addresses as ADDR."""
    lines = gdb.execute("info breakpoints", to_string=True).splitlines()
    column = lines[0].index("What")
    for line in lines[1:]:
        if line.split(None, 1)[:1] == [str(number)]:
            return re.sub(r"0x[0-9a-f]+", "ADDR", line[column:])
    return None


def hidden():
    """How many internal breakpoints the extension's Python made (GDB's own have no Python object)."""
    return len([b for b in gdb.breakpoints() if b.number < 0])


def tidied():
    """hidden() after the safe moment a prompt would be."""
    glimber_watch.tidy()
    return hidden()


def line():
    """The source line of the selected frame."""
    return gdb.selected_frame().find_sal().line
