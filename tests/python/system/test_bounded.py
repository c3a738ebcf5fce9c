# SPDX-License-Identifier: MIT
"""Tests for bounded: what is kept to answer sooner stays within its bound."""

import unittest

from glimber_gdb.system.bounded import Bounded


class BoundedTest(unittest.TestCase):

    def test_a_new_key_past_the_bound_starts_afresh(self):
        kept = Bounded(3)
        for key in "abc":
            kept[key] = key.upper()
        kept["a"] = "again"     # a key kept already never empties it
        self.assertEqual(kept, {"a": "again", "b": "B", "c": "C"})
        kept["d"] = "D"
        self.assertEqual(kept, {"d": "D"})
        self.assertEqual(kept.setdefault("e", []), [])
        self.assertEqual(kept.setdefault("e", [1]), [])
        for key in range(100):
            kept[key] = key
            self.assertLessEqual(len(kept), 3)


if __name__ == "__main__":
    unittest.main()
