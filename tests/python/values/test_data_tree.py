# SPDX-License-Identifier: MIT
"""Tests of the items as a tree: records, a group's items, a table's occurrences."""

import unittest

from glimber_gdb.values.data_tree import DataTree
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef


def item(name, qualifiers=(), dimensions=(), level=5):
    return DataItem(name, tuple(qualifiers), level, "working", StorageRef("b_8", False),
                    0, 1, None, tuple(dimensions), None)


class DataTreeTest(unittest.TestCase):
    def setUp(self):
        self.items = [
            item("CUSTOMER-REC", level=1),
            item("REC-ID", ["CUSTOMER-REC"]),
            item("PART", ["CUSTOMER-REC"]),
            item("AMOUNT", ["PART", "CUSTOMER-REC"]),
            item("CUST-NAME", ["CUSTOMER-REC"]),
            item("GRID", level=1),
            item("GRID-ROW", ["GRID"], [(2, 3)]),
            item("GRID-CELL", ["GRID-ROW", "GRID"], [(2, 3), (3, 1)]),
            item("GRID-IX", level=0),
            # A GLOBAL record of an outer program, after the program's own.
            item("OUTER-REC", level=1),
            item("OUTER-ID", ["OUTER-REC"]),
        ]
        self.tree = DataTree(ProgramMap("P", self.items))

    def children(self, index, subscripts=()):
        return list(self.tree.children(index, subscripts, self.items[index]))

    def test_roots_are_the_records_and_index_names(self):
        self.assertEqual([self.items[i].name for i in self.tree.roots],
                         ["CUSTOMER-REC", "GRID", "GRID-IX", "OUTER-REC"])

    def test_a_group_has_its_items_in_order(self):
        self.assertEqual(self.children(0), [("REC-ID", (1, ())), ("PART", (2, ())), ("CUST-NAME", (4, ()))])
        self.assertEqual(self.children(2), [("AMOUNT", (3, ()))])
        self.assertEqual(self.children(9), [("OUTER-ID", (10, ()))])
        self.assertFalse(self.tree.has_children(1, (), self.items[1]))

    def test_a_table_has_its_occurrences_then_their_items(self):
        self.assertEqual(self.children(5), [("GRID-ROW(1..2)", (6, ()))])
        self.assertEqual(self.children(6), [("GRID-ROW(1)", (6, (1,))), ("GRID-ROW(2)", (6, (2,)))])
        self.assertEqual(self.children(6, (2,)), [("GRID-CELL(2, 1..3)", (7, (2,)))])
        self.assertEqual(self.children(7, (2,)),
                         [("GRID-CELL(2, %d)" % n, (7, (2, n))) for n in (1, 2, 3)])
        self.assertFalse(self.tree.has_children(7, (2, 3), self.items[7]))

    def test_a_table_cut_to_its_current_count(self):
        current = self.items[6]._replace(dimensions=((1, 3),))
        self.assertEqual([label for label, _ in self.tree.children(6, (), current)], ["GRID-ROW(1)"])


if __name__ == "__main__":
    unittest.main()
