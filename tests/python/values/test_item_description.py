# SPDX-License-Identifier: MIT
"""Tests of an item's PICTURE, USAGE and node kind as front ends are told
them, from the attributes cobc 3.1.2 generated for each declaration (its
cob_field_attr lines, copied from the .c.h of programs declaring them; a
POINTER has none)."""

import unittest

from glimber_gdb.datamap.program_map import INDEX_NAME_LEVEL, DataItem, StorageRef
from glimber_gdb.libcob.field_attr import GROUP_ATTR, INDEX_NAME_ATTR, FieldAttr
from glimber_gdb.values import item_description


def item(attr, size, level=1, dimensions=(), condition=None, name="X"):
    return DataItem(name, (), level, "working", StorageRef("b_8", False), 0, size, attr, tuple(dimensions),
                    condition)


# (the declaration, cobc's attribute {type, digits, scale, flags, pic}, size, PICTURE, USAGE)
CASES = [
    ("PIC S9(5)V99 COMP", FieldAttr(0x11, 7, 2, 0x0821, None), 4, "S9(5)V99", "BINARY"),
    ("PIC S9(5)V99 COMP-5", FieldAttr(0x11, 7, 2, 0x0041, None), 4, "S9(5)V99", "COMP-5"),
    ("PIC 9(4) BINARY", FieldAttr(0x11, 4, 0, 0x0820, None), 2, "9(4)", "BINARY"),
    ("PIC S9(5)V99 COMP-3", FieldAttr(0x12, 7, 2, 0x0001, None), 4, "S9(5)V99", "PACKED-DECIMAL"),
    ("PIC 9(5) COMP-6", FieldAttr(0x12, 5, 0, 0x0100, None), 3, "9(5)", "COMP-6"),
    ("COMP-1", FieldAttr(0x13, 15, 8, 0x0201, None), 4, None, "COMP-1"),
    ("COMP-2", FieldAttr(0x14, 34, 17, 0x0201, None), 8, None, "COMP-2"),
    ("USAGE INDEX", FieldAttr(0x1B, 9, 0, 0x0041, None), 4, None, "INDEX"),
    ("PIC ZZ9.99", FieldAttr(0x24, 5, 2, 0, (("Z", 2), ("9", 1), (".", 1), ("9", 2))), 6, "ZZ9.99", "DISPLAY"),
    ("PIC N(4)", FieldAttr(0x40, 0, 0, 0, None), 8, "N(4)", "NATIONAL"),
    ("PIC X(3)/X", FieldAttr(0x23, 4, 0, 0, (("X", 3), ("/", 1), ("X", 1))), 5, "XXX/X", "DISPLAY"),
    ("PIC X(12)", FieldAttr(0x21, 0, 0, 0, None), 12, "X(12)", "DISPLAY"),
    ("PIC 999V99", FieldAttr(0x10, 5, 2, 0, None), 5, "999V99", "DISPLAY"),
    ("PIC S9(3) SIGN LEADING SEPARATE", FieldAttr(0x10, 3, 0, 0x0007, None), 4, "S999", "DISPLAY"),
    ("PIC 9(3)PP", FieldAttr(0x10, 5, -2, 0, None), 3, "999PP", "DISPLAY"),
    ("PIC VPP99", FieldAttr(0x10, 4, 4, 0, None), 2, "VPP99", "DISPLAY"),
    ("PIC V9999", FieldAttr(0x10, 4, 4, 0, None), 4, "V9(4)", "DISPLAY"),
]


class PictureAndUsageTest(unittest.TestCase):
    def test_each_declaration(self):
        for declared, attr, size, picture, usage in CASES:
            with self.subTest(declared):
                shown = item(attr, size)
                self.assertEqual(item_description.picture(shown), picture)
                self.assertEqual(item_description.usage(shown), usage)

    def test_a_pointer(self):
        # A pointer has no cob_field; the map describes it as cobc's code uses it.
        pointer = item(FieldAttr(0x11, 17, 0, 0x0080, None), 8)
        self.assertEqual((item_description.picture(pointer), item_description.usage(pointer)), (None, "POINTER"))

    def test_groups_conditions_and_index_names_have_neither(self):
        for shown in (item(GROUP_ATTR, 10), item(FieldAttr(0x21, 0, 0, 0, None), 1, level=88, condition=("Y",)),
                      item(INDEX_NAME_ATTR, 4, level=INDEX_NAME_LEVEL)):
            with self.subTest(shown.level):
                self.assertIsNone(item_description.picture(shown))
        self.assertIsNone(item_description.usage(item(GROUP_ATTR, 10)))
        self.assertEqual(item_description.usage(item(INDEX_NAME_ATTR, 4, level=INDEX_NAME_LEVEL)), "INDEX")


class KindAndReferenceTest(unittest.TestCase):
    def test_kinds(self):
        text = FieldAttr(0x21, 0, 0, 0, None)
        table = item(text, 2, level=5, dimensions=[(3, 4), (2, 2)])
        cases = [
            (table, (), "table"), (table, (2,), "table"), (table, (2, 1), "elementary"),
            (item(GROUP_ATTR, 4, dimensions=[(3, 4)]), (1,), "group"),
            (item(text, 1, level=88, condition=("Y",)), (), "condition"),
            (item(INDEX_NAME_ATTR, 4, level=INDEX_NAME_LEVEL), (), "index"),
        ]
        for node, subscripts, kind in cases:
            with self.subTest(kind=kind, subscripts=subscripts):
                self.assertEqual(item_description.kind(node, subscripts), kind)

    def test_references_read_back_as_written(self):
        from glimber_gdb.source import references
        for qualifiers, subscripts, text in (((), (), "AMT"), (("GRID",), (2,), "AMT OF GRID(2)"),
                                             (("ROW", "GRID"), (2, 10), "AMT OF ROW OF GRID(2, 10)")):
            with self.subTest(text):
                written = item_description.reference(item(None, 1, name="AMT"), qualifiers, subscripts)
                self.assertEqual(written, text)
                parsed = references.parse(written, "usage")
                self.assertEqual((parsed.name, parsed.qualifiers, tuple(t.value for t in parsed.subscripts)),
                                 ("AMT", qualifiers, subscripts))


if __name__ == "__main__":
    unittest.main()
