# SPDX-License-Identifier: MIT
"""Tests of the generated files read with their stamps: a file that changes
while it is read gives no map."""

import os
import shutil
import tempfile
import unittest

from glimber_gdb.datamap import stamped_files

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATED = os.path.join(HERE, "data_map_generated")


class StampedFiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="glimber-stamped-files-")
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_c_file_that_changes_while_it_is_read_gives_no_map(self):
        path = os.path.join(self.folder, "orders.c")
        shutil.copy(os.path.join(GENERATED, "orders.c"), path)
        chunks = stamped_files.StampedFiles().chunks(path, 4096)
        next(chunks)
        with open(path, "ab") as handle:
            handle.write(b"/* more */\n" * 1000)
        with self.assertRaisesRegex(stamped_files.NoMapError, "changed while it was read"):
            list(chunks)


if __name__ == "__main__":
    unittest.main()
