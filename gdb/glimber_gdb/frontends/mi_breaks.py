# SPDX-License-Identifier: MIT
"""-cobol-break-insert and -cobol-watch: glimber-break and glimber-watch run
as they are (one behaviour, whoever asks), their outcome given as MI records.
GDB sends its own =breakpoint-created records for what they make."""

import os
import re

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.commands import breaks
from glimber_gdb.generated import procedure_outline
from glimber_gdb.session import events
from glimber_gdb.frontends.mi_commands import CobolMICommand, make, number

BREAK_USAGE = "-cobol-break-insert NAME [OF|IN SECTION] [OF|IN PROGRAM]"
WATCH_USAGE = "-cobol-watch [--statements] REFERENCE"

# glimber-watch's line for a new watch: "glimber-watch N: LABEL (S bytes), HOW..."
_WATCH_LINE = re.compile(r"^glimber-watch (\d+): (.*) \((\d+) bytes?\), (.*)$", re.M)


def _made_by(command):
    """(what `command` printed, the breakpoints GDB made while it ran)."""
    made = []
    events.connect("breakpoint_created", made.append)
    try:
        printed = gdb.execute(command, to_string=True)
    finally:
        events.disconnect("breakpoint_created", made.append)
    return printed, made


def _labels_at(name, qualifiers):
    """{(base name of the file, line): (fullname, Label)} of what glimber-break breaks on."""
    found = {}
    for c_path, outline in breaks.all_outlines():
        for label in procedure_outline.matching_labels([outline], name, qualifiers):
            file, line = label.first
            beside = os.path.join(os.path.dirname(c_path), file)
            full = beside if not os.path.isabs(file) and os.path.isfile(beside) else file
            found.setdefault((os.path.basename(file), line), (full, label))
    return found


def _breakpoint_fields(breakpoint, labels):
    fields = {"number": number(breakpoint.number)}
    try:
        file, line = breakpoint.locations[0].source
    except (AttributeError, IndexError, RuntimeError, TypeError, gdb.error):
        return fields
    full, label = labels.get((os.path.basename(file), line), (file, None))
    if label is not None:
        fields["program"] = label.program
        if label.kind != "Program":
            fields["paragraph"] = label.name
            if label.kind == "Paragraph" and label.section:
                fields["section"] = label.section
    fields.update(file=os.path.basename(full), fullname=full, line=number(line))
    return fields


class CobolBreakInsertCommand(CobolMICommand):
    """-cobol-break-insert NAME [OF|IN SECTION] [OF|IN PROGRAM]: glimber-break."""

    def __init__(self):
        super().__init__("-cobol-break-insert")

    def run(self, argv):
        text = " ".join(argv).strip()
        if not text:
            raise self.usage(BREAK_USAGE)
        try:
            name, qualifiers = procedure_outline.parse_label_reference(text)
        except ValueError as error:
            raise GlimberError("%s: %s" % (self.mi_name, error)) from None
        printed, made = _made_by("glimber-break " + text)
        labels = _labels_at(name, qualifiers)
        result = {"bkpts": [_breakpoint_fields(b, labels) for b in made if b.is_valid() and b.number > 0]}
        said = [line for line in printed.splitlines() if line.startswith("glimber-break: ")]
        if said:
            result["message"] = said[0][len("glimber-break: "):]
        return result


class CobolWatchCommand(CobolMICommand):
    """-cobol-watch [--statements] REFERENCE: glimber-watch."""

    def __init__(self):
        super().__init__("-cobol-watch")

    def run(self, argv):
        statements = bool(argv) and argv[0] == "--statements"
        text = " ".join(argv[1:] if statements else argv).strip()
        if not text or text.startswith("-"):
            raise self.usage(WATCH_USAGE)
        printed, _ = _made_by("glimber-watch %s%s" % ("-statements " if statements else "", text))
        found = _WATCH_LINE.search(printed)
        if found is None:
            raise GlimberError("%s: glimber-watch said: %s" % (self.mi_name, printed.strip() or "nothing"))
        how = found.group(4)
        if how.startswith("hardware watchpoint, also"):
            how = "probing"
        elif how.startswith("hardware"):
            how = "hardware"
        else:
            how = "statements"
        return {"wpt": {"number": found.group(1), "name": found.group(2), "size": found.group(3), "how": how}}


COMMANDS = (CobolBreakInsertCommand, CobolWatchCommand)


def register():
    make(COMMANDS)
