# SPDX-License-Identifier: MIT
"""What glimber shows at a frame: the names glimber-rw finds near the COBOL
statement the frame is in, a line for each that is a data item of the frame's
program, and a line for each subscripted or reference-modified reference
there, with what it points at now."""

import os

from glimber_gdb import GlimberError
from glimber_gdb.inferior import source_path, statement
from glimber_gdb.rw import tool
from glimber_gdb.source import references, replacing, source_index, source_window, unit_names, unit_sources
from glimber_gdb.system import file_stamp
from glimber_gdb.values import reference_values, report
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.session.output_options import configure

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
    where = statement.locate(frame, sal)
    heading = [where.note] if where.note else []
    names = names_near(where.path, where.line, range_)
    if not names:
        return heading + [NO_NAMES], {}, None
    try:
        program_map = statement.program_map(where)
    except GlimberError as error:
        return heading + [" ".join(names)], {}, str(error)
    texts = program_texts(where)
    renamed = replaced_names(texts, program_map, where)
    names = _real_names(names, program_map, where, texts, range_, renamed)
    names += _written_near(texts, where, range_, renamed, names)
    reader = configure(Reader(where.frame, program_map), styled)
    lines, seen = report.names_report(reader, program_map, [n for n in names if n not in renamed], previous)
    extra = _renamed_lines(reader, program_map, [n for n in names if n in renamed], renamed, previous, seen)
    extra += _reference_lines(reader, program_map, where, texts, range_,
                              set(names) | {n for new in renamed.values() for n in new}, previous, seen, renamed)
    if extra:
        at = len(lines) - 1 if lines and lines[-1].startswith("other names: ") else len(lines)
        lines[at:at] = extra
    return heading + lines, seen, None


def program_texts(where):
    """The program text of each line of the frame's source, or None."""
    return _program_text(where.path, statement.free_form(where))


# (path, free form) -> (the file's stamp, its program text): a whole file's,
# worked out once while it stays the same, not again at every stop.
_texts = {}


def _program_text(path, free):
    """The program text of the file at `path` cut in form `free` from its
    first line, read through its index (kept on disk for the next session),
    or None."""
    try:
        stamp = file_stamp.of(path)
    except (OSError, ValueError):
        return None
    kept = _texts.get((path, free))
    if kept is not None and kept[0] == stamp:
        return kept[1]
    try:
        index = source_index.kept_or_made(path, stamp, free)
    except (OSError, ValueError):
        return None
    texts = source_window.FileText(path, stamp, free, index)
    if len(_texts) > 16:
        _texts.clear()
    _texts[(path, free)] = (stamp, texts)
    return texts


# (id of the texts, id of the map, path) -> (the texts, the map, the unit's
# texts, what replaced_names found): it reads every word of the file.
_renamed = {}


def replaced_names(texts, program_map, where=None):
    """{name the source writes: the item names it became (a tuple)} for the
    names REPLACE or COPY REPLACING turned into names of the program's items;
    in a copybook (the Position `where`), with the REPLACING of the COPY
    statements naming it. Worked out once while the texts, the map and the
    unit's files stay the same (do not change what it gives)."""
    if texts is None:
        return {}
    unit = _unit_texts(where) if where is not None else []
    key = (id(texts), id(program_map), where.path if where is not None else None)
    kept = _renamed.get(key)
    if (kept is not None and kept[0] is texts and kept[1] is program_map and len(kept[2]) == len(unit)
            and all(a[1] is b[1] and a[0] == b[0] for a, b in zip(kept[2], unit))):
        return kept[3]
    is_item = _is_item(program_map)
    found = {old: (new,) for old, new in replacing.aliases(texts).items() if not is_item(old) and is_item(new)}
    rule_sets = [replacing.replace_rules(texts)]
    if where is not None:
        others = [other for path, other in unit if not os.path.samefile(path, where.path)]
        rule_sets = replacing.rules_for_copybook(replacing.copybook_key(where.path), others) or rule_sets
    # No rule changes a word: every word would be looked up for nothing.
    rule_sets = [rules for rules in rule_sets if rules]
    if rule_sets:
        found.update(replacing.written_names(texts, rule_sets, is_item))
    if len(_renamed) > 16:
        _renamed.clear()
    _renamed[key] = (texts, program_map, unit, found)
    return found


def _is_item(program_map):
    return lambda name: bool(program_map.named(name))


def items_written_as(where, program_map, written):
    """The names of the items (a tuple) the source's `written` name became: in
    the file of the Position's line first, else in any file of its unit;
    several where COPY ... REPLACING made it several, () when it is none."""
    names = replaced_names(program_texts(where), program_map, where).get(written)
    if names:
        return names
    is_item = _is_item(program_map)
    unit = _unit_texts(where)
    found = set()
    for path, texts in unit:
        others = [other for other_path, other in unit if other_path != path]
        rule_sets = replacing.rules_for_copybook(replacing.copybook_key(path), others)
        rule_sets.append(replacing.replace_rules(texts))
        found.update(replacing.written_names(texts, rule_sets, is_item).get(written, ()))
    return tuple(sorted(found))


def _unit_texts(where):
    """[(path, program text)] of the source files of the unit of the
    Position's frame, as its preprocessed source (.i) names them."""
    function = where.frame.function()
    if function is None or function.symtab is None:
        return []
    c_path = source_path.fullname(function.symtab)
    i_path = os.path.splitext(c_path)[0] + ".i"
    try:
        names = unit_sources.of_unit(i_path, file_stamp.of(i_path))
    except (OSError, ValueError):
        return []
    free = statement.free_form(where)
    out = []
    for name in names:
        for folder in (os.path.dirname(c_path), os.path.dirname(where.path), ""):
            path = os.path.join(folder, name)
            texts = _program_text(path, free)
            if texts is not None:
                out.append((os.path.realpath(path), texts))
                break
    return out


def _renamed_lines(reader, program_map, names, renamed, previous, seen):
    out = []
    for name in names:
        for item in [item for new in renamed[name] for item in program_map.named(new)]:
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


def _written_near(texts, where, range_, renamed, names):
    """The renamed names the source window writes that the tool did not give
    (it splits :TAG: words), in the order they are written."""
    out = []
    for _, text in source_window.window(texts or [], where.line, range_):
        for word in replacing.words(text):
            if word in renamed and word not in names and word not in out:
                out.append(word)
    return out


def _real_names(names, program_map, where, texts, range_, renamed=None):
    """The tool's names less those only in a fixed-form line's sequence or
    identification area, and less the words no program of the unit defines."""
    if texts is not None:
        window = [text for _, text in source_window.window(texts, where.line, range_, _WINDOW_SLACK)]
        names = unit_names.in_program_text(names, window)
    defined = statement.defined_names(where)
    if defined is None:
        return names
    return [name for name in names
            if program_map.named(name) or name.upper() in defined or name in (renamed or {})]


def _reference_lines(reader, program_map, where, texts, range_, names, previous, seen, renamed=None):
    """The lines of the references with subscripts or positions in the source
    window whose item is among `names` (written names `renamed` maps are
    read as the items they became)."""
    if texts is None:
        return []
    found = []
    for _, text in source_window.window(texts, where.line, range_):
        if renamed:
            text = replacing.rewritten(text, renamed)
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
