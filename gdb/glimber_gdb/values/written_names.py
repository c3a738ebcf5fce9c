# SPDX-License-Identifier: MIT
"""The names the source writes that REPLACE or COPY ... REPLACING turned into
names of the program's items: what a line near the statement shows them as,
and which items glimber-print NAME shows for one.

A unit's files are given as [(real path, program text)] (file_texts.unit_texts)."""

import os

from glimber_gdb.source import replacing
from glimber_gdb.system.bounded import Bounded

# (id of the texts, id of the map, path) -> (the texts, the map, the unit's
# texts, what replaced_names found): it reads every word of the file.
_renamed = Bounded(16)


def _is_item(program_map):
    return lambda name: bool(program_map.named(name))


def replaced_names(texts, program_map, path=None, unit=()):
    """{name the source writes: the item names it became (a tuple)} for the
    names REPLACE or COPY REPLACING turned into names of the program's items
    in the program text `texts`; in a copybook (the file at `path`), with the
    REPLACING of the COPY statements of the `unit`'s files naming it. Worked
    out once while the texts, the map and the unit's files stay the same (do
    not change what it gives)."""
    if texts is None:
        return {}
    key = (id(texts), id(program_map), path)
    kept = _renamed.get(key)
    if (kept is not None and kept[0] is texts and kept[1] is program_map and len(kept[2]) == len(unit)
            and all(a[1] is b[1] and a[0] == b[0] for a, b in zip(kept[2], unit))):
        return kept[3]
    is_item = _is_item(program_map)
    found = {old: (new,) for old, new in replacing.aliases(texts).items() if not is_item(old) and is_item(new)}
    rule_sets = [replacing.replace_rules(texts)]
    if path is not None:
        others = [other for other_path, other in unit if not os.path.samefile(other_path, path)]
        rule_sets = replacing.rules_for_copybook(replacing.copybook_key(path), others) or rule_sets
    # No rule changes a word: every word would be looked up for nothing.
    rule_sets = [rules for rules in rule_sets if rules]
    if rule_sets:
        found.update(replacing.written_names(texts, rule_sets, is_item))
    _renamed[key] = (texts, program_map, unit, found)
    return found


def items_written_as(texts, program_map, path, unit, written):
    """The names of the items (a tuple) the source's `written` name became:
    in the file at `path` (its program text `texts`) first, else in any file
    of the `unit`; several where COPY ... REPLACING made it several, () when
    it is none."""
    names = replaced_names(texts, program_map, path, unit).get(written)
    if names:
        return names
    is_item = _is_item(program_map)
    found = set()
    for file_path, file_texts in unit:
        others = [other for other_path, other in unit if other_path != file_path]
        rule_sets = replacing.rules_for_copybook(replacing.copybook_key(file_path), others)
        rule_sets.append(replacing.replace_rules(file_texts))
        found.update(replacing.written_names(file_texts, rule_sets, is_item).get(written, ()))
    return tuple(sorted(found))
