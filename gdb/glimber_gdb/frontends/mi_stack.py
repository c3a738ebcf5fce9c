# SPDX-License-Identifier: MIT
"""-cobol-frames: the frames of a thread in COBOL terms (program, paragraph,
section, COBOL file and line) with the PERFORMs that led to each, as the
frame filter shows them to the CLI's bt, for front ends that ask for them
by name rather than through frame filters."""

import os

import gdb

from glimber_gdb.generated import outlines
from glimber_gdb.inferior import perform_stack, source_path
from glimber_gdb.frontends.frame_filter import cobol_place
from glimber_gdb.frontends.mi_commands import CobolMICommand, make, number

USAGE = "-cobol-frames [--all-frames]"


def _section_of(c_path, program, paragraph, path, line):
    """The section the paragraph `paragraph` of `program` holding `line` of
    `path` is in, or None: of the paragraphs of that name, the last one
    whose header is at or before the line in that file."""
    unit = outlines.outline_of(c_path)
    if unit is None:
        return None
    found = None
    for outline in unit.programs:
        if outline.name.upper() != program.upper():
            continue
        for label in outline.labels:
            if label.kind != "Paragraph" or label.name != paragraph:
                continue
            if found is None or (os.path.basename(label.file) == os.path.basename(path) and label.line <= line):
                found = label
    return found.section if found is not None else None


def place_fields(c_path, place):
    """The fields of a COBOL place (path, line, "PROGRAM-ID PARAGRAPH", ...)."""
    path, line, title = place[:3]
    program, _, paragraph = title.partition(" ")
    fields = {"program": program}
    if paragraph:
        fields["paragraph"] = paragraph
        section = _section_of(c_path, program, paragraph, path, line)
        if section:
            fields["section"] = section
    fields.update(file=os.path.basename(path), fullname=path, line=number(line))
    return fields


def _address(pc):
    return "0x%016x" % pc


def _cobol_frame(frame, place):
    function = frame.function()
    c_path = source_path.fullname(function.symtab)
    fields = {"level": number(frame.level()), "kind": "cobol"}
    fields.update(place_fields(c_path, place))
    fields.update(func=frame.name() or "??", addr=_address(frame.pc()))
    performs = []
    for entry in perform_stack.perform_places(frame):
        perform = place_fields(c_path, entry)
        perform["addr"] = _address(entry[3])
        performs.append(perform)
    fields["performs"] = performs
    return fields


def _other_frame(frame):
    fields = {"level": number(frame.level()), "kind": "other", "func": frame.name() or "??"}
    sal = frame.find_sal()
    if sal.symtab is not None and sal.line > 0:
        fields.update(file=source_path.filename(sal.symtab), fullname=source_path.fullname(sal.symtab),
                      line=number(sal.line))
    fields["addr"] = _address(frame.pc())
    return fields


class CobolFramesCommand(CobolMICommand):
    """-cobol-frames [--all-frames]: the thread's COBOL frames, innermost first."""

    def __init__(self):
        super().__init__("-cobol-frames")

    def run(self, argv):
        if argv not in ([], ["--all-frames"]):
            raise self.usage(USAGE)
        every = bool(argv)
        try:
            frame = gdb.newest_frame()
        except gdb.error:
            raise gdb.GdbError("no stack") from None
        frames = []
        while frame is not None:
            try:
                place = cobol_place(frame)
            except (gdb.error, RuntimeError):
                place = None
            if place:
                frames.append(_cobol_frame(frame, place))
            elif every:
                frames.append(_other_frame(frame))
            try:
                frame = frame.older()
            except gdb.error:
                break   # a stack GDB cannot unwind further: what it had
        return {"frames": frames}


COMMANDS = (CobolFramesCommand,)


def register():
    make(COMMANDS)
