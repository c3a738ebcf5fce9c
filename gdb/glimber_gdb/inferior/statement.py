# SPDX-License-Identifier: MIT
"""The COBOL statement a frame is in, wherever the frame's own line is.

A frame on a COBOL line is in that statement. A frame of a COBOL program on a
line of its generated C (the caller of a CALL after "up" or "finish", the C
lines every "next" passes through, a core file) is in the statement whose code
holds its pc: cobc emits each statement's code after a #line for it, so the
last COBOL line before the pc in the line table is that statement, the same
line libcob keeps in module->module_stmt. A frame in libcob or in C with no
COBOL stands for the nearest COBOL frame up the stack (toward main).
"""

import os
from collections import namedtuple

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.datamap import kept_unit_names
from glimber_gdb.generated import outlines
from glimber_gdb.inferior import frame_program, perform_stack, source_path
from glimber_gdb.inferior.function_block import function_block
from glimber_gdb.source import source_window
from glimber_gdb.system.bounded import Bounded

# frame: the frame whose program and storage are shown; path, line: its COBOL
# statement; note: the line saying where that is when it is not simply the
# selected frame's line (None when it is).
Position = namedtuple("Position", "frame path line note")

# Generated C between two statements is a few dozen line-table rows at most;
# a bound keeps a function with no COBOL line from being walked row by row.
_MAX_ROWS_BACK = 4096


def on_cobol_line(frame, sal):
    """Whether the frame's symtab and line are a line of COBOL source, not of C."""
    return sal.symtab is not None and sal.line > 0 and frame_program.in_cobol(frame, sal)


def statement_sal(frame):
    """The sal of the COBOL statement whose code holds the frame's pc, or None
    when the frame is in no COBOL program or before its first statement."""
    try:
        if not frame_program.made_by_cobc(frame):
            return None
        function = frame.function()
        block = function_block(frame.block())
    except RuntimeError:
        return None
    if function is None or block is None:
        return None
    # find_sal() looks at a caller's pc less one, inside its CALL statement.
    sal = frame.find_sal()
    for _ in range(_MAX_ROWS_BACK):
        if on_cobol_line(frame, sal):
            return sal
        if sal.pc == 0 or sal.pc <= block.start:
            return None
        sal = gdb.find_pc_line(sal.pc - 1)
    return None


def _located(frame, sal):
    """(path, line, whether it is the frame's own line) of a COBOL frame, or None."""
    if on_cobol_line(frame, sal):
        return source_path.fullname(sal.symtab), sal.line, True
    if sal.pc == 0 and sal.symtab is not None:
        # A frame that one of cobc's helpers is inlined into: GDB gives the C
        # line of the call and no place in the line table (the helper's code
        # may lie anywhere in the function): the statement whose code holds
        # that line, as the generated C's comments say.
        return _statement_of_c_line(frame, sal)
    statement = statement_sal(frame)
    if statement is None:
        return None
    return source_path.fullname(statement.symtab), statement.line, False


def _statement_of_c_line(frame, sal):
    function = frame.function()
    if function is None or function.symtab is None or not frame_program.made_by_cobc(frame):
        return None
    c_path = source_path.fullname(function.symtab)
    outline = outlines.outline_of(c_path)
    if outline is None:
        return None
    place = perform_stack.place_of_line(sal, False, function, outline, c_path)
    return (place[0], place[1], False) if place else None


def _where(path, line):
    return "%s:%d" % (os.path.basename(path), line)


def locate(frame, sal, command="glimber"):
    """The Position glimber shows for the selected frame; NotCobol when no
    frame of the stack from there up is in a COBOL program."""
    found = _located(frame, sal)
    if found is not None:
        path, line, own = found
        note = None if own else "%s: at %s (the statement the frame is in)" % (command, _where(path, line))
        return Position(frame, path, line, note)
    prefix = command + ": "
    if frame_program.made_by_cobc(frame):
        prefix += "%s has not begun a COBOL statement; " % (frame.name() or "??")
    older = frame.older()
    while older is not None:
        found = _located(older, older.find_sal())
        if found is not None:
            path, line, _ = found
            note = "%sframe #%d %s, at %s (the nearest COBOL frame up the stack)" % (
                prefix, older.level(), older.name() or "??", _where(path, line))
            return Position(older, path, line, note)
        older = older.older()
    built_without_g = frame_program.compiled_without_g(frame)
    if built_without_g:
        raise frame_program.without_g(command, built_without_g)
    raise frame_program.NotCobol("%s: no COBOL program on the stack from the selected frame (%s) up"
                                 % (command, frame.name() or "??"))


def own_frame(frame, sal, command):
    """The Position of the frame itself when it is in a COBOL program (its
    storage is that frame's, whichever statement it is at), else as locate()."""
    if on_cobol_line(frame, sal):
        return Position(frame, source_path.fullname(sal.symtab), sal.line, None)
    function = frame.function()
    if function is not None and function.symtab is not None and frame_program.made_by_cobc(frame):
        statement = statement_sal(frame)
        if statement is not None:
            return Position(frame, source_path.fullname(statement.symtab), statement.line, None)
        # Before its first statement a program's body is still its own; an
        # entry wrapper, or main, has no data map and stands for the frames up.
        own = Position(frame, source_path.fullname(function.symtab), 0, None)
        try:
            program_map(own)
            return own
        except GlimberError:
            pass
    return locate(frame, sal, command)


def program_map(where):
    """The data map of the program of the Position's frame; GlimberError when there is none."""
    return frame_program.program_map(where.frame, where.path)


_forms = {}


def free_form(where):
    """Whether the program of the Position's frame was compiled in free form,
    as its generated C records."""
    function = where.frame.function()
    if function is None or function.symtab is None:
        return False
    path = source_path.fullname(function.symtab)
    try:
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns)
        if key not in _forms:
            with open(path, "rb") as handle:
                _forms[key] = source_window.is_free_form(handle.read(4096).decode("latin-1"))
        return _forms[key]
    except OSError:
        return False


_defined = Bounded(16)


def defined_names(where):
    """The names the unit of the Position's frame defines (see defined_names),
    or None when its generated files cannot be read."""
    function = where.frame.function()
    if function is None or function.symtab is None:
        return None
    c_path = source_path.fullname(function.symtab)
    i_path = os.path.splitext(c_path)[0] + ".i"
    try:
        stamps = kept_unit_names.stamps_of(c_path, i_path)
        key = tuple(stamps)
        if key not in _defined:
            _defined[key] = kept_unit_names.of_unit(c_path, i_path, stamps)
        return _defined[key]
    except (OSError, ValueError):
        return None
