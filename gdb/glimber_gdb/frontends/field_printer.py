# SPDX-License-Identifier: MIT
"""A pretty-printer for libcob's cob_field and pointers to it: `print f_8`,
`print &f_8`, `print *f` in libcob, and every front end that shows such a
value (varobjs, MI locals, bt full) show the item's text as the program's
DISPLAY would, from the field's own size, data and attributes."""

import gdb

from glimber_gdb.libcob import decode
from glimber_gdb.libcob.field_attr import FieldAttr
from glimber_gdb.values.item_values import NOT_ADDRESSABLE, UNREADABLE

PRINTER_NAME = "glimber-cob_field"
COB_FIELD_TAG = "__cob_field"

# A field bigger than this is no item a program could have put there (or the
# struct is garbage, say an uninitialised local in libcob): its text is not read.
MAX_FIELD_BYTES = 1 << 24


def field_value_text(field):
    """The text of a cob_field gdb.Value (the struct); never raises."""
    try:
        size = int(field["size"])
        data = int(field["data"])
        attr_pointer = field["attr"]
        if int(attr_pointer) == 0:
            return UNREADABLE
        attr_value = attr_pointer.dereference()
        attr = FieldAttr(int(attr_value["type"]), int(attr_value["digits"]), int(attr_value["scale"]),
                         int(attr_value["flags"]), None)
    except (gdb.error, gdb.MemoryError, ValueError, OverflowError, RuntimeError):
        return UNREADABLE
    if data == 0:
        return NOT_ADDRESSABLE
    if size > MAX_FIELD_BYTES:
        return "<size %d: not read>" % size
    try:
        content = gdb.selected_inferior().read_memory(data, size).tobytes()
    except (gdb.error, gdb.MemoryError, ValueError, OverflowError, RuntimeError):
        return UNREADABLE
    return decode.field_text(content, attr)


class FieldPrinter:
    """A cob_field: its text."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        return field_value_text(self.value)


class FieldPointerPrinter:
    """A cob_field *: the text of the field it points at (a printer on the
    pointer keeps its text where MI's --simple-values drops structs)."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        try:
            if int(self.value) == 0:
                return "<null cob_field>"
            return field_value_text(self.value.dereference())
        except (gdb.error, gdb.MemoryError, ValueError, OverflowError, RuntimeError):
            return UNREADABLE


# $cob() gives a non-numeric item as a char array indexed from 1, as COBOL
# counts characters; C has no such array, so the printer knows it by that.
TEXT_LOW_BOUND = 1


class TextPrinter:
    """A char array from $cob(): the item's bytes quoted as glimber quotes
    them. Without it, a front end's watch (a varobj) would show "[11]" and the
    characters as children."""

    def __init__(self, value):
        self.value = value

    def to_string(self):
        try:
            low, high = self.value.type.strip_typedefs().range()
            data = bytes(int(self.value[i]) & 0xFF for i in range(low, high + 1))
        except (gdb.error, gdb.MemoryError, ValueError, OverflowError, RuntimeError):
            return UNREADABLE
        # $cob() ends the bytes with a NUL for $_streq; it is no part of the item.
        return decode.quote_bytes(data[:-1] if data.endswith(b"\0") else data)


def _is_cob_field(type_):
    type_ = type_.strip_typedefs()
    return type_.code == gdb.TYPE_CODE_STRUCT and type_.tag == COB_FIELD_TAG


class FieldPrinterLookup:
    """The lookup GDB calls for every value it prints: it must be cheap and never raise."""

    def __init__(self):
        self.name = PRINTER_NAME
        self.enabled = True
        self.subprinters = None

    def __call__(self, value):
        try:
            type_ = value.type.strip_typedefs()
            if type_.code == gdb.TYPE_CODE_PTR:
                return FieldPointerPrinter(value) if _is_cob_field(type_.target()) else None
            if type_.code == gdb.TYPE_CODE_STRUCT and type_.tag == COB_FIELD_TAG:
                return FieldPrinter(value)
            if type_.code == gdb.TYPE_CODE_ARRAY and type_.range()[0] == TEXT_LOW_BOUND:
                element = type_.target().strip_typedefs()
                if element.code == gdb.TYPE_CODE_INT and element.sizeof == 1 and element.name == "char":
                    return TextPrinter(value)
        except (gdb.error, RuntimeError):
            pass
        return None


def register():
    """Registered for every objfile; sourcing the extension again replaces it."""
    gdb.pretty_printers[:] = [p for p in gdb.pretty_printers if getattr(p, "name", None) != PRINTER_NAME]
    gdb.pretty_printers.insert(0, FieldPrinterLookup())
