# SPDX-License-Identifier: MIT
"""Tests of references as COBOL writes them (glimber-print's argument and the
program's own text) and of what they resolve to through a reader."""

import unittest

from glimber_gdb import GlimberError
from glimber_gdb.source import references
from glimber_gdb.values import reference_values
from glimber_gdb.libcob.field_attr import ALPHANUMERIC_ATTR, INDEX_NAME_ATTR, FieldAttr, COB_TYPE_NUMERIC_DISPLAY
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef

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

    def test_parts(self):
        cases = [
            ("ws-count", ("WS-COUNT", (), (), None)),
            ("  WS-ELT(2)  ", ("WS-ELT", (), (T(2, (), 0),), None)),
            ("CELL (2, 3)", ("CELL", (), (T(2, (), 0), T(3, (), 0)), None)),
            ("AMOUNT OF PART IN Rec-A", ("AMOUNT", ("PART", "REC-A"), (), None)),
            ("CELL(1,2) OF GRID", ("CELL", ("GRID",), (T(1, (), 0), T(2, (), 0)), None)),
            ("WS-T(I OF R + 1)", ("WS-T", (), (T("I", ("R",), 1),), None)),
            ("WS-NAME(2:)", ("WS-NAME", (), (), (T(2, (), 0), None))),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(tuple(parse(text)), expected)

    def test_plain(self):
        self.assertTrue(references.is_plain(parse("CELL(2, 3)")))
        self.assertFalse(references.is_plain(parse("CELL(I, 3)")))
        self.assertFalse(references.is_plain(parse("NAME(1:2)")))

    def test_not_references(self):
        for text in ["", "   ", '""', "A(", "A()", "A(1:2:3)", "A(1)(2)", "(1)", "A OF", "A B", "A(-1)", "A(1) X",
                     "A OF B C", "A(1", "A)", "A,", "A(1) OF B(2)", "A OF (1)", "A(1_0)", "A(\u0661)"]:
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


def item(name, offset, size, attr, dimensions=(), condition=None, level=5):
    return DataItem(name, (), level, "working", StorageRef("b_8", False), offset, size, attr, tuple(dimensions),
                    condition)


class Memory:
    def __init__(self, data):
        self.data = data
        self.reads = []

    def base(self, storage):
        return 0

    def read(self, address, size):
        self.reads.append((address, size))
        return self.data[address:address + size]


class TableFixture(unittest.TestCase):
    def setUp(self):
        # WS-T: 4 occurrences of 3 bytes, then WS-I (zoned 5), an index, a text.
        self.memory = Memory(b"AAABBBCCCDDD" + b"00003" + (2).to_bytes(4, "little", signed=True) + b"hello")
        self.map = ProgramMap("P", [
            item("WS-T", 0, 3, ALPHANUMERIC_ATTR, [(4, 3)]),
            item("WS-I", 12, 5, ZONED),
            item("T-IDX", 17, 4, INDEX_NAME_ATTR),
            item("WS-TEXT", 21, 5, ALPHANUMERIC_ATTR),
            item("T-HELLO", 21, 5, ALPHANUMERIC_ATTR, condition=((b"hello", None),), level=88),
        ])

    def line(self, text):
        return reference_values.value_line_parts(self.memory, self.map, parse(text))


class ResolveTest(TableFixture):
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



class OneOccurrenceTest(TableFixture):
    """What glimber-set, glimber-watch and $cob take: the same references, one
    occurrence (or bytes of one) each, or the error glimber-print's line tells."""

    def occurrence(self, text):
        return reference_values.one_occurrence(self.memory, self.map, parse(text))

    def test_occurrences(self):
        cases = [
            # text, (address, size, resolved, label, attribute of what is read)
            ("WS-T(WS-I)", (6, 3, "WS-T(3)", "WS-T(WS-I) = WS-T(3)")),
            ("WS-T(T-IDX + 1)", (6, 3, "WS-T(3)", "WS-T(T-IDX + 1) = WS-T(3)")),
            ("WS-T(2)", (3, 3, "WS-T(2)", "WS-T(2)")),
            ("WS-I", (12, 5, "WS-I", "WS-I")),
            ("WS-TEXT(2:3)", (22, 3, "WS-TEXT(2:3)", "WS-TEXT(2:3)")),
            ("WS-TEXT(WS-I:)", (23, 3, "WS-TEXT(3:3)", "WS-TEXT(WS-I:) = WS-TEXT(3:3)")),
            ("WS-T(WS-I)(2:1)", (7, 1, "WS-T(3)(2:1)", "WS-T(WS-I)(2:1) = WS-T(3)(2:1)")),
            ("WS-I(4:2)", (15, 2, "WS-I(4:2)", "WS-I(4:2)")),
        ]
        for text, (address, size, resolved, label) in cases:
            with self.subTest(text=text):
                found = self.occurrence(text)
                self.assertEqual((found.address, found.size, found.text, found.label),
                                 (address, size, resolved, label))
                self.assertEqual(self.memory.data[address:address + size],
                                 self.memory.data[found.address:found.address + found.size])
        # Reference-modified bytes are alphanumeric, whatever the item is.
        self.assertEqual(self.occurrence("WS-I(4:2)").item.attr, ALPHANUMERIC_ATTR)
        self.assertEqual(self.occurrence("WS-I").item.attr, ZONED)

    def test_subscripts_read_once(self):
        self.memory.reads.clear()
        self.occurrence("WS-T(WS-I)")
        self.assertEqual(self.memory.reads, [(12, 5)])

    def test_errors(self):
        cases = [
            ("WS-T", "glimber: WS-T is a table; name one occurrence, as in WS-T(1)"),
            ("WS-T(5)", "glimber: subscript 5 of WS-T is out of range 1..4"),
            ("WS-T(1, 1)", "glimber: WS-T takes 1 subscript, not 2"),
            ("WS-TEXT(WS-I)", "glimber: WS-TEXT takes no subscript, not 1"),
            ("WS-T(1:2)", "glimber: WS-T takes 1 subscript before a reference modification"),
            ("NOPE", "glimber: no data item NOPE in program P"),
            ("WS-T(NOPE)", "glimber: no data item NOPE in program P"),
            ("WS-T(WS-T)", "glimber: WS-T is a table; a subscript needs one occurrence"),
            ("T-HELLO(1:2)", "glimber: T-HELLO is a condition name; it takes no reference modification"),
        ]
        # Where glimber-print shows the line, the error is that line.
        shown_as_line = ["WS-T(WS-I + 2)", "WS-TEXT(WS-I:4)", "WS-TEXT(6:1)", "WS-T(WS-TEXT)"]
        cases += [(text, "glimber: %s = %s" % self.line(text)) for text in shown_as_line]
        self.assertEqual(cases[-4][1], "glimber: WS-T(WS-I + 2) = WS-T(5) = <subscript 1 out of range 1..4>")
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(GlimberError) as raised:
                    self.occurrence(text)
                self.assertEqual(str(raised.exception), message)

if __name__ == "__main__":
    unittest.main()
