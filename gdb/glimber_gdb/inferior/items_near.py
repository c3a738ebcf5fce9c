# SPDX-License-Identifier: MIT
"""What glimber shows at a frame: the names glimber-rw finds near the COBOL
statement the frame is in, a line for each that is a data item of the frame's
program, and a line for each subscripted or reference-modified reference
there, with what it points at now (values.near_report, from what this module
finds of the frame: its statement, its source's program text and the unit's
REPLACING)."""

from glimber_gdb import GlimberError
from glimber_gdb.inferior import source_path, statement
from glimber_gdb.source import file_texts, source_window
from glimber_gdb.values import near_report, written_names
from glimber_gdb.inferior.inferior_reader import Reader
from glimber_gdb.rw.source_names import names_near
from glimber_gdb.session.output_options import configure

NO_NAMES = "glimber: no data names near this line"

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
    # Walked once a stop, for all that is shown of it.
    window = None if texts is None else [text for _, text in source_window.window(texts, where.line, range_)]
    reader = configure(Reader(where.frame, program_map), styled)
    lines, seen = near_report.near_lines(reader, program_map, names, window, statement.defined_names(where),
                                         replaced_names(texts, program_map, where), previous)
    return heading + lines, seen, None


def program_texts(where):
    """The program text of each line of the Position's source, or None."""
    return file_texts.program_text(where.path, statement.free_form(where))


def replaced_names(texts, program_map, where):
    """written_names.replaced_names of the Position's source (its program text
    `texts`), a copybook's with the REPLACING of the COPY statements of its unit."""
    return written_names.replaced_names(texts, program_map, where.path, _unit_texts(where))


def items_written_as(where, program_map, written):
    """The names of the items (a tuple) the source's `written` name became: in
    the file of the Position's line first, else in any file of its unit."""
    return written_names.items_written_as(program_texts(where), program_map, where.path, _unit_texts(where), written)


def _unit_texts(where):
    """[(path, program text)] of the source files of the unit of the
    Position's frame, as its preprocessed source (.i) names them."""
    function = where.frame.function()
    if function is None or function.symtab is None:
        return []
    return file_texts.unit_texts(source_path.fullname(function.symtab), where.path, statement.free_form(where))
