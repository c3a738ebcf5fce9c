# SPDX-License-Identifier: MIT
"""A literal as the bytes a MOVE of it leaves in an item.

The texts of MOVED are what GnuCOBOL 3.1.2 programs DISPLAYed after their own
MOVE of the literal into an item of that clause (cobc -g -x, default options);
the bytes encode() makes must read back, through decode, as that text. The
end-to-end test set_items compares the bytes themselves with the program's.
"""

import decimal
import unittest

from glimber_gdb.libcob import decode, encode
from glimber_gdb.libcob.encode import EncodeError, parse_literal
from glimber_gdb.libcob.field_attr import (
    COB_FLAG_BINARY_SWAP, COB_FLAG_BINARY_TRUNC, COB_FLAG_BLANK_ZERO, COB_FLAG_HAVE_SIGN,
    COB_FLAG_JUSTIFIED, COB_FLAG_NO_SIGN_NIBBLE, COB_FLAG_REAL_BINARY, COB_FLAG_SIGN_LEADING,
    COB_FLAG_SIGN_SEPARATE, FieldAttr)
from glimber_gdb.source.pictures import pic_runs

S = COB_FLAG_HAVE_SIGN
SWAP_TRUNC = COB_FLAG_BINARY_SWAP | COB_FLAG_BINARY_TRUNC


def pic(text):
    return tuple(pic_runs(text))


# (clause, attr, size, literal, what DISPLAY showed after MOVE literal TO item)
MOVED = [
    ("PIC S9(3)V99", FieldAttr(0x10, 5, 2, S, None), 5, "-12.5", "-012.50"),
    ("PIC S9(3)V99 SIGN LEADING", FieldAttr(0x10, 5, 2, S | COB_FLAG_SIGN_LEADING, None), 5, "-12.5", "-012.50"),
    ("PIC S9(3)V99 SIGN TRAILING SEPARATE", FieldAttr(0x10, 5, 2, S | COB_FLAG_SIGN_SEPARATE, None), 6,
     "-12.5", "012.50-"),
    ("PIC S9(3)V99 SIGN LEADING SEPARATE",
     FieldAttr(0x10, 5, 2, S | COB_FLAG_SIGN_SEPARATE | COB_FLAG_SIGN_LEADING, None), 6, "-12.5", "-012.50"),
    ("PIC 9(3)V99", FieldAttr(0x10, 5, 2, 0, None), 5, "-12.5", "012.50"),
    ("PIC S9(4) COMP", FieldAttr(0x11, 4, 0, S | SWAP_TRUNC, None), 2, "12345.678", "+2345"),
    ("PIC 9(3)V9 COMP", FieldAttr(0x11, 4, 1, SWAP_TRUNC, None), 2, "-7.25", "007.2"),
    ("PIC S9(5)V99 COMP-3", FieldAttr(0x12, 7, 2, S, None), 4, "12345.678", "+12345.67"),
    ("PIC 9(4) COMP-3", FieldAttr(0x12, 4, 0, 0, None), 3, "12345.678", "2345"),
    ("PIC S9(4) COMP-5", FieldAttr(0x11, 4, 0, S | COB_FLAG_REAL_BINARY, None), 2, "99999", "-31073"),
    ("PIC 9(4)V9 COMP-6", FieldAttr(0x12, 5, 1, COB_FLAG_NO_SIGN_NIBBLE, None), 3, "12345.678", "2345.6"),
    ("PIC 9(4) COMP-X", FieldAttr(0x11, 4, 0, COB_FLAG_BINARY_SWAP, None), 2, "65534", "5534"),
    ("BINARY-CHAR", FieldAttr(0x11, 2, 0, S | COB_FLAG_REAL_BINARY, None), 1, "-100", "-100"),
    ("BINARY-SHORT UNSIGNED", FieldAttr(0x11, 4, 0, COB_FLAG_REAL_BINARY, None), 2, "65535", "65535"),
    ("BINARY-DOUBLE", FieldAttr(0x11, 18, 0, S | COB_FLAG_REAL_BINARY, None), 8, "1234567890123",
     "+00000001234567890123"),
    ("COMP-1", FieldAttr(0x13, 15, 8, S | 0x0200, None), 4, "-12.5", "-12.5"),
    ("COMP-2", FieldAttr(0x14, 34, 17, S | 0x0200, None), 8, "0.1", "0.09999999999999999"),
    ("PIC X(5)", FieldAttr(0x21, 0, 0, 0, None), 5, '"AB"', '"AB   "'),
    ("PIC X(5) JUSTIFIED RIGHT", FieldAttr(0x21, 0, 0, COB_FLAG_JUSTIFIED, None), 5, '"AB"', '"   AB"'),
    ("PIC X(3)", FieldAttr(0x21, 0, 0, 0, None), 3, '"ABCDE"', '"ABC"'),
    ("PIC X(4)", FieldAttr(0x21, 0, 0, 0, None), 4, "42", '"42  "'),
    ("PIC X(3)", FieldAttr(0x21, 0, 0, 0, None), 3, "LOW-VALUES", '"\\x00\\x00\\x00"'),
    ("PIC X(2)", FieldAttr(0x21, 0, 0, 0, None), 2, "high-value", '"\\xff\\xff"'),
    ("PIC X(4)", FieldAttr(0x21, 0, 0, 0, None), 4, "ZEROS", '"0000"'),
]

