# SPDX-License-Identifier: MIT
"""Tests of glimber-describe's lines: what the map knows of an item joined
with its entry as written, clauses given by a group, tables and their counts
now, condition and index names, and an item whose entry cannot be found."""

import unittest

from glimber_gdb.libcob.field_attr import FieldAttr, INDEX_NAME_ATTR
from glimber_gdb.datamap.program_map import DataItem, StorageRef
from glimber_gdb.source.entry_source import EntrySource
from glimber_gdb.values import item_description

WS = StorageRef("b_8", False)
PACKED_S = FieldAttr(0x12, 5, 2, 0x0001, None)
ZONED_S = FieldAttr(0x10, 3, 0, 0x0001, None)
ZONED_U = FieldAttr(0x10, 2, 0, 0x0000, None)
TEXT = FieldAttr(0x21, 0, 0, 0, None)
GROUP = FieldAttr(0x01, 0, 0, 0, None)


class Reader:
    def __init__(self, data):
        self.data = data

    def base(self, storage):
        return 0

    def read(self, address, size):
        return self.data[address:address + size]


def labelled(lines):
    """{label: text} of the lines after the first."""
    return {line[2:14].strip(): line[14:] for line in lines[1:]}


COUNT = DataItem("CNT", ("REC",), 5, "working", WS, 0, 2, ZONED_U, (), None)
GROUP_G = (5, "GRP", (("USAGE", "USAGE IS COMP-3"), ("SIGN", "SIGN LEADING"), ("REDEFINES", "REDEFINES OLD")))
RECORD = (1, "REC", ())


class LinesTest(unittest.TestCase):
    def test_an_item_with_every_clause_written(self):
        item = DataItem("AMT", ("REC",), 5, "working", WS, 2, 3, PACKED_S, ((4, 3),), None, (COUNT,))
        source = EntrySource("cp/rec.cpy", 7, (("main.cbl", 12),), "05", (
            ("PIC", "PIC IS S9(3)V99"), ("USAGE", "COMP-3"), ("OCCURS", "OCCURS 1 TO 4 DEPENDING ON CNT"),
            ("VALUE", "VALUE ZERO"), ("SYNC", "SYNCHRONIZED"), ("GLOBAL", "GLOBAL")), (RECORD,))
        lines = item_description.lines(item, source, Reader(b"02"))
        self.assertEqual(lines[0], "AMT OF REC")
        self.assertEqual(labelled(lines), {
            "level": "05",
            "PICTURE": "S9(3)V99",
            "USAGE": "COMP-3 (packed decimal)",
            "size": "3 bytes",
            "offset": "2 in REC, WORKING-STORAGE (the first occurrence)",
            "subscripts": "1..4 (3 bytes apart, DEPENDING ON CNT, 2 now)",
            "OCCURS": "1 TO 4 DEPENDING ON CNT",
            "REDEFINES": "none",
            "VALUE": "ZERO",
            "SIGN": "signed, in the last half-byte",
            "SYNC": "SYNCHRONIZED",
            "other": "GLOBAL",
            "defined at": "cp/rec.cpy:7 (COPY at main.cbl:12)",
        })

    def test_what_a_group_gives_and_the_defaults(self):
        item = DataItem("N", ("GRP", "REC"), 10, "linkage", StorageRef("b_9", True), 4, 3,
                        FieldAttr(0x10, 3, 0, 0x0005, None), (), None)
        shown = labelled(item_description.lines(item, EntrySource("m.cbl", 3, (), "10", (), (GROUP_G, RECORD))))
        self.assertEqual(shown["USAGE"], "COMP-3, from the group GRP (zoned decimal)")
        self.assertEqual(shown["SIGN"], "LEADING, from the group GRP")
        self.assertEqual(shown["REDEFINES"], "none; it is in GRP, which REDEFINES OLD")
        self.assertEqual(shown["offset"], "4 in REC, LINKAGE (at the address passed)")
        plain = DataItem("Z", (), 1, "local", WS, 0, 3, ZONED_S, (), None)
        shown = labelled(item_description.lines(plain, EntrySource("m.cbl", 4, (), "01", (("PIC", "PIC S999"),),
                                                                   ())))
        self.assertEqual((shown["USAGE"], shown["SIGN"], shown["SYNC"], shown["offset"]),
                         ("DISPLAY (zoned decimal)", "TRAILING (the default)", "no", "0: a record of LOCAL-STORAGE"))
        self.assertNotIn("other", shown)
        self.assertNotIn("subscripts", shown)

    def test_condition_and_index_names(self):
        condition = DataItem("OPEN", ("STATE", "REC"), 88, "working", WS, 2, 1, TEXT, (), ((b"O", b"O"),))
        source = EntrySource("m.cbl", 9, (), "88", (("VALUE", "VALUES ARE 'O' 'P'"),), ((5, "STATE", ()), RECORD))
        self.assertEqual(labelled(item_description.lines(condition, source)), {
            "level": "88", "condition": "of STATE", "size": "1 byte", "offset": "2 in REC, WORKING-STORAGE",
            "VALUE": "'O' 'P'", "defined at": "m.cbl:9"})
        index = DataItem("T-IX", (), 0, "working", StorageRef("i_3", False), 0, 4, INDEX_NAME_ATTR, (), None)
        source = EntrySource("m.cbl", 11, (), "", (), ((5, "TBL", ()), RECORD))
        self.assertEqual(labelled(item_description.lines(index, source)), {
            "level": "none: an index name of TBL", "USAGE": "INDEX (native binary)", "size": "4 bytes",
            "offset": "none: an index name has storage of its own", "defined at": "m.cbl:11"})

    def test_without_its_entry_the_map_still_tells(self):
        item = DataItem("GRP", (), 1, "working", WS, 0, 8, GROUP, (), None, (), (COUNT, 2, 3, 2))
        shown = labelled(item_description.lines(item, None, Reader(b"01"), "m.i cannot be read (No such file)"))
        self.assertEqual(shown["PICTURE"], "unknown")
        self.assertEqual(shown["USAGE"], "group")
        self.assertEqual(shown["size"], "at most 8 bytes (5 now)")
        self.assertEqual(shown["defined at"], "unknown: m.i cannot be read (No such file)")

    def test_storage_kinds(self):
        cases = [
            ((0x11, 4, 0, 0x0820), "binary, big-endian"),
            ((0x11, 4, 0, 0x0040), "native binary"),
            ((0x11, 17, 0, 0x0080), "pointer"),
            ((0x12, 4, 0, 0x0100), "packed decimal, no sign half-byte"),
            ((0x13, 15, 8, 0x0201), "floating point"),
            ((0x24, 5, 2, 0), "numeric edited"),
            ((0x40, 0, 0, 0), "national"),
        ]
        for fields, kind in cases:
            with self.subTest(kind):
                self.assertEqual(item_description.storage_kind(FieldAttr(*fields, None)), kind)


if __name__ == "__main__":
    unittest.main()
