# SPDX-License-Identifier: MIT
"""Tests of a unit's source files kept on disk: found from the .i once, then
from what was kept while the .i stays the same, never from a stale entry."""

import json
import os
import unittest
from unittest import mock

from kept_home import kept_home


from glimber_gdb.source import unit_sources
from glimber_gdb.system import kept_store

I_TEXT = '#line 1 "prog.cbl"\n 01 A PIC X.\n#line 1 "cp/pfx.cpy"\n 01 B PIC X.\n#line 9 "prog.cbl"\n'


class UnitSources(unittest.TestCase):
    def setUp(self):
        self.top = kept_home(self, "glimber-unit-sources-")
        self.addCleanup(unit_sources._last.__setitem__, slice(None), [None, None])
        self.i_path = os.path.join(self.top, "prog.i")
        with open(self.i_path, "w") as out:
            out.write(I_TEXT)

    def ask(self, stamp=(1, 2, 3)):
        unit_sources._last[:] = [None, None]     # as a new session
        return unit_sources.of_unit(self.i_path, stamp)

    def test_kept_while_the_i_is_the_same(self):
        self.assertEqual(self.ask(), ["prog.cbl", "cp/pfx.cpy"])
        os.unlink(self.i_path)
        self.assertEqual(self.ask(), ["prog.cbl", "cp/pfx.cpy"])
        with self.assertRaises(OSError):
            self.ask((1, 2, 4))

    def test_read_a_block_at_a_time(self):
        lines = []
        for number in range(400):
            lines.append('#line %d "%s"' % (number, ("prog.cbl", "cp/pfx.cpy", "c%d.cpy" % (number % 7))[number % 3]))
            lines.append(" 01 A%d PIC X(%d)." % (number, number) + " " * (number * 7 % 300))
        with open(self.i_path, "w") as out:
            out.write("\n".join(lines))
        whole = unit_sources.replacing.unit_files("\n".join(lines))
        for size in (64, 1000, 1 << 20):
            with self.subTest(size=size), mock.patch.object(unit_sources, "_READ_BYTES", size):
                self.assertEqual(self.ask((size, 0, 0)), whole)

    def test_a_damaged_entry_reads_the_i_again(self):
        self.ask()
        entry = kept_store.entry_path(["unit-sources", self.i_path])
        with open(entry, "rb") as handle:
            header = json.loads(handle.read().split(b"\n", 1)[0])
        for why, files in [("not a list", "prog.cbl"), ("not names", [1]), ("missing", None)]:
            with self.subTest(why):
                forged = dict(header, files=files) if files is not None else {
                    k: v for k, v in header.items() if k != "files"}
                with open(entry, "w") as out:
                    out.write(json.dumps(forged) + "\n")
                self.assertEqual(self.ask(), ["prog.cbl", "cp/pfx.cpy"])


if __name__ == "__main__":
    unittest.main()
