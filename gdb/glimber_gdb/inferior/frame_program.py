# SPDX-License-Identifier: MIT
"""What a GDB frame is, in COBOL terms: whether it is on a COBOL line, whether
its function is a COBOL program, and the data map of that program (from the
folders where cobc -g left its files)."""

import os
import re

import gdb

from glimber_gdb import GlimberError
from glimber_gdb.datamap import map_loader, units_in_memory
from glimber_gdb.inferior import build_identity, source_path
# Raised here; the guard of every command expects it.
from glimber_gdb.session.guard import NotCobol  # noqa: F401

# Sources and copybooks by extension, compared in lower case.
COBOL_EXTENSIONS = frozenset((".cbl", ".cob", ".cobol", ".cpy", ".copy", ".pco", ".sqb", ".cbx"))
# Files that are never COBOL, whatever line directives point at them.
OTHER_EXTENSIONS = frozenset((".c", ".h", ".i", ".cc", ".cpp", ".cxx", ".hh", ".hpp", ".s",
                              ".y", ".l", ".inl"))
# Every unit cobc generates defines it; C written by hand hardly would.
COBC_MARK_SYMBOL = "cob_module_path"
# GDB's own words for a command that needs a process where there is none.
NOT_BEING_RUN = "glimber: The program is not being run."


def selected():
    """The selected frame and its symtab and line, looked up once per command or stop."""
    try:
        frame = gdb.selected_frame()
    except gdb.error:
        frame = None
    if frame is None:
        # While a breakpoint's condition is evaluated its thread still counts
        # as running, yet its frames can be read: only a thread GDB cannot
        # read is said to be running.
        try:
            thread = gdb.selected_thread()
            running = thread is not None and thread.is_running()
        except gdb.error:
            running = False
        if running:
            raise gdb.GdbError('glimber: the program is running; stop it with "interrupt" '
                               '(or Ctrl-C) to look at its data')
        raise gdb.GdbError(NOT_BEING_RUN)
    return frame, frame.find_sal()


def source_line(sal):
    """(source path, line) of a frame's symtab and line, which must have one."""
    if sal.symtab is None or sal.line <= 0:
        raise gdb.GdbError("glimber: the selected frame has no source line")
    return source_path.fullname(sal.symtab), sal.line


def in_cobol(frame, sal):
    """Whether the frame's line is in COBOL source (not in generated C)."""
    line_file = source_path.filename(sal.symtab)
    extension = os.path.splitext(line_file)[1].lower()
    if extension in COBOL_EXTENSIONS:
        return True
    if extension in OTHER_EXTENSIONS:
        return False
    # COPY MEMBER may find a file of any name. A line the frame's generated C
    # points away from itself is in the COBOL source it was made from.
    function = frame.function()
    return (function is not None and function.symtab is not None
            and source_path.filename(function.symtab) != line_file)


def made_by_cobc(frame):
    """Whether the frame's function is in C that cobc generated (a COBOL program)."""
    try:
        return function_made_by_cobc(frame.function(), frame.block())
    except RuntimeError:
        return False


def function_made_by_cobc(function, block):
    """Whether `function` (a gdb.Symbol), whose code `block` is in, is C
    that cobc generated."""
    try:
        mark = gdb.lookup_symbol(COBC_MARK_SYMBOL, block)[0]
    except RuntimeError:
        return False
    if mark is None or mark.symtab is None or function is None or function.symtab is None:
        return False
    # GDB's look-up goes on to the statics of every other unit, so a C
    # function linked with a COBOL program finds that program's mark: it
    # counts only from the header cobc writes beside this function's .c.
    return os.path.basename(mark.symtab.filename) == os.path.basename(function.symtab.filename) + ".h"


# cobc without -g compiles a temporary C file, named like this, which is
# all the debug information then names.
_TEMPORARY_C = re.compile(r"cob\d+_\d+\.c$")


def compiled_without_g(frame):
    """The name of the first function of a COBOL program from `frame` up that
    cobc compiled without -g, or None."""
    while frame is not None:
        try:
            function = frame.function()
            if function is not None and function.symtab is not None \
                    and _TEMPORARY_C.search(source_path.filename(function.symtab)) \
                    and made_by_cobc(frame):
                return frame.name() or function.name
        except RuntimeError:
            pass
        frame = frame.older()
    return None


def without_g(command, name):
    """The NotCobol `command` says of the function `name` that cobc compiled without -g."""
    return NotCobol("%s: %s was compiled without -g, so GDB knows none of its COBOL lines; "
                    "compile the program with cobc -g" % (command, name))


def program_map(frame, path):
    """The data map of the program the frame is in, `path` being its source
    line's file; GlimberError when there is none."""
    function = frame.function()
    name = function.name if function is not None else frame.name()
    if not name:
        raise GlimberError("glimber: the selected frame is in no known function")
    arguments = map_arguments(function, name, path)
    try:
        found = map_loader.load_map(*arguments, line_file=path)
    except GlimberError:
        # cobc writes main (under -x) into the generated C beside the
        # programs: a function of the unit that is none of its programs is C.
        functions = units_in_memory.functions_of(*arguments[1:])
        if functions and name not in functions:
            raise GlimberError("glimber: the selected frame is in %s, not in a COBOL program" % name) from None
        raise
    build_identity.check(frame, found)
    return found


def map_arguments(function, name, path):
    """(function name, source path, folders): what the map of a frame in
    `function` (a gdb.Symbol, or None), named `name`, at a line of the file
    at `path` is loaded with (map_loader.load_map)."""
    folders = [os.path.dirname(path)]
    if function is not None and function.symtab is not None:
        # The function is in the C that cobc generated, named after the
        # program's source, wherever the line itself is (a copybook, say).
        path = source_path.fullname(function.symtab)
        folders.append(os.path.dirname(path))
        try:
            folders.append(os.path.dirname(function.symtab.objfile.filename))
        except UnicodeDecodeError:
            pass  # the other folders still hold what cobc generated
    folders.append(os.getcwd())
    search_dirs = []
    for folder in folders:
        if folder not in search_dirs:
            search_dirs.append(folder)
    return name, path, search_dirs
