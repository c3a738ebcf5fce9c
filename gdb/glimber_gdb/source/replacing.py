# SPDX-License-Identifier: MIT
"""Names the source writes that REPLACE or COPY ... REPLACING turn into
others: the program's items carry the replaced names (cobc lays out the text
after replacing), while the source, and so the names near a line, has the
written ones. Followed: whole words (==OLD== BY ==NEW==, OLD BY NEW), LEADING
and TRAILING parts of a word, and :TAG: pseudo-text, which cobc replaces
wherever a word holds it (:PFX:-COUNT with ==:PFX:== BY ==WS== is WS-COUNT).
A pseudo-text of more than one word is not followed."""

import os
import re
from collections import namedtuple

# mode: "word", "leading", "trailing" or "tag"; old, new: upper case.
Rule = namedtuple("Rule", "mode old new")

_WORD = r"[A-Za-z0-9][A-Za-z0-9_-]*"
_PAIR = re.compile(r"(?:==\s*(%s)\s*==|\b(%s))\s+BY\s+(?:==\s*(%s)\s*==|(%s)\b)" % (_WORD, _WORD, _WORD, _WORD), re.I)
_STATEMENT = re.compile(r"\b(?:REPLACE|REPLACING)\b(.*?)(?:\.(?:\s|$)|\bREPLACE\s+OFF\b)", re.I | re.S)
_REPLACE = re.compile(r"\bREPLACE\b(?!\s+OFF\b)(.*?)(?:\.(?:\s|$)|\bREPLACE\s+OFF\b)", re.I | re.S)
_COPY = re.compile(r"\bCOPY\s+(\"[^\"]+\"|'[^']+'|[A-Za-z0-9][A-Za-z0-9_.-]*?)"
                   r"(?:\s+(?:OF|IN)\s+\S+)?(?:\s+SUPPRESS(?:\s+PRINTING)?)?"
                   r"(?:\s+REPLACING\b(.*?))?\.(?:\s|$)", re.I | re.S)
_OPERAND = re.compile(r"==(.*?)==|(\S+)", re.S)
# A word as the source writes it, :TAG: parts included.
_WRITTEN = re.compile(r"[A-Za-z0-9_:][A-Za-z0-9_:-]*")


def _joined(texts, word):
    """The program text lines `texts` as one text, or "" when it does not
    hold `word` (upper case) in any case: a case-blind search that begins
    with a word boundary is tried at every character of a big source."""
    holds = getattr(texts, "holds", None)    # a source_window.ProgramText
    if holds is not None and not holds(word):
        return ""
    text = "\n".join(texts)
    return text if word in text.upper() else ""


def aliases(texts):
    """{written name: replaced name} of the whole words REPLACE and REPLACING
    change in the program text lines `texts`."""
    found = {}
    text = _joined(texts, "REPLAC")
    for statement in _STATEMENT.finditer(text):
        for pair in _PAIR.finditer(statement.group(1)):
            old = (pair.group(1) or pair.group(2)).upper()
            new = (pair.group(3) or pair.group(4)).upper()
            if old != new and old not in ("OFF", "ALSO", "LEADING", "TRAILING"):
                found.setdefault(old, new)
    return found


def clause_rules(body):
    """The Rules of the operands of one REPLACE or REPLACING: [LEADING|TRAILING]
    OLD BY NEW ..., ALSO aside."""
    tokens = [(m.group(1), m.group(2)) for m in _OPERAND.finditer(body)]
    rules, i = [], 0
    while i < len(tokens):
        pseudo, word = tokens[i]
        mode = "word"
        if pseudo is None and word.upper() in ("ALSO", "OFF"):
            i += 1
            continue
        if pseudo is None and word.upper() in ("LEADING", "TRAILING"):
            mode = word.lower()
            i += 1
        if i + 2 >= len(tokens) or (tokens[i + 1][1] or "").upper() != "BY":
            i += 1
            continue
        old = (tokens[i][0] if tokens[i][0] is not None else tokens[i][1]).strip().upper()
        new = (tokens[i + 2][0] if tokens[i + 2][0] is not None else tokens[i + 2][1]).strip().upper()
        i += 3
        if not old or old.split() != [old] or len(new.split()) > 1:
            continue
        if mode == "word" and len(old) > 2 and old.startswith(":") and old.endswith(":"):
            mode = "tag"
        rules.append(Rule(mode, old, new))
    return rules


