# SPDX-License-Identifier: MIT
"""Tests of the names REPLACE and COPY REPLACING give items."""

import unittest

from glimber_gdb import replacing


class AliasesTest(unittest.TestCase):
    def test_pairs(self):
        cases = [
            (["REPLACE ==WS-OLD== BY ==WS-NEW==."], {"WS-OLD": "WS-NEW"}),
            (["COPY CUST REPLACING ==A-X== BY ==B-X==", "  C BY D."], {"A-X": "B-X", "C": "D"}),
            (["REPLACE ALSO ==P== BY ==Q== ==R== BY ==S==.", "MOVE P TO R."], {"P": "Q", "R": "S"}),
            (["REPLACE ==A B== BY ==C==."], {}),          # not one word
            (["MOVE X TO Y. REPLACE OFF."], {}),
        ]
        for texts, expected in cases:
            with self.subTest(texts=texts):
                self.assertEqual(replacing.aliases(texts), expected)


if __name__ == "__main__":
    unittest.main()
