# SPDX-License-Identifier: MIT
"""Tests of what glimber prints for the names near a statement: which of the
tool's names are shown, the lines of the references in the source window
(names REPLACING changed read as the items they became), and where they go."""

import unittest

from glimber_gdb.values import near_report
from glimber_gdb.libcob.field_attr import ALPHANUMERIC_ATTR, FieldAttr, COB_TYPE_NUMERIC_DISPLAY
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef

ZONED = FieldAttr(COB_TYPE_NUMERIC_DISPLAY, 5, 0, 0, None)


def item(name, offset, size, attr, dimensions=()):
    return DataItem(name, (), 5, "working", StorageRef("b_8", False), offset, size, attr, tuple(dimensions), None)


class Memory:
    def __init__(self, data):
        self.data = data

    def base(self, storage):
        return 0

    def read(self, address, size):
        return self.data[address:address + size]


# A fixed-form line's program text, and names only in its sequence area.
WINDOW = ["MOVE WS-T(WS-I) TO WS-TEXT(2:3) WS-T(NOPE)", "PERFORM MAIN-PARA", "ADD 1 TO :PFX:-TEXT(1:2)"]
# What the tool gives: a PICTURE word, names of the sequence area, a paragraph.
NAMES = ["WS-T", "WS-I", "WS-TEXT", "NOPE", "X", "SEQ001", "MAIN-PARA"]
DEFINED = {"WS-T", "WS-I", "WS-TEXT", "MAIN-PARA", "SEQ001"}
RENAMED = {":PFX:-TEXT": ("WS-TEXT",)}


class NearLinesTest(unittest.TestCase):
    def setUp(self):
        self.reader = Memory(b"AAABBBCCCDDD" + b"00003" + b"hello")
        self.map = ProgramMap("P", [item("WS-T", 0, 3, ALPHANUMERIC_ATTR, [(4, 3)]), item("WS-I", 12, 5, ZONED),
                                    item("WS-TEXT", 17, 5, ALPHANUMERIC_ATTR)])

    def lines(self, window=WINDOW, defined=DEFINED, renamed=RENAMED, previous=None):
        return near_report.near_lines(self.reader, self.map, list(NAMES), window, defined, renamed, previous)[0]

    def test_lines(self):
        items = ['WS-T(1..4) = "AAA", "BBB", "CCC", "DDD"', "WS-I = 00003", 'WS-TEXT = "hello"']
        references = ['WS-T(WS-I) = WS-T(3) = "CCC"', 'WS-TEXT(2:3) = "ell"',
                      "WS-T(NOPE) = <no data item NOPE in program P>"]
        cases = [
            ("the window and the unit's names known", {},
             items + [':PFX:-TEXT = WS-TEXT = "hello"'] + references + ['WS-TEXT(1:2) = "he"',
                                                                      "other names: MAIN-PARA"]),
            # Without the window nothing is known of the text: every name the
            # unit defines, and no reference, is shown.
            ("no window", {"window": None}, items + ["other names: SEQ001 MAIN-PARA"]),
            ("nothing known of the unit's names", {"defined": None},
             items + [':PFX:-TEXT = WS-TEXT = "hello"'] + references + ['WS-TEXT(1:2) = "he"',
                                                                      "other names: NOPE MAIN-PARA"]),
            ("no REPLACING", {"renamed": {}}, items + references + ["other names: MAIN-PARA"]),
            ("a line with no other names", {"window": WINDOW[:1]}, items + references),
        ]
        for why, changed, expected in cases:
            with self.subTest(why):
                self.assertEqual(self.lines(**changed), expected)

    def test_seen_values_and_changes(self):
        def near(previous=None):
            return near_report.near_lines(self.reader, self.map, ["WS-I", "WS-T"], ["MOVE WS-T(WS-I) TO X"],
                                          DEFINED, {}, previous)
        lines, seen = near()
        self.assertEqual(seen, {("P", "WS-I"): "00003", ("P", "WS-T(1..4)"): '"AAA", "BBB", "CCC", "DDD"',
                                ("P", "WS-T(WS-I) = WS-T(3)"): '"CCC"'})
        previous = dict(seen)
        previous[("P", "WS-I")] = "00002"
        previous[("P", "WS-T(WS-I) = WS-T(3)")] = '"BBB"'
        self.assertEqual(near(previous)[0], ["WS-I = 00003  (was 00002)", 'WS-T(1..4) = "AAA", "BBB", "CCC", "DDD"',
                                             'WS-T(WS-I) = WS-T(3) = "CCC"  (was "BBB")'])

if __name__ == "__main__":
    unittest.main()
