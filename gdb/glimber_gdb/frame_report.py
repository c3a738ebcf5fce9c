# SPDX-License-Identifier: MIT
"""What glimber shows at a frame: the names glimber-rw finds near the COBOL
statement the frame is in, a line for each that is a data item of the frame's
program, and a line for each subscripted or reference-modified reference
there, with what it points at now."""

import os

from glimber_gdb import (GlimberError, defined_names, position, reference_values, references, replacing,
                         report, source_window, tool)
from glimber_gdb.inferior_reader import Reader
from glimber_gdb.output_options import configure

NO_NAMES = "glimber: no data names near this line"

# The folder of glimber.py, where an installed glimber-rw is looked for.
script_dir = None

# A line with program text is a line with content for the tool too, so the
# window read here holds at least the lines the tool looked at.
_WINDOW_SLACK = 0


def moved_source(command, path):
    return GlimberError(
        '%s: the source %s is not there; if it moved, tell GDB where it is with '
        '"directory FOLDER" or "set substitute-path FROM TO"' % (command, path))


def names_near(path, line, range_, command="glimber"):
    if not os.path.isfile(path):
        raise moved_source(command, path)
    return tool.names_near(tool.find_binary(script_dir), path, line, range_)


def frame_report(frame, sal, range_, previous=None, styled=True):
    """The lines glimber prints at the frame, the values they showed by key,
    and the message to end with (None when the data map was found); names in
    GDB's variable style where `styled` and the terminal shows styles."""
    where = position.locate(frame, sal)
    heading = [where.note] if where.note else []
    names = names_near(where.path, where.line, range_)
    if not names:
        return heading + [NO_NAMES], {}, None
    try:
        program_map = position.program_map(where)
    except GlimberError as error:
        return heading + [" ".join(names)], {}, str(error)
    texts = program_texts(where)
    renamed = replaced_names(texts, program_map)
    names = _real_names(names, program_map, where, texts, range_, renamed)
    reader = configure(Reader(where.frame, program_map), styled)
    lines, seen = report.names_report(reader, program_map, [n for n in names if n not in renamed], previous)
    extra = _renamed_lines(reader, program_map, [n for n in names if n in renamed], renamed, previous, seen)
    extra += _reference_lines(reader, program_map, where, texts, range_, set(names), previous, seen)
    if extra:
        at = len(lines) - 1 if lines and lines[-1].startswith("other names: ") else len(lines)
        lines[at:at] = extra
    return heading + lines, seen, None


def program_texts(where):
    """The program text of each line of the frame's source, or None."""
    try:
        stat = os.stat(where.path)
        lines = source_window.read_lines(where.path, (stat.st_size, stat.st_mtime_ns, stat.st_ino))
    except (OSError, ValueError):
        return None
    return source_window.program_text(lines, position.free_form(where))


def replaced_names(texts, program_map):
    """{name the source writes: the item's name} for the names REPLACE or COPY
    REPLACING turned into names of the program's items."""
    if texts is None:
        return {}
    return {old: new for old, new in replacing.aliases(texts).items()
            if not program_map.named(old) and program_map.named(new)}


def _renamed_lines(reader, program_map, names, renamed, previous, seen):
    out = []
    for name in names:
        for item in program_map.named(renamed[name]):
            reference = references.Reference(item.name, tuple(item.qualifiers[:1]) if len(
                program_map.named(item.name)) > 1 else (), (), None)
            try:
                label, value = reference_values.value_line_parts(reader, program_map, reference, "glimber")
            except GlimberError as error:
                label, value = references.written(reference), "<%s>" % str(error).split(": ", 1)[-1]
            label = "%s = %s" % (name, label)
            key = (program_map.program_id, label)
            seen[key] = value
            out.append(report.item_line(label, value, previous.get(key) if previous else None))
    return out


def _real_names(names, program_map, where, texts, range_, renamed=None):
    """The tool's names less those only in a fixed-form line's sequence or
    identification area, and less the words no program of the unit defines."""
    if texts is not None:
        window = [text for _, text in source_window.window(texts, where.line, range_, _WINDOW_SLACK)]
        names = defined_names.in_program_text(names, window)
    defined = position.defined_names(where)
    if defined is None:
        return names
    return [name for name in names
            if program_map.named(name) or name.upper() in defined or name in (renamed or {})]


def _reference_lines(reader, program_map, where, texts, range_, names, previous, seen):
    """The lines of the references with subscripts or positions in the source
    window whose item is among `names`."""
    if texts is None:
        return []
    found = []
    for _, text in source_window.window(texts, where.line, range_):
        for reference in references.in_text(text, lambda name: bool(program_map.named(name))):
            if reference.name in names and reference not in found:
                found.append(reference)
    out, labels = [], set()
    for reference in found:
        try:
            label, value = reference_values.value_line_parts(reader, program_map, reference, "glimber")
        except GlimberError as error:
            label, value = references.written(reference), "<%s>" % str(error).split(": ", 1)[-1]
        if label in labels:
            continue
        labels.add(label)
        key = (program_map.program_id, label)
        seen[key] = value
        out.append(report.item_line(label, value, previous.get(key) if previous else None))
    return out
