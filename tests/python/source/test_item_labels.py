# SPDX-License-Identifier: MIT
"""Tests of how items are written: subscript checks, labels and table
occurrences (the references users type are tested in test_references)."""

import unittest

from glimber_gdb import GlimberError
from glimber_gdb.source import item_labels
from glimber_gdb.datamap.program_map import DataItem, StorageRef


def item(name, qualifiers=(), dimensions=(), offset=0, size=1):
    return DataItem(name, tuple(qualifiers), 5, "working", StorageRef("b_8", False),
                    offset, size, None, tuple(dimensions), None)


class SubscriptTest(unittest.TestCase):
    def test_checks(self):
        plain = item("TOTAL")
        one = item("ELT", dimensions=[(12, 3)])
        two = item("CELL", dimensions=[(2, 3), (3, 1)])
        cases = [
            (plain, (), None),
            (one, (), None),
            (one, (12,), None),
            (two, (2,), None),
            (two, (2, 3), None),
            (plain, (1,), "glimber: TOTAL takes no subscript, not 1"),
            (one, (1, 1), "glimber: ELT takes 1 subscript, not 2"),
            (two, (1, 1, 1), "glimber: CELL takes 2 subscripts, not 3"),
            (one, (0,), "glimber: subscript 0 of ELT is out of range 1..12"),
            (one, (13,), "glimber: subscript 13 of ELT is out of range 1..12"),
            (two, (1, 4), "glimber: subscript 4 of CELL is out of range 1..3"),
        ]
        for target, subscripts, message in cases:
            with self.subTest(name=target.name, subscripts=subscripts):
                if message is None:
                    item_labels.check_subscripts(target, subscripts)
                else:
                    with self.assertRaises(GlimberError) as raised:
                        item_labels.check_subscripts(target, subscripts)
                    self.assertEqual(str(raised.exception), message)


class OccurrencesTest(unittest.TestCase):
    def test_offsets_and_labels(self):
        one = item("ELT", dimensions=[(12, 3)], offset=4, size=3)
        two = item("CELL", dimensions=[(2, 10), (3, 2)], offset=1, size=2)
        cases = [
            (item("TOTAL", offset=7), (), [7], 1, "TOTAL"),
            (one, (), [4 + 3 * i for i in range(10)], 12, "ELT(1..12)"),
            (one, (12,), [4 + 33], 1, "ELT(12)"),
            # Row by row, the last subscript fastest.
            (two, (), [1, 3, 5, 11, 13, 15], 6, "CELL(1..2, 1..3)"),
            (two, (2,), [11, 13, 15], 3, "CELL(2, 1..3)"),
            (two, (2, 3), [15], 1, "CELL(2, 3)"),
            (item("BIG", dimensions=[(3, 40), (5, 8)]), (), [0, 8, 16, 24, 32, 40, 48, 56, 64, 72], 15,
             "BIG(1..3, 1..5)"),
        ]
        for target, subscripts, offsets, total, text in cases:
            with self.subTest(label=text):
                self.assertEqual(item_labels.occurrences(target, subscripts), (offsets, total))
                self.assertEqual(item_labels.label(target, (), subscripts), text)

    def test_label_with_qualifiers(self):
        self.assertEqual(item_labels.label(item("CELL", dimensions=[(2, 1)]), ("GRID", "REC"), (1,)),
                         "CELL(1) OF GRID OF REC")


if __name__ == "__main__":
    unittest.main()
