# SPDX-License-Identifier: MIT
"""Sourced by the frames cases: `compare-bt [OPTION]... [full]` runs GDB's
backtrace with glimber's frame filter and again with -no-filters, and prints
one line a frame: "#N as GDB prints it" where both print the frame alike
(for a frame in libcob or in the program itself, what they both print
follows, its address and folders left out: the C library's frames depend on
what debug information this machine has), "#N glimber: ..." with the
filtered frame line where they differ. GDB's own printing is the oracle."""

import re

import gdb

_FRAME = re.compile(r"#(\d+) ")
_PC = re.compile(r"^(#\d+ +)0x[0-9a-f]+ in ")
_ADDRESS = re.compile(r"0x[0-9a-f]+")
_FOLDERS = re.compile(r" (at|from) /.*/")
_SHOWN = ("libcob", "No locals.", "No symbol table info available.")


def frames(text):
    """{level: the frame's lines (its line, then its locals)} of a backtrace."""
    found, level = {}, None
    for line in text.splitlines():
        start = _FRAME.match(line)
        if start:
            level = int(start.group(1))
            found[level] = [line]
        elif level is not None:
            found[level].append(line)
    return found


def _shown(level):
    frame = gdb.newest_frame()
    for _ in range(level):
        frame = frame.older()
    library = gdb.solib_name(frame.pc())
    return library is None or "libcob" in library


def _plain(line):
    return _FOLDERS.sub(r" \1 .../", _ADDRESS.sub("ADDR", _PC.sub(r"\1", line)))


class CompareBacktrace(gdb.Command):
    """compare-bt [OPTION]... [full]: bt against bt -no-filters, frame by frame."""

    def __init__(self):
        super().__init__("compare-bt", gdb.COMMAND_STACK)

    def invoke(self, argument, from_tty):
        filtered = frames(gdb.execute("backtrace " + argument, to_string=True))
        native = frames(gdb.execute("backtrace -no-filters " + argument, to_string=True))
        for level in sorted(native):
            mine = filtered.get(level)
            if mine == native[level]:
                print("#%d as GDB prints it" % level)
                if _shown(level):
                    for line in native[level]:
                        if any(word in line for word in _SHOWN):
                            print("  " + _plain(line))
            else:
                print("#%d glimber: %s" % (level, _plain(mine[0]) if mine else "(no such frame)"))
        for level in sorted(set(filtered) - set(native)):
            print("#%d glimber only: %s" % (level, _plain(filtered[level][0])))


CompareBacktrace()
