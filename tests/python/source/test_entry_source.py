# SPDX-License-Identifier: MIT
"""Tests of finding a data item's entry in a preprocessed source: its file and
line (a copybook's with the COPY lines that brought it in), its clauses as
written, found as the map finds items (program, section, level, name, groups)."""

import os
import unittest

from glimber_gdb.source import data_entries, entry_source, record_layout
from glimber_gdb.source.entry_source import clause_text

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATED = os.path.join(HERE, "..", "data_map_generated")
PROGRAMS = os.path.join(HERE, "..", "data_map_programs")

# A unit as cobc -g would leave it: nested copybooks, nested programs with a
# GLOBAL item, index names, FILLER, 66 and 88 levels, a CONSTANT, a SCREEN
# SECTION and clauses written every way.
I_TEXT = """\
#line 1 "main.cbl"
 IDENTIFICATION DIVISION.
 PROGRAM-ID.
 OUTER.
 DATA DIVISION.
 WORKING-STORAGE SECTION.
 01 K CONSTANT AS 5.
 01 REC GLOBAL.
 05 FILLER.
 10 A-1 PIC IS X(3) VALUE IS 'a. b'.
 88 A-YES VALUES ARE 'Y' 'y' WHEN SET TO FALSE 'N'.
 05 TBL OCCURS 2 TO 4 TIMES DEPENDING ON CNT
 ASCENDING KEY IS T-KEY INDEXED BY T-IX, T-JX.
 10 T-KEY PIC S9(3) USAGE IS COMP-3 SIGN IS LEADING SEPARATE CHARACTER.
 05 CNT PIC 99 COMP SYNC.
 66 REN RENAMES A-1.
 01 OTHER-REC.

#line 1 "cp/outer.cpy"
 05 IN-A PIC X.
 05 IN-G COMP-5.

#line 1 "cp/inner.cpy"
 10 IN-B PIC 9(4).
#line 3 "cp/outer.cpy"

 05 IN-C PIC X JUSTIFIED RIGHT.
#line 17 "main.cbl"

 LINKAGE SECTION.
 01 LK PIC X.
 SCREEN SECTION.
 01 SCR.
 05 A-1 PIC X(3).
 PROCEDURE DIVISION.
 DISPLAY "END PROGRAM" A-1 IN-B.
 IDENTIFICATION DIVISION.
 PROGRAM-ID. INNER.
 DATA DIVISION.
 WORKING-STORAGE SECTION.
 01 OTHER-REC.
 05 IN-A PIC 9.
 PROCEDURE DIVISION.
 GOBACK.
 END PROGRAM INNER.
 END PROGRAM OUTER.
"""

LINES = I_TEXT.splitlines()


def find(program, name, qualifiers=(), level=5, section="working"):
    return entry_source.find(LINES, program, name, qualifiers, level, section)


