# SPDX-License-Identifier: MIT
"""The path of a source file as GDB knows it, whatever bytes it holds.

GDB's Python decodes a symtab's names with the host character set and fails on
any byte that set cannot decode (a Latin-1 folder name in a UTF-8 session, or
anything past ASCII under the C locale). For those names the bytes are read
through a character set that maps each byte to itself.
"""

import os

import gdb

# Every byte decodes to the code point of the same value, and encodes back.
_BYTE_CHARSET = "ISO-8859-1"


def fullname(symtab):
    """The symtab's full path, as a str that os.fsencode turns back into its bytes."""
    try:
        return symtab.fullname()
    except UnicodeDecodeError:
        return os.fsdecode(_bytes_of(symtab.fullname))


def filename(symtab):
    """The symtab's file name as the debug information gives it, like fullname()."""
    try:
        return symtab.filename
    except UnicodeDecodeError:
        return os.fsdecode(_bytes_of(lambda: symtab.filename))


def _bytes_of(read):
    try:
        charset = gdb.parameter("host-charset")
        gdb.execute("set host-charset " + _BYTE_CHARSET, to_string=True)
    except gdb.error:
        raise gdb.GdbError("glimber: the source path holds bytes that GDB cannot give "
                           "in its host character set") from None
    try:
        return read().encode("latin-1")
    finally:
        gdb.execute("set host-charset " + charset, to_string=True)