# (PICTURE, flags, literal, the edited text DISPLAY showed)
EDITED = [
    ("-ZZ9.99", S, "-5.5", "-  5.50"),
    ("-ZZ9.99", S, "0", "   0.00"),
    ("$$,$$9.99CR", S, "-1234.5", "$1,234.50CR"),
    ("$$,$$9.99CR", S, "0", "    $0.00  "),
    ("***,**9", 0, "42", "*****42"),
    ("***,**9", 0, "0", "******0"),
    # CURRENCY SIGN IS "#": the program's own symbol floats as $ does.
    ("####9.99", 0, "7.25", "   #7.25"),
    ("#9999.99", 0, "12.5", "#0012.50"),
]

# (clause, (type, digits, scale, flags), literal, the bytes the program's own
# MOVE of the literal left, in hex), printed by record_encode_cases.py: under
# -fsign=EBCDIC (python3 record_encode_cases.py cobc -fsign=EBCDIC) ...
EBCDIC_MOVED = [
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '-12.5', "303132357d"),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '12.5', "303132357b"),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '0', "303030307b"),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '-0.07', "3030303050"),
    ('PIC S9(3)V99 SIGN LEADING', (0x10, 5, 2, 0x0005), '-12.5', "7d31323530"),
    ('PIC S9(3)V99 SIGN LEADING', (0x10, 5, 2, 0x0005), '12.5', "7b31323530"),
    ('PIC S999', (0x10, 3, 0, 0x0001), '123', "313243"),
    ('PIC S999', (0x10, 3, 0, 0x0001), '-120', "31327d"),
    ('PIC S999', (0x10, 3, 0, 0x0001), '-9', "303052"),
    ('PIC S999', (0x10, 3, 0, 0x0001), '0', "30307b"),
    ('PIC S9(3)V99 SIGN TRAILING SEPARATE', (0x10, 5, 2, 0x0003), '-12.5', "30313235302d"),
    ('PIC 999', (0x10, 3, 0, 0x0000), '-12', "303132"),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), '-12.5', "01250d"),
    ('PIC SV999', (0x10, 3, 3, 0x0001), '-0.125', "31324e"),
    ('PIC ZZ9.99-', (0x24, 5, 2, 0x0001), '-7.25', "2020372e32352d"),
    ('PIC ZZZ,ZZ9.99', (0x24, 8, 2, 0x0000), '1234.5', "2020312c3233342e3530"),
]
# ... and with DECIMAL-POINT IS COMMA (python3 record_encode_cases.py --comma).
COMMA_MOVED = [
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '-12,5', "3031323570"),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '12,5', "3031323530"),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), '-0,07', "3030303077"),
    ('PIC S9(3)V99 SIGN LEADING', (0x10, 5, 2, 0x0005), '-12,5', "7031323530"),
    ('PIC S9(3)V99 SIGN TRAILING SEPARATE', (0x10, 5, 2, 0x0003), '-12,5', "30313235302d"),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), '-12,5', "01250d"),
    ('PIC SV999', (0x10, 3, 3, 0x0001), '-0,125', "313275"),
    ('PIC ZZ9,99-', (0x24, 5, 2, 0x0001), '-7,25', "2020372c32352d"),
    ('PIC ZZZ.ZZ9,99', (0x24, 8, 2, 0x0000), '1234,5', "2020312e3233342c3530"),
]
EBCDIC = decode.DisplayOptions(ebcdic_sign=True)
COMMA = decode.DisplayOptions(decimal_point=",")