class FindTest(unittest.TestCase):
    def test_file_line_and_copies(self):
        cases = [
            ("an entry of the program's file", ("OUTER", "A-1", ("REC",), 10), ("main.cbl", 9, ())),
            ("the line of its level, not of its last clause", ("OUTER", "T-KEY", ("TBL", "REC"), 10),
             ("main.cbl", 13, ())),
            ("a copybook", ("OUTER", "IN-A", ("OTHER-REC",)), ("cp/outer.cpy", 1, (("main.cbl", 17),))),
            ("a copybook in a copybook", ("OUTER", "IN-B", ("IN-G", "OTHER-REC"), 10),
             ("cp/inner.cpy", 1, (("cp/outer.cpy", 3), ("main.cbl", 17)))),
            ("back in the copybook", ("OUTER", "IN-C", ("OTHER-REC",)), ("cp/outer.cpy", 4, (("main.cbl", 17),))),
            ("back in the program", ("OUTER", "LK", (), 1, "linkage"), ("main.cbl", 19, ())),
            ("an index name, where INDEXED BY names it", ("OUTER", "T-JX", (), 0), ("main.cbl", 12, ())),
            ("a condition name under FILLER", ("OUTER", "A-YES", ("A-1", "REC"), 88), ("main.cbl", 10, ())),
            ("a 66 under its record", ("OUTER", "REN", ("REC",), 66), ("main.cbl", 15, ())),
            ("the nested program's own", ("INNER", "IN-A", ("OTHER-REC",)), ("main.cbl", 30, ())),
            ("a GLOBAL item of the program around", ("INNER", "CNT", ("REC",)), ("main.cbl", 14, ())),
        ]
        for why, args, (path, line, copies) in cases:
            with self.subTest(why):
                found = find(*args)
                self.assertIsNotNone(found)
                self.assertEqual((found.path, found.line, found.copies), (path, line, copies))

    def test_what_is_not_the_item(self):
        cases = [
            ("another level", ("OUTER", "A-1", ("REC",), 5)),
            ("other groups", ("OUTER", "A-1", ("TBL", "REC"), 10)),
            ("another section", ("OUTER", "LK", (), 1, "working")),
            ("a screen item", ("OUTER", "A-1", ("SCR",), 5)),
            ("a constant", ("OUTER", "K", (), 1)),
            ("no such program", ("NONE", "IN-A", ("OTHER-REC",))),
        ]
        for why, args in cases:
            with self.subTest(why):
                self.assertIsNone(find(*args))

    def test_clauses_as_written(self):
        a_1 = find("OUTER", "A-1", ("REC",), 10)
        self.assertEqual(a_1.level, "10")
        self.assertEqual(clause_text(a_1.clauses, "PIC"), "X(3)")
        self.assertEqual(clause_text(a_1.clauses, "VALUE"), "'a. b'")
        self.assertEqual(a_1.parents[0][:2], (5, None))
        self.assertEqual(a_1.parents[1][:2], (1, "REC"))
        self.assertIn(("GLOBAL", "GLOBAL"), a_1.parents[1][2])
        key = find("OUTER", "T-KEY", ("TBL", "REC"), 10)
        self.assertEqual(clause_text(key.clauses, "USAGE"), "COMP-3")
        self.assertEqual(clause_text(key.clauses, "SIGN"), "LEADING SEPARATE CHARACTER")
        self.assertEqual(clause_text(key.parents[0][2], "OCCURS"),
                         "2 TO 4 TIMES DEPENDING ON CNT ASCENDING KEY IS T-KEY INDEXED BY T-IX T-JX")
        yes = find("OUTER", "A-YES", ("A-1", "REC"), 88)
        self.assertEqual(clause_text(yes.clauses, "VALUE"), "'Y' 'y' WHEN SET TO FALSE 'N'")
        cnt = find("OUTER", "CNT", ("REC",))
        self.assertEqual(cnt.clauses, (("PIC", "PIC 99"), ("USAGE", "COMP"), ("SYNC", "SYNC")))
        self.assertEqual(clause_text(find("OUTER", "IN-G", ("OTHER-REC",)).clauses, "USAGE"), "COMP-5")
        self.assertEqual(clause_text(find("OUTER", "IN-C", ("OTHER-REC",)).clauses, "JUSTIFIED"), "JUSTIFIED RIGHT")
        self.assertEqual(clause_text(find("OUTER", "REN", ("REC",), 66).clauses, "RENAMES"), "A-1")
        index = find("OUTER", "T-IX", (), 0)
        self.assertEqual((index.level, index.clauses, index.parents[0][1]), ("", (), "TBL"))


class GeneratedUnitsTest(unittest.TestCase):
    """Every item the map's own parse makes of cobc's .i files is found, at a
    line of the real source file that holds its name, with its PICTURE."""

    def test_every_item_of_the_generated_units(self):
        for stem in ("orders", "free"):
            with open(os.path.join(GENERATED, stem + ".i"), encoding="utf-8") as handle:
                text = handle.read()
            lines = text.splitlines()
            programs = data_entries.parse_programs(text)
            record_layout.lay_out_programs(programs)
            checked = 0
            for program in programs:
                for entry in program.entries:
                    if entry.name is None:
                        continue
                    data = entry.parent if entry.level == 88 else entry
                    qualifiers = ((data.name,) if entry.level == 88 and data.name else ()) + data.qualifiers()
                    with self.subTest(stem=stem, program=program.program_id, name=entry.name):
                        found = entry_source.find(lines, program.program_id, entry.name, qualifiers, entry.level,
                                                  entry.section)
                        self.assertIsNotNone(found)
                        if entry.pic is not None:
                            self.assertEqual(clause_text(found.clauses, "PIC").upper(), entry.pic.upper())
                        with open(os.path.join(PROGRAMS, found.path), encoding="utf-8") as source:
                            written = source.read().splitlines()[found.line - 1]
                        self.assertIn(entry.name, written.upper())
                        checked += 1
            self.assertGreater(checked, 5)


if __name__ == "__main__":
    unittest.main()
