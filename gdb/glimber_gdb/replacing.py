# SPDX-License-Identifier: MIT
"""Names the source writes that REPLACE or COPY ... REPLACING turn into
others: the program's items carry the replaced names (cobc lays out the text
after replacing), while the source, and so the names near a line, has the
written ones. Only whole-word pseudo-texts (==OLD== BY ==NEW==, OLD BY NEW)
are followed."""

import re

_WORD = r"[A-Za-z0-9][A-Za-z0-9_-]*"
_PAIR = re.compile(r"(?:==\s*(%s)\s*==|\b(%s))\s+BY\s+(?:==\s*(%s)\s*==|(%s)\b)" % (_WORD, _WORD, _WORD, _WORD), re.I)
_STATEMENT = re.compile(r"\b(?:REPLACE|REPLACING)\b(.*?)(?:\.(?:\s|$)|\bREPLACE\s+OFF\b)", re.I | re.S)


def aliases(texts):
    """{written name: replaced name} from the program text lines `texts`."""
    found = {}
    text = "\n".join(texts)
    for statement in _STATEMENT.finditer(text):
        for pair in _PAIR.finditer(statement.group(1)):
            old = (pair.group(1) or pair.group(2)).upper()
            new = (pair.group(3) or pair.group(4)).upper()
            if old != new and old not in ("OFF", "ALSO", "LEADING", "TRAILING"):
                found.setdefault(old, new)
    return found