def recorded_attr(clause, numbers):
    picture = clause.split()[1]
    return FieldAttr(*numbers, pic(picture) if numbers[0] == 0x24 else None)


class EncodeTest(unittest.TestCase):
    def test_bytes_of_the_programs_own_move_under_its_options(self):
        for options, rows in ((EBCDIC, EBCDIC_MOVED), (COMMA, COMMA_MOVED)):
            for clause, numbers, literal, moved in rows:
                with self.subTest(options=options, clause=clause, literal=literal):
                    expected = bytes.fromhex(moved)
                    attr = recorded_attr(clause, numbers)
                    data = encode.encode(parse_literal(literal, options), attr, len(expected), options)
                    self.assertEqual(data.hex(), moved)

    def test_a_decimal_comma_program_takes_either_decimal_mark(self):
        attr = FieldAttr(0x10, 5, 2, S, None)
        for literal in ("-12,5", "-12.5", "-12,50", "-,5"):
            with self.subTest(literal=literal):
                self.assertEqual(parse_literal(literal, COMMA).value, decimal.Decimal(literal.replace(",", ".")))
        self.assertEqual(encode.encode(parse_literal("-12.5", COMMA), attr, 5, COMMA), b"0125p")
        for bad, options in (("12,5", None), ("12,5", EBCDIC), ("1.234,5", COMMA), ("1,2,3", COMMA)):
            with self.subTest(bad=bad, options=options):
                with self.assertRaisesRegex(EncodeError, "^glimber-set: "):
                    parse_literal(bad, options)

    def test_pretty_display_does_not_change_what_is_stored(self):
        plain = decode.DisplayOptions(pretty_display=False)
        for clause, attr, size, literal, _ in MOVED:
            with self.subTest(clause=clause, literal=literal):
                self.assertEqual(encode.encode(parse_literal(literal), attr, size, plain),
                                 encode.encode(parse_literal(literal), attr, size))

    def test_ebcdic_condition_value_reads_back(self):
        attr = FieldAttr(0x10, 3, 0, S, None)
        self.assertEqual(encode.condition_bytes(((decimal.Decimal(-5), decimal.Decimal(-5)),), (), True,
                                                attr, 3, "C", EBCDIC), b"00N")

    def test_moved_literals_read_back_as_display_showed(self):
        for clause, attr, size, literal, shown in MOVED:
            with self.subTest(clause=clause, literal=literal):
                data = encode.encode(parse_literal(literal), attr, size)
                self.assertEqual(len(data), size)
                self.assertEqual(decode.field_text(data, attr), shown)

    def test_edited_pictures(self):
        for picture, flags, literal, shown in EDITED:
            with self.subTest(picture=picture, literal=literal):
                attr = FieldAttr(0x24, 0, 2 if "." in picture else 0, flags, pic(picture))
                data = encode.encode(parse_literal(literal), attr, len(shown))
                self.assertEqual(data.decode("latin-1"), shown)

    def test_blank_when_zero(self):
        attr = FieldAttr(0x24, 3, 0, COB_FLAG_BLANK_ZERO, pic("999"))
        self.assertEqual(encode.encode(parse_literal("0"), attr, 3), b"   ")
        self.assertEqual(encode.encode(parse_literal("7"), attr, 3), b"007")

    def test_numbers_round_trip_through_the_value(self):
        attrs = [FieldAttr(0x10, 7, 3, S, None), FieldAttr(0x12, 7, 3, S, None),
                 FieldAttr(0x11, 7, 3, S | SWAP_TRUNC, None)]
        sizes = [7, 4, 4]
        for attr, size in zip(attrs, sizes):
            for text in ("-1234.567", "0", "+3", "9999.999", "-0.001"):
                with self.subTest(attr=attr, text=text):
                    data = encode.encode(parse_literal(text), attr, size)
                    self.assertEqual(decode.numeric_value(data, attr), decimal.Decimal(text))

    def test_zoned_and_packed_bytes(self):
        self.assertEqual(encode.encode(parse_literal("-12.5"), FieldAttr(0x10, 5, 2, S, None), 5), b"0125p")
        self.assertEqual(encode.encode(parse_literal("-12.5"), FieldAttr(0x12, 5, 2, S, None), 3),
                         bytes.fromhex("01250d"))
        self.assertEqual(encode.encode(parse_literal("12"), FieldAttr(0x12, 4, 0, 0, None), 3),
                         bytes.fromhex("00012f"))

    def test_quoted_literals_as_glimber_prints_them(self):
        self.assertEqual(parse_literal('"A\\"B\\\\\\x41"').value, b'A"B\\A')
        self.assertEqual(parse_literal("'ab'").value, b"ab")

    def test_refusals(self):
        numeric = FieldAttr(0x10, 3, 0, 0, None)
        alnum = FieldAttr(0x21, 0, 0, 0, None)
        cases = [
            ('"ABC"', numeric, "a numeric item takes a number"),
            ("SPACES", numeric, "cannot take SPACES"),
            ("1.5", alnum, "only an integer"),
            ("true", alnum, "condition names"),
            ('"AB"', FieldAttr(0x40, 0, 0, 0, None), "national"),
        ]
        for literal, attr, message in cases:
            with self.subTest(literal=literal):
                with self.assertRaisesRegex(EncodeError, "^glimber-set: .*" + message):
                    encode.encode(parse_literal(literal), attr, 3)
        for bad in ("12..5", "abc", '"A\\q"', '"A"B"', ""):
            with self.subTest(bad=bad):
                with self.assertRaisesRegex(EncodeError, "^glimber-set: "):
                    parse_literal(bad)

    def test_condition_names(self):
        attr = FieldAttr(0x21, 0, 0, 0, None)
        ranges = ((b"Y", b"Y"), (b"O", b"O"))
        self.assertEqual(encode.condition_bytes(ranges, ((b"?", b"?"),), False, attr, 1, "C"), b"?")
        self.assertEqual(encode.condition_bytes(ranges, (), True, attr, 1, "C"), b"Y")
        with self.assertRaisesRegex(EncodeError, "no WHEN SET TO FALSE"):
            encode.condition_bytes(ranges, (), False, attr, 1, "C")
        with self.assertRaisesRegex(EncodeError, "does not fit"):
            encode.condition_bytes(((b"LONG", b"LONG"),), (), True, attr, 1, "C")
        numeric = FieldAttr(0x10, 2, 0, 0, None)
        D = decimal.Decimal
        self.assertEqual(encode.condition_bytes(((D(90), D(99)),), (), True, numeric, 2, "H"), b"90")
        with self.assertRaisesRegex(EncodeError, "does not fit"):
            encode.condition_bytes(((D(100), D(100)),), (), True, numeric, 2, "H")


if __name__ == "__main__":
    unittest.main()
