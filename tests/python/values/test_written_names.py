# SPDX-License-Identifier: MIT
"""Tests of the names the source writes that REPLACE and COPY REPLACING made
names of the program's items: in the file of the line, in a copybook as the
COPY statements of its unit replace it, and kept while nothing changed."""

import os
import shutil
import tempfile
import unittest

from glimber_gdb.values import written_names
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef

MAIN = ["REPLACE ==WS-OLD== BY ==WS-NEW==.",
        "COPY pfxdata REPLACING ==:PFX:== BY ==WS==.",
        "COPY pfxdata REPLACING ==:PFX:== BY ==HS==.",
        "MOVE WS-OLD TO WS-COUNT. ADD 1 TO :PFX:-NOT-COPIED."]
# The REPLACE of the file that copies it acts on the copied text too.
COPYBOOK = ["01 :PFX:-COUNT PIC 9.", "01 :PFX:-NAME PIC X.", "01 :PFX:-GONE PIC X.", "MOVE WS-OLD TO :PFX:-GONE."]
ITEMS = ["WS-NEW", "WS-COUNT", "HS-COUNT", "WS-NAME"]


def program_map(names):
    return ProgramMap("PROG", [DataItem(name, (), 1, "working", StorageRef("b_8", False), 0, 1, None, (), None)
                               for name in names])


class WrittenNamesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimber-written-names-test.")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.addCleanup(written_names._renamed.clear)
        self.main, self.copybook = self.file("prog.cbl"), self.file("cp/pfxdata.cpy")
        self.unit = [(self.main, list(MAIN)), (self.copybook, list(COPYBOOK))]
        self.map = program_map(ITEMS)

    def file(self, relative):
        path = os.path.join(self.dir, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        open(path, "w").close()
        return path

    def test_replaced_names_in_the_file_and_in_a_copybook_as_its_copies_replace_it(self):
        main_texts, copybook_texts = self.unit[0][1], self.unit[1][1]
        cases = [
            ("the program's own file", main_texts, self.main, {"WS-OLD": ("WS-NEW",)}),
            # Copied twice, one written name is two items; one made no item's name is none.
            ("a copybook", copybook_texts, self.copybook,
             {":PFX:-COUNT": ("HS-COUNT", "WS-COUNT"), ":PFX:-NAME": ("WS-NAME",), "WS-OLD": ("WS-NEW",)}),
            ("no file named", main_texts, None, {"WS-OLD": ("WS-NEW",)}),
            ("no program text", None, self.main, {}),
        ]
        for why, texts, path, expected in cases:
            with self.subTest(why):
                self.assertEqual(written_names.replaced_names(texts, self.map, path, self.unit), expected)

    def test_kept_while_the_texts_the_map_and_the_unit_stay(self):
        texts = self.unit[1][1]
        found = written_names.replaced_names(texts, self.map, self.copybook, self.unit)
        self.assertIs(written_names.replaced_names(texts, self.map, self.copybook, list(self.unit)), found)
        changed = [(self.main, MAIN[:2] + MAIN[3:]), self.unit[1]]    # the HS copy is gone
        self.assertEqual(written_names.replaced_names(texts, self.map, self.copybook, changed)[":PFX:-COUNT"],
                         ("WS-COUNT",))
        self.assertEqual(written_names.replaced_names(texts, program_map(ITEMS[:2]), self.copybook, changed),
                         {"WS-OLD": ("WS-NEW",), ":PFX:-COUNT": ("WS-COUNT",)})

    def test_items_written_as_from_the_file_first_else_from_any_file_of_the_unit(self):
        cases = [
            ("WS-OLD", ("WS-NEW",)),
            # Written in the copybook alone, the line being in the program's own file.
            (":PFX:-NAME", ("WS-NAME",)),
            (":PFX:-COUNT", ("HS-COUNT", "WS-COUNT")),
            (":PFX:-NOT-COPIED", ()),
            ("WS-COUNT", ()),
        ]
        for written, expected in cases:
            with self.subTest(written=written):
                self.assertEqual(written_names.items_written_as(self.unit[0][1], self.map, self.main, self.unit,
                                                                written), expected)


if __name__ == "__main__":
    unittest.main()
