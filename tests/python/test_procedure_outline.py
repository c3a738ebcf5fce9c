# SPDX-License-Identifier: MIT
"""Paragraphs, sections and statement lines read from generated C."""

import unittest

from glimber_gdb import procedure_outline as po

# The shape cobc 3.1 gives the PROCEDURE DIVISION code: a comment before each
# header and statement; only statements store module->module_stmt.
GENERATED = """
/* PROGRAM-ID 'MAINP' */
static int
MAINP_ (const int entry)
{
  /* Line: 11        : Entry     MAINP                   : main.cbl */
  l_2:;
#line 11 "main.cbl"
  ENTRY_MAINP:;
  /* Line: 12        : Section   FIRST-SECTION           : main.cbl */
#line 12 "main.cbl"
  SECTION_FIRST__SECTION:;
  /* Line: 13        : Paragraph START-HERE              : main.cbl */
#line 13 "main.cbl"
  cob_nop ();
  /* Line: 14        : MOVE               : main.cbl */
  module->module_stmt = 0x0010000E;
#line 14 "main.cbl"
  /* Line: 3         : ADD                : book.cpy */
  module->module_stmt = 0x00200003;
#line 3 "book.cpy"
  /* Line: 20        : Paragraph EMPTY-PARA              : main.cbl */
  l_7:;
  /* Line: 21        : Section   OTHER-SECTION           : main.cbl */
  /* Line: 22        : Paragraph START-HERE              : main.cbl */
  l_8:;
  /* Line: 23        : DISPLAY            : main.cbl */
  module->module_stmt = 0x00100017;
}
/* End PROGRAM-ID 'MAINP' */
/* PROGRAM-ID 'InnerP' */
static int
InnerP_ (const int entry)
{
  /* Line: 31        : Entry     InnerP                  : main.cbl */
  /* Line: 32        : Paragraph START-HERE              : main.cbl */
  /* Line: 33        : GOBACK             : main.cbl */
  module->module_stmt = 0x00100021;
}
"""


class OutlineTest(unittest.TestCase):
    def setUp(self):
        self.outlines = po.outline(GENERATED)

    def test_statements_are_the_lines_that_store_module_stmt(self):
        main, inner = self.outlines
        self.assertEqual((main.name, inner.name), ("MAINP", "INNERP"))
        self.assertEqual(main.statements, {("main.cbl", 14), ("book.cpy", 3), ("main.cbl", 23)})
        self.assertEqual(inner.statements, {("main.cbl", 33)})

    def test_labels_with_their_first_statement(self):
        shown = [(l.kind, l.name, l.section, l.first) for l in self.outlines[0].labels]
        self.assertEqual(shown, [
            ("Program", "MAINP", None, ("main.cbl", 14)),
            ("Section", "FIRST-SECTION", None, ("main.cbl", 14)),
            ("Paragraph", "START-HERE", "FIRST-SECTION", ("main.cbl", 14)),
            # A paragraph without statements runs on into the next one.
            ("Paragraph", "EMPTY-PARA", "FIRST-SECTION", ("main.cbl", 23)),
            ("Section", "OTHER-SECTION", None, ("main.cbl", 23)),
            ("Paragraph", "START-HERE", "OTHER-SECTION", ("main.cbl", 23)),
        ])

    def test_matching_by_qualified_name(self):
        cases = [
            ("START-HERE", [], ["START-HERE OF FIRST-SECTION OF MAINP",
                                "START-HERE OF OTHER-SECTION OF MAINP", "START-HERE OF INNERP"]),
            ("START-HERE", ["OTHER-SECTION"], ["START-HERE OF OTHER-SECTION OF MAINP"]),
            ("START-HERE", ["MAINP"], ["START-HERE OF FIRST-SECTION OF MAINP",
                                       "START-HERE OF OTHER-SECTION OF MAINP"]),
            ("START-HERE", ["FIRST-SECTION", "MAINP"], ["START-HERE OF FIRST-SECTION OF MAINP"]),
            # Qualifiers go from the inside out.
            ("START-HERE", ["MAINP", "FIRST-SECTION"], []),
            ("START-HERE", ["INNERP"], ["START-HERE OF INNERP"]),
            ("OTHER-SECTION", ["MAINP"], ["OTHER-SECTION OF MAINP"]),
            ("INNERP", [], ["INNERP"]),
            ("INNERP", ["MAINP"], []),
            ("NOWHERE", [], []),
        ]
        for name, qualifiers, wanted in cases:
            with self.subTest(name=name, qualifiers=qualifiers):
                found = po.matching_labels(self.outlines, name, qualifiers)
                self.assertEqual([l.qualified() for l in found], wanted)


class ReferenceTest(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("start-here", ("START-HERE", [])),
            ("  A of  S  IN p ", ("A", ["S", "P"])),
            ('"MAINP"', ("MAINP", [])),
        ]
        for text, wanted in cases:
            with self.subTest(text=text):
                self.assertEqual(po.parse_label_reference(text), wanted)

    def test_refusals(self):
        for text in ("", "A OF", "A B", "A OF S OF P OF Q"):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    po.parse_label_reference(text)


if __name__ == "__main__":
    unittest.main()
