# SPDX-License-Identifier: MIT
"""Tests of map_build: a build uses up the entries it is made from, and never
makes a map of entries it may have let go of."""

import unittest

from glimber_gdb.datamap import map_build
from glimber_gdb.source import data_entries, record_layout

SOURCE = """
       IDENTIFICATION DIVISION.
       PROGRAM-ID. SMALL.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  FIRST-REC.
           05  F-CODE   PIC X(3).
           05  F-FLAG   PIC X.
               88  F-ON VALUE 'Y'.
       01  SECOND-REC.
           05  S-COUNT  PIC 9(4).
       PROCEDURE DIVISION.
           STOP RUN.
"""


class _Facts:
    """What the generated C says of SMALL, by hand: each record in its b_N."""

    def __init__(self):
        self.arrays = {"FIRST-REC": ["b_8"], "SECOND-REC": ["b_9"]}
        self.pointers = {}
        self.fields = []
        self.table_fields = []
        self.ints = {}

    def let_go_of_placing(self):
        self.arrays = self.pointers = self.fields = self.table_fields = None


def _source():
    return record_layout.lay_out_programs(data_entries.parse_programs(SOURCE))[0]


class BuildProgramMapTest(unittest.TestCase):
    def test_a_source_is_built_once(self):
        source = _source()
        program_map, _ = map_build.build_program_map(source, _Facts(), [])
        self.assertEqual([(item.name, item.qualifiers, item.storage.symbol, item.offset, item.size)
                          for item in program_map.items],
                         [("FIRST-REC", (), "b_8", 0, 4), ("F-CODE", ("FIRST-REC",), "b_8", 0, 3),
                          ("F-FLAG", ("FIRST-REC",), "b_8", 3, 1), ("F-ON", ("F-FLAG", "FIRST-REC"), "b_8", 3, 1),
                          ("SECOND-REC", (), "b_9", 0, 4), ("S-COUNT", ("SECOND-REC",), "b_9", 0, 4)])
        self.assertEqual((source.entries, source.records), (None, None))
        with self.assertRaises(TypeError):     # not an empty map
            map_build.build_program_map(source, _Facts(), [])

    def test_entries_of_records_out_of_order_are_refused(self):
        # What is let go once a record's items are made must be of no record
        # to come: a source that breaks that gets no map.
        source = _source()
        first = source.entries[0]
        source.entries.append(data_entries.Entry(5, "working", None))
        source.entries[-1].record = first
        source.entries[-1].name = "LATE"
        with self.assertRaises(ValueError):
            map_build.build_program_map(source, _Facts(), [])
