# SPDX-License-Identifier: MIT
"""Tests for outlines: a generated .c's outline parsed once while the file stays the same."""

import os
import tempfile
import unittest
from unittest import mock

from glimber_gdb.generated import generated_c, outlines
from generated.test_procedure_outline import C_TEXT, GENERATED


class OutlineOfFileTest(unittest.TestCase):
    """A generated .c is parsed once while it stays the same file."""

    def test_kept_until_the_file_changes(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "main.c")
            with open(path, "w", encoding="latin-1") as handle:
                handle.write(GENERATED)
            first = outlines.outline_of(path)
            self.assertIs(outlines.outline_of(path), first)
            self.assertEqual(set(first.functions), {"MAINP_", "InnerP_"})
            self.assertIs(first.functions["InnerP_"], first.programs[1])
            with open(path, "w", encoding="latin-1") as handle:
                handle.write(C_TEXT)
            again = outlines.outline_of(path)
            self.assertIsNot(again, first)
            self.assertEqual(again.title("main.cbl", 8), "MAINPROG P1")

    def test_a_file_that_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertIsNone(outlines.outline_of(os.path.join(folder, "gone.c")))
            path = os.path.join(folder, "big.c")
            with open(path, "w", encoding="latin-1") as handle:
                handle.write(GENERATED)
            with mock.patch.object(generated_c, "MAX_FILE_BYTES", len(GENERATED) - 1):
                self.assertIsNone(outlines.outline_of(path))
        self.assertIsNone(outlines.outline_of("bad\0path.c"))


if __name__ == "__main__":
    unittest.main()
