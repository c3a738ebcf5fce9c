# SPDX-License-Identifier: MIT
"""Completion of the names the commands take: the data names of the selected
frame's program (glimber-print, glimber-set, glimber-watch), and options.

GDB completes in two rounds. In the first (`word` None) a completer may say
where the word being completed starts by naming one of GDB's completers: by
default GDB breaks words at hyphens, which is inside a COBOL name, and its
file-name completer breaks them at blanks and quotes alone. In the second,
each completion replaces `word`, so it is given whole from where `word`
starts."""

import re

import gdb

from glimber_gdb.inferior import frame_program


def whole_words(word):
    """What a completer returns in GDB's first round (`word` None) for words
    broken at blanks only; None in the second round, where completions are wanted."""
    return gdb.COMPLETE_FILENAME if word is None else None


def from_word(text, word, typed, choices):
    """The choices, each the completion of `typed` (the end of `text`), as
    GDB wants them: starting where `word` (also the end of `text`) does."""
    if len(word) >= len(typed):
        lead = word[:len(word) - len(typed)]
        return [lead + choice for choice in choices]
    cut = len(typed) - len(word)
    return [choice[cut:] for choice in choices]


def in_case_typed(typed, choices):
    """The choices (upper case) that start with `typed` in any case, in lower
    case when `typed` is."""
    wanted = typed.upper()
    lower = typed != wanted and typed == typed.lower()
    return [choice.lower() if lower else choice for choice in choices if choice.startswith(wanted)]


def data_name_completions(text, word):
    """The data names of the selected frame's program that start with the name
    being typed, in any case, written in the case the user started it in."""
    first_round = whole_words(word)
    if first_round is not None:
        return first_round
    typed = re.split(r"[\s(),]", text)[-1]
    frame, sal = frame_program.selected()
    if sal.symtab is None:
        return []
    path, _ = frame_program.source_line(sal)
    program_map = frame_program.program_map(frame, path)
    return from_word(text, word, typed, in_case_typed(typed, sorted(program_map.names())))


def option_completions(text, word, options):
    """The options (such as "-names") that start with the first word typed,
    while it is the only one."""
    first_round = whole_words(word)
    if first_round is not None:
        return first_round
    if text.split(None, 1)[1:] or text[-1:].isspace():
        return []
    typed = text.strip()
    return from_word(text, word, typed, [option for option in options if option.startswith(typed)])
