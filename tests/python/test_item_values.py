# SPDX-License-Identifier: MIT
"""Tests of item values: the OCCURS DEPENDING ON counts as the compiled code
takes them, and items with no storage."""

import unittest

from glimber_gdb import item_values
from glimber_gdb.field_attr import FieldAttr
from glimber_gdb.program_map import DataItem, StorageRef

UNSIGNED_99 = FieldAttr(0x10, 2, 0, 0x0000, None)
UNSIGNED_9V9 = FieldAttr(0x10, 2, 1, 0x0000, None)
SIGNED_99 = FieldAttr(0x10, 2, 0, 0x0001, None)
GROUP = FieldAttr(0x01, 0, 0, 0, None)


class BytesReader:
    def __init__(self, data):
        self.data = data

    def base(self, storage):
        return 0

    def read(self, address, size):
        return self.data[address:address + size]


def counter(attr):
    return DataItem("CNT", (), 1, "working", StorageRef("b_8", False), 0, 2, attr, (), None)


class CurrentCounts(unittest.TestCase):
    def test_a_group_ending_with_a_table_is_as_long_as_the_code_counts(self):
        # What cobc's inlined digit loop (unsigned DISPLAY) makes of the bytes,
        # checked against DISPLAY of such a group; a count beyond the table's
        # 5 occurrences, or of a usage libcob reads, shows all 5.
        cases = [
            ("digits", UNSIGNED_99, b"03", 3),
            ("spaces count 0", UNSIGNED_99, b"  ", 0),
            ("a leading space", UNSIGNED_99, b" 4", 4),
            ("a letter counts 0", UNSIGNED_99, b"A2", 2),
            ("over the most", UNSIGNED_99, b"4 ", 5),
            ("the integer digits alone", UNSIGNED_9V9, b"2 ", 2),
            ("a signed count of spaces", SIGNED_99, b"  ", 5),
            ("a signed count", SIGNED_99, b"03", 3),
        ]
        for why, attr, data, count in cases:
            with self.subTest(why):
                group = DataItem("GRP", (), 1, "working", StorageRef("b_9", False), 0, 7, GROUP, (), None,
                                 (), (counter(attr), 2, 1, 5))
                shown = item_values.with_current_counts(BytesReader(data), group)
                self.assertEqual(shown.size, 2 + count)

    def test_pic_p_alone_shows_nothing(self):
        item = DataItem("P-ONLY", (), 1, "working", StorageRef("b_9", False), 0, 0,
                        FieldAttr(0x10, 1, 1, 0, None), (), None)
        self.assertEqual(item_values.shown_value(BytesReader(b""), item), "")


if __name__ == "__main__":
    unittest.main()
