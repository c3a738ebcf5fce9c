# SPDX-License-Identifier: MIT
"""Tests of the names a unit defines and of names in the program text."""

import unittest

from glimber_gdb.generated import generated_c
from glimber_gdb.source import data_entries, unit_names

C_TEXT = """/* PROGRAM-ID 'PAYROLL' */
  /* Line: 12        : Entry     PAYROLL                 : pay.cbl */
  /* Line: 13        : Section   MAIN                    : pay.cbl */
  /* Line: 14        : Paragraph CALC-PAY                : pay.cbl */
  /* Line: 0         : Paragraph Default Error Handler   : pay.cbl */
  h_PAY_FILE->select_name = (const char *)"pay-file";
"""
I_TEXT = """#line 1 "pay.cbl"
 IDENTIFICATION DIVISION.
 PROGRAM-ID. PAYROLL.
 DATA DIVISION.
 FILE SECTION.
 FD PAY-FILE.
 01 PAY-REC PIC X(10).
 WORKING-STORAGE SECTION.
 01 WS-TABLE.
    05 WS-AMT PIC S9(5)V99 OCCURS 5 INDEXED BY AMT-IDX.
 PROCEDURE DIVISION.
"""


class DefinedNamesTest(unittest.TestCase):
    def test_generated_c(self):
        self.assertEqual(unit_names.from_generated_c(C_TEXT), {"PAYROLL", "MAIN", "CALC-PAY", "PAY-FILE"})

    def test_generated_c_read_in_blocks(self):
        for size in (1, 9, 64):
            with self.subTest(size=size):
                chunks = (C_TEXT[at:at + size] for at in range(0, len(C_TEXT), size))
                self.assertEqual(unit_names.from_generated_c(generated_c.c_blocks(chunks)),
                                 {"PAYROLL", "MAIN", "CALC-PAY", "PAY-FILE"})

    def test_preprocessed(self):
        names = unit_names.from_preprocessed(I_TEXT)
        for name in ("PAYROLL", "PAY-FILE", "PAY-REC", "WS-TABLE", "WS-AMT", "AMT-IDX"):
            self.assertIn(name, names)
        for word in ("S9", "V99", "X", "OCCURS"):
            self.assertNotIn(word, names)

    def test_names_in_any_case_are_upper_case(self):
        """The names are the entries' own strings: the parser must have
        upper-cased them (a PROGRAM-ID is kept as written, and is not)."""
        text = I_TEXT.replace("PAYROLL", "payroll").replace("PAY-FILE", "Pay-File").replace(
            "WS-AMT", "ws-amt").replace("AMT-IDX", "amt-idx").replace("PAY-REC", "pay-Rec")
        self.assertNotEqual(text, I_TEXT)
        names = unit_names.from_preprocessed(text)
        self.assertEqual(names, unit_names.from_preprocessed(I_TEXT))
        self.assertIn("PAY-FILE", names)
        self.assertIn("AMT-IDX", names)

    def test_names_noted_for_a_preprocessed_file_while_it_is_the_same(self):
        programs = data_entries.parse_programs(I_TEXT)
        unit_names.note("pay.i", (10, 20, 30), programs)
        self.assertEqual(unit_names.noted("pay.i", (10, 20, 30)), unit_names.from_preprocessed(I_TEXT))
        self.assertIsNone(unit_names.noted("pay.i", (10, 21, 30)))
        self.assertIsNone(unit_names.noted("other.i", (10, 20, 30)))

    def test_unit_names_hold_both_kinds_and_nothing_else(self):
        names = unit_names.UnitNames(unit_names.from_generated_c(C_TEXT),
                                        unit_names.from_preprocessed(I_TEXT))
        for name in ("CALC-PAY", "MAIN", "PAY-FILE", "PAYROLL", "AMT-IDX", "WS-AMT", "PAY-REC", "WS-TABLE"):
            self.assertIn(name, names)
        # Before the first, between two and after the last of the sorted names.
        for word in ("", "A", "PAY-RE", "PAY-RECS", "ZZZ", "S9", "ws-amt"):
            self.assertNotIn(word, names)

    def test_in_program_text(self):
        texts = [" MOVE WS-A TO WS-B(WS-I).", ""]
        self.assertEqual(unit_names.in_program_text(["WS-A", "PAYROLL", "WS-I", "WS-B"], texts),
                         ["WS-A", "WS-I", "WS-B"])


if __name__ == "__main__":
    unittest.main()
