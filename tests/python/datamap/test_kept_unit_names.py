# SPDX-License-Identifier: MIT
"""Tests of a unit's names kept on disk: the names kept are the names found,
and a stale, truncated, forged or foreign entry is never taken for them."""

import json
import os
import random
import unittest
import zlib
from unittest import mock

from kept_home import kept_home

from glimber_gdb.datamap import kept_unit_names
from glimber_gdb.system import kept_store

C_PATH, I_PATH = "/src/pay.c", "/src/pay.i"
STAMPS = [(C_PATH, (100, 5, 7)), (I_PATH, (40, 6, 8))]
C_NAMES = {"PAYROLL", "CALC-PAY"}
# Sorted as defined_names.of_programs gives them; a name of any latin-1 byte.
I_NAMES = ["AMT-IDX", "PAY-REC", "WS-TABLE", "WS-\xe9T\x00"]


class KeptNames(unittest.TestCase):
    def setUp(self):
        self.top = kept_home(self, "glimber-kept-names-")

    def entry(self):
        return kept_store.entry_path(["names", C_PATH, I_PATH])

    def assert_names(self, names):
        self.assertIsInstance(names, kept_unit_names.KeptNames)
        for name in sorted(C_NAMES) + I_NAMES:
            self.assertIn(name, names)
        for word in ("", "PAY", "WS-TABLES", "ZZ"):
            self.assertNotIn(word, names)

    def test_kept_names_are_the_names_while_the_files_are_the_same(self):
        kept_unit_names.save(C_PATH, I_PATH, STAMPS, C_NAMES, I_NAMES)
        self.assert_names(kept_unit_names.load(C_PATH, I_PATH, STAMPS))
        # Either file rebuilt, or the entry of another unit.
        self.assertIsNone(kept_unit_names.load(C_PATH, I_PATH, [STAMPS[0], (I_PATH, (40, 9, 8))]))
        self.assertIsNone(kept_unit_names.load(C_PATH, I_PATH, [(C_PATH, (101, 5, 7)), STAMPS[1]]))
        self.assertIsNone(kept_unit_names.load("/src/other.c", I_PATH, STAMPS))

    def test_a_damaged_or_forged_entry_is_ignored(self):
        kept_unit_names.save(C_PATH, I_PATH, STAMPS, C_NAMES, I_NAMES)
        with open(self.entry(), "rb") as handle:
            good = handle.read()

        def forged(body, **fields):
            # Its checksum fitted: what only other code could have written.
            header = json.loads(good.split(b"\n", 1)[0])
            header.update(fields, body=[len(body), zlib.crc32(body)])
            return json.dumps(header).encode() + b"\n" + body

        body = good.split(b"\n", 1)[1]
        cases = [
            ("truncated", good[:-3]),
            ("a byte changed", good[:-5] + b"X" + good[-4:]),
            ("no body", good.split(b"\n", 1)[0]),
            ("another format", good.replace(b'"format":"glimber-map ', b'"format":"glimber-map 0')),
        ]
        for why, damaged in cases:
            with self.subTest(why):
                self.assertNotEqual(damaged, good)
                with open(self.entry(), "wb") as out:
                    out.write(damaged)
                self.assertIsNone(kept_unit_names.load(C_PATH, I_PATH, STAMPS))
        with self.subTest("names not sorted"):
            # Only other code writes them so: a name may be missed, nothing raised.
            with open(self.entry(), "wb") as out:
                out.write(forged(b"ZZ\nB\nA\n\nC"))
            names = kept_unit_names.load(C_PATH, I_PATH, STAMPS)
            self.assertEqual({word in names for word in ("A", "B", "C", "ZZ", "", "Q")} - {True, False}, set())
        with self.subTest("the good entry, written again"):
            with open(self.entry(), "wb") as out:
                out.write(forged(body))
            self.assert_names(kept_unit_names.load(C_PATH, I_PATH, STAMPS))

    def test_every_name_is_found_and_no_other_word(self):
        """Halving the bytes of many names of every length, against a set."""
        rng = random.Random(17)
        for alphabet in ("AB-9\xe9\x00", "AB\xe9\udc80"):
            with self.subTest(alphabet=alphabet):
                self.assert_halving_finds(rng, alphabet)

    def assert_halving_finds(self, rng, alphabet):
        # A byte that surrogateescape kept (\udc80) sorts before é as bytes, after it as text.
        words = {"".join(rng.choice(alphabet) for _ in range(rng.randint(1, 9))) for _ in range(3000)}
        c_names = set(rng.sample(sorted(words), 40))
        i_names = sorted(words - c_names)
        kept_unit_names.save(C_PATH, I_PATH, STAMPS, c_names, i_names)
        names = kept_unit_names.load(C_PATH, I_PATH, STAMPS)
        probes = set(words)
        for word in words:
            probes.update((word[:-1], word + "A", word + "\xff", word[1:]))
        probes.update(("", "\udcff", "\ud800", "A\nB"))
        self.assertEqual({word for word in probes if word in names}, words)

    def test_a_name_with_a_line_feed_keeps_nothing(self):
        kept_unit_names.save(C_PATH, I_PATH, STAMPS, C_NAMES | {"A\nB"}, I_NAMES)
        self.assertIsNone(kept_unit_names.load(C_PATH, I_PATH, STAMPS))

    def test_no_names_round_trip(self):
        kept_unit_names.save(C_PATH, I_PATH, STAMPS, set(), [])
        names = kept_unit_names.load(C_PATH, I_PATH, STAMPS)
        self.assertIsInstance(names, kept_unit_names.KeptNames)
        self.assertNotIn("PAYROLL", names)
        self.assertNotIn("", names)

    def test_no_home_for_kept_entries_keeps_nothing(self):
        with open(os.path.join(self.top, "file"), "w"):
            pass
        with mock.patch.dict(os.environ, {"XDG_CACHE_HOME": os.path.join(self.top, "file")}):
            kept_unit_names.save(C_PATH, I_PATH, STAMPS, C_NAMES, I_NAMES)
            self.assertIsNone(kept_unit_names.load(C_PATH, I_PATH, STAMPS))


if __name__ == "__main__":
    unittest.main()
