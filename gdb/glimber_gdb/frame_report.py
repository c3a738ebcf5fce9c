# SPDX-License-Identifier: MIT
"""What glimber shows at a frame: the names glimber-rw finds near its COBOL
line, and a line for each that is a data item of the frame's program."""

from glimber_gdb import GlimberError, frames, report, tool
from glimber_gdb.inferior_reader import Reader

NO_NAMES = "glimber: no data names near this line"

# The folder of glimber.py, where an installed glimber-rw is looked for.
script_dir = None


def names_near(path, line, range_):
    return tool.names_near(tool.find_binary(script_dir), path, line, range_)


def frame_report(frame, sal, range_, previous=None):
    """The lines glimber prints at the frame, the values they showed by key,
    and the message to end with (None when the data map was found)."""
    path, line = frames.cobol_line(frame, sal)
    names = names_near(path, line, range_)
    if not names:
        return [NO_NAMES], {}, None
    try:
        program_map = frames.program_map(frame, path)
    except GlimberError as error:
        return [" ".join(names)], {}, str(error)
    lines, seen = report.names_report(Reader(frame), program_map, names, previous)
    return lines, seen, None