def replace_rules(texts):
    """The Rules of the REPLACE statements in the program text lines `texts`."""
    rules = []
    for statement in _REPLACE.finditer(_joined(texts, "REPLACE")):
        rules.extend(clause_rules(statement.group(1)))
    return rules


def copybook_key(name):
    """The name a COPY statement or a copybook's path is matched by: its file
    name without folder, quotes or extension, in upper case."""
    name = os.path.basename(name.strip("\"'"))
    return os.path.splitext(name)[0].upper()


def copy_rules(texts):
    """{copybook key: [Rule]} of the COPY ... REPLACING statements in `texts`."""
    found = {}
    for statement in _COPY.finditer(_joined(texts, "COPY")):
        if statement.group(2):
            found.setdefault(copybook_key(statement.group(1)), []).extend(clause_rules(statement.group(2)))
    return found


def applied(word, rules):
    """`word` (upper case) as the first rule that changes it leaves it."""
    for rule in rules:
        if rule.mode == "word" and word == rule.old:
            return rule.new
        if rule.mode == "leading" and word.startswith(rule.old) and word != rule.old:
            return rule.new + word[len(rule.old):]
        if rule.mode == "trailing" and word.endswith(rule.old) and word != rule.old:
            return word[:-len(rule.old)] + rule.new
        if rule.mode == "tag" and rule.old in word:
            return word.replace(rule.old, rule.new)
    return word


def words(text):
    """The words of program text as written, :TAG: parts included, upper case."""
    return [word.upper() for word in _WRITTEN.findall(text)]


def rewritten(text, renamed):
    """Program text with each word `renamed` maps to one item's name written as
    that name (as cobc reads it), so its references can be parsed."""
    def one(match):
        names = renamed.get(match.group(0).upper())
        return names[0] if names and len(names) == 1 else match.group(0)
    return _WRITTEN.sub(one, text)


def written_names(texts, rule_sets, is_item):
    """{word as `texts` write it (upper case): the item names (a tuple) the
    rule sets make of it} for the words that are no item's name and become
    one; a copybook copied with different REPLACING gives one name a set."""
    found = {}
    for text in texts:
        for word in words(text):
            if word in found or is_item(word):
                continue
            names = sorted({new for new in (applied(word, rules) for rules in rule_sets)
                            if new != word and is_item(new)})
            if names:
                found[word] = tuple(names)
    return found


# From the line feed before it: a search that begins with a literal runs far
# faster than one tried at the start of every line of a big .i.
_LINE_DIRECTIVE = re.compile(r'\n#line\s+\d+\s+"((?:[^"\\]|\\.)*)"')


def unit_files(i_text):
    """The source files the preprocessed text `i_text` came from (its #line
    directives), in the order they first appear."""
    seen = []
    for name in _LINE_DIRECTIVE.findall("\n" + i_text):
        name = name.replace('\\"', '"').replace("\\\\", "\\")
        if name not in seen:
            seen.append(name)
    return seen


def rules_for_copybook(key, unit_texts):
    """The rule sets that change the text of the copybook `key` (see
    copybook_key), one for each COPY statement naming it in the unit's files
    (the program text of each in `unit_texts`), with the REPLACE statements of
    those files, which act on copied text too; [] when no COPY names it."""
    copies, replaced = [], []
    for texts in unit_texts:
        for statement in _COPY.finditer(_joined(texts, "COPY")):
            if copybook_key(statement.group(1)) == key:
                copies.append(clause_rules(statement.group(2) or ""))
        replaced.extend(replace_rules(texts))
    return [rules + replaced for rules in copies if rules + replaced]


def split_head(argument):
    """(the name `argument` starts with as written, upper case, or None; the rest of it)."""
    match = re.match(r"\s*(%s)" % _WRITTEN.pattern, argument)
    if match is None:
        return None, argument
    return match.group(1).upper(), argument[match.end(1):]
