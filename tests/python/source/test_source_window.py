# SPDX-License-Identifier: MIT
"""Tests of the program text of source lines: fixed form areas, free form,
directives and the window around a line."""

import unittest

from glimber_gdb.source import source_window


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

    def test_a_line_that_only_looks_like_a_directive_changes_no_text(self):
        """A source with no ">>" or "$" in it is cut a faster way than one with
        them: the lines they share are cut alike either way."""
        lines = ["000100 MOVE A TO B. *> c                                               SEQ",
                 "      *COMMENT", "      /PAGE", "", "  ab", "DISPLAY X *> y *> z", "1234567"]
        for free in (False, True):
            for extra in ("       05 P PIC $$9.", "       DISPLAY '>>'"):
                with self.subTest(free=free, extra=extra):
                    plain = source_window.program_text(lines, free)
                    looks = source_window.program_text(lines + [extra], free)
                    self.assertEqual(looks[:-1], plain)
                    self.assertEqual(plain[0].strip(), "MOVE A TO B." if not free else "000100 MOVE A TO B.")
                    self.assertEqual(plain[1:3], ["", ""] if not free else lines[1:3])

    def test_lines_are_cut_when_asked_for_as_when_all_are(self):
        lines = ["000100 MOVE A TO B. *> c", "      *COMMENT", "       Replace ==X== BY ==Y==.", "ab"]
        for free in (False, True):
            with self.subTest(free=free):
                whole = list(source_window.program_text(lines, free))
                asked = source_window.program_text(lines, free)
                self.assertEqual([asked[i] for i in range(-len(lines), len(lines))], whole + whole)
                self.assertEqual(asked[1:3], whole[1:3])
                self.assertEqual(source_window.window(source_window.program_text(lines, free), 2, 1),
                                 source_window.window(whole, 2, 1))
                with self.assertRaises(IndexError):
                    asked[len(lines)]

    def test_program_text_tells_which_words_it_cannot_hold(self):
        texts = source_window.program_text(["       Replace ==X== BY ==Y==.", "       MOVE X TO Z."], False)
        self.assertTrue(texts.holds("REPLAC"))
        self.assertFalse(texts.holds("COPY"))
        self.assertTrue(texts.holds("ANY-OTHER-WORD"))    # not looked for: may be there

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
