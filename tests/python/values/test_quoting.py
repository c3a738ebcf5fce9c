# SPDX-License-Identifier: MIT
"""Tests of quoted text: bounded, UTF-8 where the terminal is, reversible."""

import unittest

from glimber_gdb.values import quoting


class QuotedTest(unittest.TestCase):
    def test_utf8(self):
        cases = [
            ("h\u00e9llo w\u00f6rld".encode(), True, '"h\u00e9llo w\u00f6rld"'),
            ("h\u00e9llo".encode(), False, '"h\\xc3\\xa9llo"'),
            (b"\xc3", True, '"\\xc3"'),                       # cut short
            (b"\xc3\x28", True, '"\\xc3("'),                  # not a continuation
            (b"\xe2\x82\xac 1", True, '"\u20ac 1"'),          # three bytes
            (b"\xf0\x9f\x98\x80", True, '"\U0001f600"'),      # four bytes
            (b"\xc0\xaf", True, '"\\xc0\\xaf"'),              # overlong
            (b"\xed\xa0\x80", True, '"\\xed\\xa0\\x80"'),     # a surrogate
            (b"\xc2\x85", True, '"\\xc2\\x85"'),              # C1 control
            (b"\xc2\xa0", True, '"\\xc2\\xa0"'),              # no-break space
            (b'a"\\\x00', True, '"a\\"\\\\\\x00"'),
        ]
        for data, utf8, text in cases:
            with self.subTest(data=data, utf8=utf8):
                self.assertEqual(quoting.quoted(data, utf8=utf8), text)

    def test_bound(self):
        cases = [
            (b"abcdef", 6, 4, False, '"abcd"... (6 bytes in all)'),
            (b"abcd", 4, 4, False, '"abcd"'),
            (b"abcd", 5000000, 4, False, '"abcd"... (5000000 bytes in all)'),
            (b"ab\x00cd", 5, 4, False, '"ab"... (5 bytes in all)'),       # an escape is never split
            ("\u00e9\u00e9\u00e9".encode(), 6, 2, True, '"\u00e9\u00e9"... (6 bytes in all)'),
            (b"abc", 3, 0, False, '"abc"'),
        ]
        for data, total, bound, utf8, text in cases:
            with self.subTest(data=data, bound=bound):
                self.assertEqual(quoting.quoted(data, total, bound, utf8), text)

    def test_bytes_needed_cover_the_bound(self):
        self.assertEqual(quoting.bytes_needed(10, False), 10)
        self.assertEqual(quoting.bytes_needed(10, True), 40)


if __name__ == "__main__":
    unittest.main()
