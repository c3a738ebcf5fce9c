# SPDX-License-Identifier: MIT
"""Tests of finding the program and paragraph of a line from the generated C."""

import unittest

from glimber_gdb.procedure_names import frame_title, procedure_index, statement_before

# As cobc 3.1.2 -g writes it (abridged): two programs in one unit, sections,
# paragraphs, a paragraph in lower case and cobc's own error handler.
C_TEXT = """
/* PROGRAM-ID 'MAINPROG' */
static int
MAINPROG_ (const int entry)
{
  /* Line: 3         : Entry     MAINPROG                : main.cbl */
  /* Line: 4         : DISPLAY            : main.cbl */
  /* Line: 5         : Section   MAIN                    : main.cbl */
  /* Line: 6         : DISPLAY            : main.cbl */
  /* Line: 7         : Paragraph p1                      : main.cbl */
  /* Line: 8         : PERFORM            : main.cbl */
  /* Line: 2         : MOVE               : rec.cpy */
  /* Line: 9         : Section   OTHER-S                 : main.cbl */
  /* Line: 10        : DISPLAY            : main.cbl */
  /* Line: 0         : Paragraph Default Error Handler   : main.cbl */
}
/* End PROGRAM-ID 'MAINPROG' */
/* PROGRAM-ID 'NESTED' */
  /* Line: 20        : Entry     NESTED                  : main.cbl */
  /* Line: 21        : Paragraph NEST-PARA               : main.cbl */
  /* Line: 22        : GOBACK             : main.cbl */
"""


class FrameTitleTest(unittest.TestCase):
    def test_lines(self):
        index, _ = procedure_index(C_TEXT)
        cases = [
            ("before any paragraph", "main.cbl", 4, "MAINPROG"),
            ("in a section", "main.cbl", 6, "MAINPROG MAIN"),
            ("in a paragraph, upper case", "main.cbl", 8, "MAINPROG P1"),
            ("in a copybook", "rec.cpy", 2, "MAINPROG P1"),
            ("a section resets the paragraph", "main.cbl", 10, "MAINPROG OTHER-S"),
            ("the nested program", "main.cbl", 22, "NESTED NEST-PARA"),
            ("no statement there", "main.cbl", 99, None),
            ("another file", "other.cbl", 8, None),
        ]
        for why, source, line, expected in cases:
            with self.subTest(why):
                self.assertEqual(frame_title(index, source, line), expected)

    def test_a_c_line_is_in_the_statement_started_last(self):
        _, statements = procedure_index(C_TEXT)
        c_lines = C_TEXT.splitlines()
        perform = next(n for n, text in enumerate(c_lines, 1) if "PERFORM" in text)
        function = next(n for n, text in enumerate(c_lines, 1) if text.startswith("MAINPROG_"))
        cases = [
            ("on the comment", perform, function, ("main.cbl", 8)),
            ("the next statement, in a copybook", perform + 1, function, ("rec.cpy", 2)),
            ("before the function's first statement", function + 1, function, None),
            ("a function after the statements", perform, perform + 1, None),
        ]
        for why, c_line, first, expected in cases:
            with self.subTest(why):
                self.assertEqual(statement_before(statements, c_line, first), expected)


if __name__ == "__main__":
    unittest.main()
