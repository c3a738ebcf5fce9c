# SPDX-License-Identifier: MIT
"""Tests of references as COBOL writes them (glimber-print's argument and the
program's own text) and of what they resolve to through a reader."""

import unittest

from glimber_gdb import GlimberError, reference_values, references
from glimber_gdb.field_attr import ALPHANUMERIC_ATTR, INDEX_NAME_ATTR, FieldAttr, COB_TYPE_NUMERIC_DISPLAY
from glimber_gdb.program_map import DataItem, ProgramMap, StorageRef

USAGE = "usage"
T = references.Term


def parse(text):
    return references.parse(text, USAGE)


class ParseTest(unittest.TestCase):
    def test_written_back(self):
        cases = [
            ("ws-amt(ws-i)", "WS-AMT(WS-I)"),
            ("WS-AMT (WS-I + 1)", "WS-AMT(WS-I + 1)"),
            ("WS-AMT(WS-I -1)", "WS-AMT(WS-I - 1)"),
            ("CELL(I, J)", "CELL(I, J)"),
            ("CELL(I J) OF GRID", "CELL(I, J) OF GRID"),
            ("CELL OF GRID (2 3)", "CELL(2, 3) OF GRID"),
            ("WS-NAME(1:3)", "WS-NAME(1:3)"),
            ("WS-NAME(WS-I:)", "WS-NAME(WS-I:)"),
            ("WS-AMT(WS-I)(2:3)", "WS-AMT(WS-I)(2:3)"),
            ("WS-AMT(K OF R)", "WS-AMT(K OF R)"),
            ("MONTH-NAME(007)", "MONTH-NAME(7)"),
        ]
        for text, written in cases:
            with self.subTest(text=text):
                self.assertEqual(references.written(parse(text)), written)

    def test_plain(self):
        self.assertTrue(references.is_plain(parse("CELL(2, 3)")))
        self.assertFalse(references.is_plain(parse("CELL(I, 3)")))
        self.assertFalse(references.is_plain(parse("NAME(1:2)")))

    def test_not_references(self):
        for text in ["", '""', "A(", "A()", "A(1:2:3)", "A(1)(2)", "(1)", "A OF", "A B", "A(-1)", "A(1) X"]:
            with self.subTest(text=text):
                with self.assertRaises(GlimberError):
                    parse(text)

    def test_in_program_text(self):
        names = {"WS-AMT", "WS-I", "WS-NAME", "CELL", "J"}
        text = ('COMPUTE WS-AMT(WS-I) = WS-AMT (WS-I + 1) + FUNCTION MAX(WS-I 2) '
                'MOVE WS-NAME(2:WS-I) TO CELL OF GRID (WS-I J). MOVE WS-AMT(WS-I) TO X')
        found = [references.written(r) for r in references.in_text(text, names.__contains__)]
        self.assertEqual(found, ["WS-AMT(WS-I)", "WS-AMT(WS-I + 1)", "WS-NAME(2:WS-I)", "CELL(WS-I, J) OF GRID"])

    def test_expressions_are_skipped(self):
        names = {"A", "B"}
        for text in ["IF A (B > 1)", "COMPUTE A = (B + 1)", "A (B * 2)"]:
            with self.subTest(text=text):
                self.assertEqual(references.in_text(text, names.__contains__), [])


ZONED = FieldAttr(COB_TYPE_NUMERIC_DISPLAY, 5, 0, 0, None)


def item(name, offset, size, attr, dimensions=()):
    return DataItem(name, (), 5, "working", StorageRef("b_8", False), offset, size, attr, tuple(dimensions), None)


class Memory:
    def __init__(self, data):
        self.data = data
        self.reads = []

    def base(self, storage):
        return 0

    def read(self, address, size):
        self.reads.append((address, size))
        return self.data[address:address + size]


class ResolveTest(unittest.TestCase):
    def setUp(self):
        # WS-T: 4 occurrences of 3 bytes, then WS-I (zoned 5), an index, a text.
        self.memory = Memory(b"AAABBBCCCDDD" + b"00003" + (2).to_bytes(4, "little", signed=True) + b"hello")
        self.map = ProgramMap("P", [
            item("WS-T", 0, 3, ALPHANUMERIC_ATTR, [(4, 3)]),
            item("WS-I", 12, 5, ZONED),
            item("T-IDX", 17, 4, INDEX_NAME_ATTR),
            item("WS-TEXT", 21, 5, ALPHANUMERIC_ATTR),
        ])

    def line(self, text):
        return reference_values.value_line_parts(self.memory, self.map, parse(text))

    def test_lines(self):
        cases = [
            ("WS-T(WS-I)", ("WS-T(WS-I) = WS-T(3)", '"CCC"')),
            ("WS-T(T-IDX)", ("WS-T(T-IDX) = WS-T(2)", '"BBB"')),
            ("WS-T(WS-I + 1)", ("WS-T(WS-I + 1) = WS-T(4)", '"DDD"')),
            ("WS-T(WS-I - 2)", ("WS-T(WS-I - 2) = WS-T(1)", '"AAA"')),
            ("WS-T(2)", ("WS-T(2)", '"BBB"')),
            ("WS-TEXT(2:3)", ("WS-TEXT(2:3)", '"ell"')),
            ("WS-TEXT(WS-I:)", ("WS-TEXT(WS-I:) = WS-TEXT(3:3)", '"llo"')),
            ("WS-T(WS-I)(2:1)", ("WS-T(WS-I)(2:1) = WS-T(3)(2:1)", '"C"')),
            ("WS-T(WS-I + 2)", ("WS-T(WS-I + 2)", "WS-T(5) = <subscript 1 out of range 1..4>")),
            ("WS-T(WS-I - 3)", ("WS-T(WS-I - 3)", "WS-T(0) = <subscript 1 out of range 1..4>")),
            ("WS-TEXT(WS-I:4)", ("WS-TEXT(WS-I:4)", "WS-TEXT(3:4) = <reference modification out of range 1..5>")),
            ("WS-TEXT(6:1)", ("WS-TEXT(6:1)", "<reference modification out of range 1..5>")),
            ("WS-T(WS-TEXT)", ("WS-T(WS-TEXT)", '<WS-TEXT holds no integer: "hello">')),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.line(text), expected)

    def test_out_of_range_reads_nothing_of_the_table(self):
        self.memory.reads.clear()
        self.line("WS-T(WS-I + 2)")
        self.assertEqual(self.memory.reads, [(12, 5)])

    def test_unknown_names(self):
        with self.assertRaisesRegex(GlimberError, "no data item NOPE in program P"):
            self.line("WS-T(NOPE)")
        with self.assertRaisesRegex(GlimberError, "WS-T is a table"):
            self.line("WS-TEXT(WS-T:1)")


if __name__ == "__main__":
    unittest.main()
