# SPDX-License-Identifier: MIT
"""Tests of the field attributes' vocabulary against libcob's own header."""

import pathlib
import re
import unittest

from glimber_gdb.libcob import field_attr

HEADER = pathlib.Path("/usr/include/libcob/common.h")


@unittest.skipUnless(HEADER.is_file(), "libcob/common.h is not installed")
class HeaderTest(unittest.TestCase):
    """The type codes and flags are libcob's own, as the installed header has them."""

    DEFINE = re.compile(r"^#define\s+(COB_(?:TYPE|FLAG)_\w+)\s+\(?(1U\s*<<\s*\d+|0x[0-9A-Fa-f]+|\d+)U?\)?",
                        re.M)

    def header_values(self):
        values = {}
        for name, text in self.DEFINE.findall(HEADER.read_text(errors="replace")):
            shift = re.fullmatch(r"1U\s*<<\s*(\d+)", text)
            values[name] = 1 << int(shift[1]) if shift else int(text, 0)
        return values

    def test_constants_match_the_header(self):
        header = self.header_values()
        ours = {name: getattr(field_attr, name) for name in dir(field_attr)
                if name.startswith(("COB_TYPE_", "COB_FLAG_"))}
        self.assertTrue(ours)
        for name, value in ours.items():
            with self.subTest(name=name):
                self.assertEqual(header.get(name), value)
        self.assertEqual(sorted(set(header) - set(ours)), [])


if __name__ == "__main__":
    unittest.main()
