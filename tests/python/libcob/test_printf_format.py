# SPDX-License-Identifier: MIT
"""The text printf makes of a format and its integer and string arguments.

Each expected text is what glibc's printf printed for the same format and
arguments (a C program built with gcc on this project's Debian machine), so
the conversions, flags, widths, precisions and length modifiers are checked
against C's own. The formats libcob's runtime errors use come last, with the
texts libcob itself printed for them."""

import unittest

from glimber_gdb.libcob.printf_format import Unformattable, formatted

STRINGS = {0x1000: "abc", 0x2000: "xyz", 0x3000: "T-EL", 0x4000: "module 'NOSUCHPGM' not found",
           0x5000: "file does not exist", 0x6000: "MISSING-FILE ('no-such-file_dat' => no-such-file.dat)",
           0x7000: "OPEN"}
MASK = (1 << 64) - 1

# (format, arguments, what glibc printed)
PRINTED = [
    ("[%d|%5d|%-5d|%05d|%+d|% d|%.3d|%5.3d|%-05d]", [-42, 42, 42, -42, 42, 42, 7, 7, 3],
     "[-42|   42|42   |-0042|+42| 42|007|  007|3    ]"),
    ("[%u|%x|%X|%#x|%#X|%#o|%o|%08x|%#08x|%lu|%ld|%hhd|%hu]",
     [4294967295, 255, 255, 255, 255, 8, 8, 255, 255, MASK, -5, 300, 70000],
     "[4294967295|ff|FF|0xff|0XFF|010|10|000000ff|0x0000ff|18446744073709551615|-5|44|4464]"),
    ("[%s|%10s|%-10s|%.2s|%*d|%-*d|%.*s|%c|%3c|%%|%p|%p]",
     [0x1000, 0x1000, 0x1000, 0x1000, 4, 7, 4, 7, 2, 0x2000, 65, 66, 0, 0x1234],
     "[abc|       abc|abc       |ab|   7|7   |xy|A|  B|%|(nil)|0x1234]"),
    ("[%#x|%.0d|%#.0o|%s]", [0, 0, 0, 0], "[0||0|(null)]"),
    # A 32-bit int passed in a 64-bit slot: its high half is not the value's.
    ("%d %u", [0xFFFFFFFF00000005, 0xABCDEF00FFFFFFFF], "5 4294967295"),
    # libcob 3.1's runtime errors, as libcob printed them (after "libcob: FILE:LINE: error: ").
    ("subscript of '%s' out of bounds: %d", [0x3000, 4], "subscript of 'T-EL' out of bounds: 4"),
    ("%s", [0x4000], "module 'NOSUCHPGM' not found"),
    ("%s (status = %02d) for file %s on %s", [0x5000, 35, 0x6000, 0x7000],
     "file does not exist (status = 35) for file MISSING-FILE ('no-such-file_dat' => no-such-file.dat) on OPEN"),
]


def format_with(form, arguments):
    return formatted(form, lambda n: arguments[n] & MASK, lambda address, limit: STRINGS[address])


class FormattedTest(unittest.TestCase):

    def test_as_glibc_printed(self):
        for form, arguments, printed in PRINTED:
            with self.subTest(form=form):
                self.assertEqual(format_with(form, arguments), printed)

    def test_string_read_at_most_the_precision(self):
        limits = []
        formatted("%.3s|%s", lambda n: 0x1000, lambda address, limit: limits.append(limit) or "abcdef")
        self.assertEqual(limits, [3, None])

    def test_no_argument_read_for_a_percent_sign(self):
        self.assertEqual(formatted("100%% done", lambda n: self.fail("read an argument"), None), "100% done")

    def test_floating_point_or_unknown_conversion_is_not_formatted(self):
        for form in ("%f", "%5.2e", "%g", "%a", "%n", "%lf"):
            with self.subTest(form=form):
                with self.assertRaises(Unformattable):
                    format_with(form, [0])


if __name__ == "__main__":
    unittest.main()
