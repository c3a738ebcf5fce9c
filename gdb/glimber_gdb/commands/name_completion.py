# SPDX-License-Identifier: MIT
"""Completion of the data names a command takes (glimber-print, glimber-set,
glimber-watch): those of the selected frame's program."""

import re

from glimber_gdb.inferior import frame_program


def data_name_completions(text, word):
    """The data names of the selected frame's program that start with the name
    being typed, in any case, written in the case the user started it in.

    GDB breaks words at hyphens, so the name is the end of `text` and each
    completion is given from where `word` starts in it."""
    typed = re.split(r"[\s(),]", text)[-1]
    word = word or ""
    if not typed.endswith(word):
        return []
    frame, sal = frame_program.selected()
    if sal.symtab is None:
        return []
    path, _ = frame_program.source_line(sal)
    program_map = frame_program.program_map(frame, path)
    wanted = typed.upper()
    lower = typed != wanted and typed == typed.lower()
    found = sorted(name for name in program_map.names() if name.startswith(wanted))
    cut = len(typed) - len(word)
    return [(name.lower() if lower else name)[cut:] for name in found]
