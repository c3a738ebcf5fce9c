# SPDX-License-Identifier: MIT
"""References as COBOL writes them: NAME [OF|IN NAME]... [(SUBSCRIPT...)]
[(START:[LENGTH])], a subscript or position being an integer, a data name or
an index name, with + or - an integer after a name, as COBOL allows.

A reference is parsed once (from glimber-print's argument or from the
program's source) and resolved at each stop: what its data names hold now
decides which occurrence, and which bytes, it points at.
"""

import re
from collections import namedtuple

from glimber_gdb import GlimberError

# value: int for a literal, else the data name (upper case); qualifiers of that
# name; offset: the integer after + or -.
Term = namedtuple("Term", "value qualifiers offset")
# refmod: None, or (start Term, length Term or None).
Reference = namedtuple("Reference", "name qualifiers subscripts refmod")

_TOKEN = re.compile(r"[(),:]|[+-](?=[0-9])[0-9]+|[^\s(),:]+")
_INTEGER = re.compile(r"[+]?[0-9]+")
# A COBOL word: letters, digits and hyphens, not starting or ending with a hyphen.
_WORD = re.compile(r"[A-Za-z0-9](?:[A-Za-z0-9_-]*[A-Za-z0-9_])?")
_LETTER = re.compile(r"[A-Za-z]")
_QUALIFIER = ("OF", "IN")


class NotAReference(Exception):
    """The text is no reference (the argument says where it stopped)."""


def term_text(term):
    text = str(term.value)
    for qualifier in term.qualifiers:
        text += " OF " + qualifier
    if term.offset:
        text += " %s %d" % ("+" if term.offset > 0 else "-", abs(term.offset))
    return text


def written(reference):
    """The reference as glimber writes it: NAME(I + 1, 2)(1:3) OF RECORD."""
    text = reference.name
    if reference.subscripts:
        text += "(" + ", ".join(term_text(t) for t in reference.subscripts) + ")"
    if reference.refmod is not None:
        start, length = reference.refmod
        text += "(%s:%s)" % (term_text(start), term_text(length) if length is not None else "")
    for qualifier in reference.qualifiers:
        text += " OF " + qualifier
    return text


def is_plain(reference):
    """Whether every subscript is an integer and there is no reference modification."""
    return reference.refmod is None and all(isinstance(t.value, int) and not t.offset
                                            for t in reference.subscripts)


class _Tokens:
    def __init__(self, tokens, at=0):
        self.tokens, self.at = tokens, at

    def peek(self, ahead=0):
        at = self.at + ahead
        return self.tokens[at] if at < len(self.tokens) else None

    def take(self):
        token = self.peek()
        if token is None:
            raise NotAReference("the reference ends too soon")
        self.at += 1
        return token


def _name(tokens):
    token = tokens.take()
    # A COBOL word holds a letter: 1_0 is a malformed number, not a name.
    if not _WORD.fullmatch(token) or not _LETTER.search(token) or token.upper() in _QUALIFIER:
        raise NotAReference("%r is no data name" % token)
    return token.upper()


def _qualifiers(tokens):
    qualifiers = []
    while tokens.peek() is not None and tokens.peek().upper() in _QUALIFIER:
        tokens.take()
        qualifiers.append(_name(tokens))
    return tuple(qualifiers)


def _term(tokens):
    token = tokens.peek()
    if token is not None and _INTEGER.fullmatch(token):
        tokens.take()
        return Term(int(token), (), 0)
    name = _name(tokens)
    qualifiers = _qualifiers(tokens)
    offset = 0
    sign = tokens.peek()
    if sign in ("+", "-") and tokens.peek(1) is not None and tokens.peek(1).isdigit():
        tokens.take()
        offset = int(tokens.take()) * (1 if sign == "+" else -1)
    elif sign is not None and re.fullmatch(r"[+-][0-9]+", sign):
        tokens.take()
        offset = int(sign)
    return Term(name, qualifiers, offset)


def _parenthesized(tokens):
    """(subscripts, refmod) of one ( ... ) group, one of them empty/None."""
    if tokens.take() != "(":
        raise NotAReference("no (")
    terms = [_term(tokens)]
    if tokens.peek() == ":":
        tokens.take()
        length = None if tokens.peek() == ")" else _term(tokens)
        if tokens.take() != ")":
            raise NotAReference("no ) after the reference modification")
        return (), (terms[0], length)
    while tokens.peek() != ")":
        if tokens.peek() == ",":
            tokens.take()
        terms.append(_term(tokens))
    tokens.take()
    return tuple(terms), None


def _reference(tokens):
    name = _name(tokens)
    qualifiers = _qualifiers(tokens)
    subscripts, refmod = (), None
    if tokens.peek() == "(":
        subscripts, refmod = _parenthesized(tokens)
        if refmod is None and tokens.peek() == "(":
            more, refmod = _parenthesized(tokens)
            if more:
                raise NotAReference("two subscript lists")
    if not qualifiers:
        qualifiers = _qualifiers(tokens)
    return Reference(name, qualifiers, subscripts, refmod)


def parse(argument, usage):
    """The one reference `argument` holds; GlimberError(usage) when it is none."""
    tokens = _Tokens(_TOKEN.findall(argument))
    try:
        reference = _reference(tokens)
    except NotAReference:
        raise GlimberError(usage) from None
    if tokens.peek() is not None:
        raise GlimberError(usage)
    return reference


def in_text(text, is_name):
    """The subscripted or reference-modified references in program text, in
    order, once each; `is_name(NAME)` says which words are data names."""
    tokens = _TOKEN.findall(text)
    found = []
    for at, token in enumerate(tokens):
        if not _WORD.fullmatch(token) or not is_name(token.upper()):
            continue
        if at > 0 and tokens[at - 1].upper() in _QUALIFIER:
            continue   # a qualifier, part of the reference before it
        stream = _Tokens(tokens, at)
        try:
            reference = _reference(stream)
        except (NotAReference, ValueError):
            continue
        if (reference.subscripts or reference.refmod is not None) and reference not in found:
            found.append(reference)
    return found
