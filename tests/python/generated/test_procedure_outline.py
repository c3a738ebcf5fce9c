# SPDX-License-Identifier: MIT
"""Paragraphs, sections, statement lines and the program and paragraph of a
line, read from generated C."""

import os
import unittest

from glimber_gdb.generated import generated_c
from glimber_gdb.generated import procedure_outline as po

GENERATED_FOLDER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data_map_generated")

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


class FrameTitleTest(unittest.TestCase):
    def test_lines(self):
        outline = po.parse(C_TEXT)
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
                self.assertEqual(outline.title(source, line), expected)

    def test_a_c_line_is_in_the_statement_started_last(self):
        outline = po.parse(C_TEXT)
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
                self.assertEqual(outline.statement_before(c_line, first), expected)


    def test_one_parse_gives_titles_and_labels(self):
        outline = po.parse(C_TEXT)
        main, nested = outline.programs
        # cobc's own error handler names no paragraph and is no label.
        self.assertEqual([(l.kind, l.name) for l in main.labels],
                         [("Program", "MAINPROG"), ("Section", "MAIN"), ("Paragraph", "P1"),
                          ("Section", "OTHER-S")])
        self.assertEqual(outline.title("main.cbl", 0), "MAINPROG OTHER-S")
        self.assertEqual(nested.name, "NESTED")
        self.assertEqual(outline.functions, {"MAINPROG_": main})


class OutlineInBlocksTest(unittest.TestCase):
    """A generated .c read in blocks is outlined as read whole."""

    def test_a_c_read_in_blocks_is_outlined_as_read_whole(self):
        # Two programs (one nested) of a real cobc -g output, and the
        # hand-made one, cut at every size from a few bytes up.
        def said(outline):
            return ([(p.name, sorted(p.statements), [(l.kind, l.name, l.section, l.file, l.line, l.first)
                                                    for l in p.labels]) for p in outline.programs],
                    {name: p.name for name, p in outline.functions.items() if p}, outline._places, outline._code)
        with open(os.path.join(GENERATED_FOLDER, "orders.c"), encoding="latin-1") as handle:
            texts = [handle.read(), GENERATED]
        for text in texts:
            whole = said(po.parse(text))
            self.assertTrue(whole[0][0][1] and whole[3])
            for size in (1, 7, 100, 4096):
                with self.subTest(text=text[:20], size=size):
                    chunks = (text[at:at + size] for at in range(0, len(text), size))
                    self.assertEqual(said(po.parse_blocks(generated_c.c_blocks(chunks))), whole)


if __name__ == "__main__":
    unittest.main()
