# SPDX-License-Identifier: MIT
"""Tests of the program text of source lines: fixed form areas, free form,
directives and the window around a line."""

import unittest

from glimber_gdb import source_window


class ProgramTextTest(unittest.TestCase):
    def test_fixed_form(self):
        lines = [
            "000100 MOVE A TO B.                                                     PROG0001",
            "000200*COMMENT LINE                                                     PROG0002",
            "000300 DISPLAY X *> note                                                PROG0003",
            "short",
            "",
        ]
        self.assertEqual([t.strip() for t in source_window.program_text(lines, False)],
                         ["MOVE A TO B.", "", "DISPLAY X", "", ""])

    def test_directive_switches_form(self):
        lines = ["       >>SOURCE FORMAT IS FREE", "MOVE A TO B *> c", "  >>SOURCE FIXED",
                 "000100 MOVE C TO D.                                                     SEQ"]
        texts = source_window.program_text(lines, False)
        self.assertEqual([t.strip() for t in texts], ["", "MOVE A TO B", "", "MOVE C TO D."])

    def test_free_form_from_compile_command(self):
        self.assertTrue(source_window.is_free_form("/* Compile command cobc -g -free x.cob */"))
        self.assertFalse(source_window.is_free_form("/* Compile command cobc -g x.cob */"))

    def test_window_counts_lines_with_content(self):
        texts = ["a", "", "b", "c", "", "", "d", "e"]
        self.assertEqual(source_window.window(texts, 4, 1), [(3, "b"), (4, "c"), (5, ""), (6, ""), (7, "d")])
        self.assertEqual(source_window.window(texts, 4, 0), [(4, "c")])
        self.assertEqual(source_window.window(texts, 99, 1), [])


if __name__ == "__main__":
    unittest.main()
