# SPDX-License-Identifier: MIT
"""Tests of a value's one-line summary: the whole text up to the cap, then
the first bytes' text and the full length."""

import unittest

from glimber_gdb.libcob import field_attr
from glimber_gdb.values import item_values
from glimber_gdb.datamap.program_map import DataItem, StorageRef
from glimber_gdb.values.value_summary import CAP_BYTES, is_bounded, summary


def item(size, attr, condition=None):
    return DataItem("REC", (), 1, "working", StorageRef("b_8", False), 0, size, attr, (), condition)


NUMERIC = field_attr.FieldAttr(field_attr.COB_TYPE_NUMERIC_DISPLAY, 4, 0, 0, None)


class SummaryTest(unittest.TestCase):
    def test_what_fits_is_glimbers_text(self):
        cases = [
            (b"AB\x00C", field_attr.GROUP_ATTR),
            (b"x" * CAP_BYTES, field_attr.ALPHANUMERIC_ATTR),
            (b"0042", NUMERIC),
        ]
        for data, attr in cases:
            with self.subTest(data=data[:8], attr=attr.type):
                shown = item(len(data), attr)
                self.assertFalse(is_bounded(shown))
                self.assertEqual(summary(data, shown), item_values.value_text(data, shown))

    def test_a_long_text_is_cut_and_its_length_said(self):
        data = b"A" * CAP_BYTES + b"\x01" * 5830154
        for attr in (field_attr.GROUP_ATTR, field_attr.ALPHANUMERIC_ATTR):
            with self.subTest(attr=attr.type):
                shown = item(len(data), attr)
                self.assertTrue(is_bounded(shown))
                expected = '"%s"... (%d bytes in all)' % ("A" * CAP_BYTES, len(data))
                self.assertEqual(summary(data, shown), expected)
                # Only the first bytes are needed.
                self.assertEqual(summary(data[:CAP_BYTES], shown), expected)

    def test_a_condition_name_is_never_cut(self):
        shown = item(CAP_BYTES + 1, field_attr.ALPHANUMERIC_ATTR, condition=((b"Y" * (CAP_BYTES + 1), None),))
        self.assertFalse(is_bounded(shown))


if __name__ == "__main__":
    unittest.main()
