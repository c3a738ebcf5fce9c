# SPDX-License-Identifier: MIT
"""Tests of the program text of a source file kept while the file stays the
same, and of the source files of a unit as its .i names them."""

import os
import unittest

from kept_home import kept_home

from glimber_gdb.source import file_texts, source_window, unit_sources

PROGRAM = ["000100 IDENTIFICATION DIVISION.                                         PROG0001",
           "000200*A COMMENT LINE",
           "000300     MOVE WS-A TO WS-B.                                           PROG0003"]


class FileTextsTest(unittest.TestCase):
    def setUp(self):
        self.top = kept_home(self, "glimber-file-texts-")
        self.addCleanup(file_texts._texts.clear)
        self.addCleanup(unit_sources._last.__setitem__, slice(None), [None, None])
        file_texts._texts.clear()

    def write(self, relative, lines):
        path = os.path.join(self.top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write("\n".join(lines) + "\n")
        return path

    def test_program_text_kept_while_the_file_stays_the_same(self):
        path = self.write("prog.cbl", PROGRAM)
        texts = file_texts.program_text(path, False)
        self.assertEqual(list(texts), list(source_window.program_text(PROGRAM + [""], False)))
        self.assertIs(file_texts.program_text(path, False), texts)
        # The other form is another text of the same file.
        self.assertEqual(file_texts.program_text(path, True)[2], PROGRAM[2])
        self.write("prog.cbl", PROGRAM + ["000400     DISPLAY WS-C."])
        changed = file_texts.program_text(path, False)
        self.assertIsNot(changed, texts)
        self.assertEqual(changed[3].strip(), "DISPLAY WS-C.")
        self.assertIsNone(file_texts.program_text(os.path.join(self.top, "none.cbl"), False))

    def test_unit_texts_found_beside_the_c_beside_the_source_or_as_named(self):
        c_path = self.write("build/prog.c", ["/* generated */"])
        source = self.write("src/prog.cbl", PROGRAM)
        beside_c = self.write("build/rec.cpy", ["       01 REC PIC X."])
        beside_source = self.write("src/cp/pfx.cpy", ["       01 :PFX:-A PIC X."])
        absolute = self.write("lib/abs.cpy", ["       01 ABS PIC X."])
        self.write("build/prog.i", ['#line 1 "%s"' % source, '#line 1 "rec.cpy"', '#line 1 "cp/pfx.cpy"',
                                    '#line 1 "%s"' % absolute, '#line 1 "nowhere.cpy"', '#line 9 "rec.cpy"'])
        found = file_texts.unit_texts(c_path, source, False)
        self.assertEqual([path for path, _ in found], [source, beside_c, beside_source, absolute])
        self.assertEqual([texts for _, texts in found],
                         [file_texts.program_text(path, False) for path in (source, beside_c, beside_source, absolute)])
        self.assertEqual(file_texts.unit_texts(os.path.join(self.top, "build", "other.c"), source, False), [])


if __name__ == "__main__":
    unittest.main()
