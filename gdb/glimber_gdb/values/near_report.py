# SPDX-License-Identifier: MIT
"""What glimber prints for the names near a statement: a line for each name
the tool found there that is a data item of the frame's program, a line for
each subscripted or reference-modified reference there with what it points
at now, and the other names the program defines on one line.

The source window is the program text of the lines the tool looked at (the
statement's and `range_` lines with content on each side): a line with
program text is a line with content for the tool too, so that window holds at
least the lines the tool read."""

from glimber_gdb import GlimberError
from glimber_gdb.source import references, replacing, unit_names
from glimber_gdb.values import reference_values, report


def near_lines(reader, program_map, names, window, defined, renamed, previous=None):
    """(the lines, the values they showed by key) for the tool's `names`, as
    report.names_report gives them. `window`: the texts of the source window,
    None when the source cannot be read; `defined`: the names the unit defines,
    None when they are not known; `renamed`: written_names.replaced_names of
    the source; `previous`: the values an earlier stop showed, by key."""
    names = _real_names(names, program_map, window, defined, renamed)
    window = window or ()
    names += _written_near(window, renamed, names)
    lines, seen = report.names_report(reader, program_map, [n for n in names if n not in renamed], previous)
    extra = _renamed_lines(reader, program_map, [n for n in names if n in renamed], renamed, previous, seen)
    extra += _reference_lines(reader, program_map, window,
                              set(names) | {n for new in renamed.values() for n in new}, previous, seen, renamed)
    if extra:
        at = len(lines) - 1 if lines and lines[-1].startswith("other names: ") else len(lines)
        lines[at:at] = extra
    return lines, seen


def _real_names(names, program_map, window, defined, renamed):
    """The tool's names less those only in a fixed-form line's sequence or
    identification area, and less the words no program of the unit defines."""
    if window is not None:
        names = unit_names.in_program_text(names, window)
    if defined is None:
        return names
    return [name for name in names if program_map.named(name) or name.upper() in defined or name in renamed]


def _written_near(window, renamed, names):
    """The renamed names the source window writes that the tool did not give
    (it splits :TAG: words), in the order they are written."""
    out = []
    for text in window:
        for word in replacing.words(text):
            if word in renamed and word not in names and word not in out:
                out.append(word)
    return out


def _parts(reader, program_map, reference):
    """(label, value) of the line of a reference; one glimber cannot resolve shows why as its value."""
    try:
        return reference_values.value_line_parts(reader, program_map, reference)
    except GlimberError as error:
        # Said within the line: the value is the error, not who says it.
        return references.written(reference), "<%s>" % str(error).split(": ", 1)[-1]


def _shown(program_map, label, value, previous, seen):
    """The line LABEL = VALUE, its value kept in `seen`."""
    key = (program_map.program_id, label)
    seen[key] = value
    return report.item_line(label, value, previous.get(key) if previous else None)


def _renamed_lines(reader, program_map, names, renamed, previous, seen):
    out = []
    for name in names:
        for item in [item for new in renamed[name] for item in program_map.named(new)]:
            reference = references.Reference(item.name, tuple(item.qualifiers[:1]) if len(
                program_map.named(item.name)) > 1 else (), (), None)
            label, value = _parts(reader, program_map, reference)
            out.append(_shown(program_map, "%s = %s" % (name, label), value, previous, seen))
    return out


def _reference_lines(reader, program_map, window, names, previous, seen, renamed):
    """The lines of the references with subscripts or positions in the source
    window whose item is among `names` (written names `renamed` maps are
    read as the items they became)."""
    found = []
    for text in window:
        if renamed:
            text = replacing.rewritten(text, renamed)
        for reference in references.in_text(text, lambda name: bool(program_map.named(name))):
            if reference.name in names and reference not in found:
                found.append(reference)
    out, labels = [], set()
    for reference in found:
        label, value = _parts(reader, program_map, reference)
        if label in labels:
            continue
        labels.add(label)
        out.append(_shown(program_map, label, value, previous, seen))
    return out
