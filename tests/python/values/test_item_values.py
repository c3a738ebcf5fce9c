# SPDX-License-Identifier: MIT
"""Tests of item values: the OCCURS DEPENDING ON counts as the compiled code
takes them, items with no storage, the program map a reader carries, and the
bytes in hex beside a value."""

import re
import unittest

from glimber_gdb.values import item_values
from glimber_gdb.libcob.decode import DisplayOptions
from glimber_gdb.libcob.field_attr import FieldAttr
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef

UNSIGNED_99 = FieldAttr(0x10, 2, 0, 0x0000, None)
UNSIGNED_9V9 = FieldAttr(0x10, 2, 1, 0x0000, None)
SIGNED_99 = FieldAttr(0x10, 2, 0, 0x0001, None)
GROUP = FieldAttr(0x01, 0, 0, 0, None)


class BytesReader:
    def __init__(self, data, program_map=None, sizes=None):
        self.data = data
        self.program_map = program_map
        self.sizes = sizes or {}

    def field_size(self, symbol):
        return self.sizes.get(symbol)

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


class HexBytes(unittest.TestCase):
    """glimber-print -x: every value, of any kind of item, with its bytes; an
    invalid one with them once, in its flag."""

    def test_each_kind_of_value_with_its_bytes(self):
        text = FieldAttr(0x21, 0, 0, 0, None)
        flag = DataItem("FLAG", (), 88, "working", StorageRef("b_8", False), 0, 2, text, (), ((b"AB", b"AB"),))
        cells = DataItem("CELL", (), 5, "working", StorageRef("b_8", False), 0, 2, UNSIGNED_99, ((3, 2),), None)
        words = DataItem("WORDS", (), 1, "working", StorageRef("b_8", False), 0, 6, text, (), None)
        number = DataItem("NUM", (), 1, "working", StorageRef("b_8", False), 0, 2, SIGNED_99, (), None)
        cases = [
            ("a number", number, b"12", (), "+12 x'3132'"),
            ("an invalid number: its bytes once", number, b"1 ", (), "+1  <invalid zoned sign: x'3120'>"),
            ("a text", words, b"A\"B\x00CD", (), '"A\\"B\\x00CD" x\'412242004344\''),
            ("a condition name: its item's bytes", flag, b"AB", (), "true x'4142'"),
            ("each occurrence", cells, b"010203", (), "01 x'3031', 02 x'3032', 03 x'3033'"),
            ("one occurrence", cells, b"010203", (2,), "02 x'3032'"),
        ]
        for why, item, data, subscripts, shown in cases:
            with self.subTest(why):
                self.assertEqual(item_values.shown_value(BytesReader(data), item, subscripts, hex_bytes=True), shown)
                without = shown if "<invalid" in shown else re.sub(r" x'[0-9A-F]*'", "", shown)
                self.assertEqual(item_values.shown_value(BytesReader(data), item, subscripts), without)

    def test_the_hex_of_a_long_text_is_bounded_as_its_text(self):
        words = DataItem("WORDS", (), 1, "working", StorageRef("b_8", False), 0, 30,
                         FieldAttr(0x21, 0, 0, 0, None), (), None)
        reader = BytesReader(b"A" * 30)
        reader.max_chars = 8
        self.assertEqual(item_values.shown_value(reader, words, hex_bytes=True),
                         '"AAAAAAAA"... (30 bytes in all) x\'41414141\'...')


class ReaderProgramMap(unittest.TestCase):
    """Every command reads through a reader made with the frame's program map:
    a value read without naming the map again follows its options and sizes."""

    def test_the_map_the_reader_carries_is_followed(self):
        amount = DataItem("AMT", (), 1, "working", StorageRef("b_8", False), 0, 2, UNSIGNED_9V9, (), None)
        text = DataItem("LK-TEXT", (), 1, "linkage", StorageRef("b_9", True), 0, 1,
                        FieldAttr(0x21, 0, 0, 0, None), (), None)
        comma = ProgramMap("COMMA", [amount, text])
        comma.options = DisplayOptions(decimal_point=",")
        comma.passed_sizes = {("b_9", 0, "LK-TEXT"): "f_9"}
        cases = [
            ("no map: the defaults", None, amount, "4.5"),
            ("the reader's map: its decimal point", comma, amount, "4,5"),
            ("no map: the declared size", None, text, '"4"'),
            ("the reader's map: the size passed", comma, text, '"45"'),
        ]
        for why, program_map, item, shown in cases:
            with self.subTest(why):
                reader = BytesReader(b"45", program_map, {"f_9": 2})
                current = item_values.with_current_counts(reader, item)
                self.assertEqual(item_values.shown_value(reader, current), shown)

    def test_a_map_given_wins_over_the_readers(self):
        plain = ProgramMap("PLAIN", [])
        comma = ProgramMap("COMMA", [])
        comma.options = DisplayOptions(decimal_point=",")
        reader = BytesReader(b"45", plain)
        self.assertEqual(item_values.display_options(reader, comma), comma.options)
        self.assertIsNone(item_values.display_options(reader))


if __name__ == "__main__":
    unittest.main()
