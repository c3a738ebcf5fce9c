# SPDX-License-Identifier: MIT
"""The statement a COBOL program last began, as libcob itself knows it: the
generated code stores each statement's number in module->module_stmt before
the statement runs (the line in the low 20 bits, above them the source
file's place in module->module_sources), and libcob names that statement in
its messages. Where the program's code is not a statement's (cobc's default
error handler, the exit code after GOBACK) the line table would say the
statement written last before it; module_stmt says the one that ran."""

import os

import gdb

from glimber_gdb.inferior import source_path
from glimber_gdb.inferior.entry_arguments import c_string
from glimber_gdb.inferior.function_block import function_block

MODULE_SYMBOL = "module"
_LINE_BITS = 20
_NAME_LIMIT = 4096


def module_of(frame):
    """The cob_module * of the program whose body the frame is in; None when
    the frame's function has none (an entry wrapper, main, C)."""
    try:
        symbol = _own_module(frame.block())
        return symbol.value(frame) if symbol is not None else None
    except (RuntimeError, gdb.error):
        return None


def module_of_function(function_symbol):
    """The cob_module * of the program whose body is `function_symbol`, read
    without a frame of it (it is a static of the function); None when it has none."""
    try:
        symbol = _own_module(gdb.block_for_pc(int(function_symbol.value().address)))
        return symbol.value() if symbol is not None else None
    except (RuntimeError, gdb.error):
        return None


def _own_module(block):
    """The symbol `module` of the function around `block` (cobc makes it a
    static of the program's body), not one of any scope outside it."""
    while block is not None:
        for symbol in block:
            if symbol.name == MODULE_SYMBOL and symbol.is_variable:
                return symbol
        if block.function is not None:
            return None
        block = block.superblock
    return None


def recorded(module):
    """(source name as cobc wrote it, line) of the statement the module last
    began, None before its first one (or when it cannot be read)."""
    try:
        if int(module) == 0:
            return None
        module = module.dereference()
        number = int(module["module_stmt"])
        if number <= 0:
            return None
        line, file_number = number & ((1 << _LINE_BITS) - 1), number >> _LINE_BITS
        name = c_string(int(module["module_sources"][file_number]), _NAME_LIMIT)
    except (RuntimeError, gdb.error):
        return None
    return (name, line) if name else None


def statement_sal(frame, name, line):
    """The sal of line `line` of the source cobc named `name`, where the code
    of the frame's function has it; None when GDB finds none."""
    c_file = None
    try:
        function = frame.function()
        if function is not None and function.symtab is not None:
            c_file = source_path.fullname(function.symtab)
        block = function_block(frame.block())
    except RuntimeError:
        return None
    if block is None:
        return None
    candidates = [name]
    if c_file is not None and not os.path.isabs(name):
        candidates.insert(0, os.path.join(os.path.dirname(c_file), name))
    for candidate in candidates:
        if '"' in candidate:
            continue
        try:
            _, sals = gdb.decode_line('"%s":%d' % (candidate, line))
        except gdb.error:
            continue
        for sal in sals or ():
            if sal.symtab is not None and block.start <= sal.pc < block.end:
                return sal
    return None

