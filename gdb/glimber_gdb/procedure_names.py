# SPDX-License-Identifier: MIT
"""Which program and paragraph a COBOL line is in, from the comments cobc -g
writes before each statement of the generated C:
    /* Line: 59        : Paragraph MAIN-PARA               : values_main.cbl */
    /* Line: 62        : MOVE               : values_main.cbl */
The C keeps the statements in source order within each program, so the
paragraph a statement is in is the last one named before it."""

import bisect
import re

_PROGRAM = re.compile(r"^/\* PROGRAM-ID '(.*)' \*/$")
_LINE = re.compile(r"^\s*/\* Line: ([0-9]+)\s*: (Paragraph|Section|Entry)?\s*(.*?)\s*: (.*?) \*/$")


def procedure_index(c_text):
    """({(source file name as written, line): (PROGRAM-ID, paragraph or section
    or None)}, [(C line, source file name, line)] in C order) of every
    statement line of the generated C `c_text`."""
    index, statements = {}, []
    program, section, paragraph = None, None, None
    for c_line, line in enumerate(c_text.splitlines(), 1):
        if line.startswith("/* PROGRAM-ID"):
            found = _PROGRAM.match(line)
            if found:
                program, section, paragraph = found.group(1), None, None
            continue
        if "/* Line:" not in line:
            continue
        found = _LINE.match(line)
        if not found or program is None:
            continue
        number, kind, name, source = int(found.group(1)), found.group(2), found.group(3), found.group(4)
        if kind == "Section":
            section, paragraph = name.upper(), None
        elif kind == "Paragraph":
            # cobc names its own error handler as a paragraph; no user line is in it.
            paragraph = None if number == 0 else name.upper()
        elif kind == "Entry":
            section, paragraph = None, None
        index.setdefault((source, number), (program, paragraph or section))
        if number:
            statements.append((c_line, source, number))
    return index, statements


def statement_before(statements, c_line, first_c_line):
    """(source, line) of the COBOL statement whose code holds `c_line` of the
    C (the last one started at or before it, at or after `first_c_line`,
    where its function starts), None when there is none."""
    at = bisect.bisect_right(statements, (c_line, "\uffff")) - 1
    if at < 0 or statements[at][0] < first_c_line:
        return None
    return statements[at][1:]


def frame_title(index, source, line):
    """"PROGRAM-ID PARAGRAPH" (or the PROGRAM-ID alone, before any paragraph)
    for a line of `source`, None when the C has no statement there."""
    found = index.get((source, line))
    if found is None:
        return None
    program, paragraph = found
    return "%s %s" % (program, paragraph) if paragraph else program
