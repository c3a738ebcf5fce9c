# SPDX-License-Identifier: MIT
"""Decoding item bytes: DISPLAY's text, quoting, values and condition names.

The rows of DISPLAYED are what GnuCOBOL 3.1.2 programs (plain `cobc -g -x`)
printed when they DISPLAYed an item holding those bytes; the attributes are the
item's cob_field_attr from the generated .c.h.  record_decode_cases.py, beside
this file, writes such a program and prints the rows again (it needs cobc; this
test does not).
"""

import decimal
import unittest

from glimber_gdb import decode
from glimber_gdb import field_attr
from glimber_gdb.field_attr import FieldAttr

D = decimal.Decimal

# (clause, (type, digits, scale, flags), raw bytes in hex, what DISPLAY printed)
DISPLAYED = [
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "3030313233", '00123'),
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "3939393939", '99999'),
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "3030303030", '00000'),
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "2020202020", '     '),
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "3031324133", '012A3'),
    ('PIC 9(5)', (0x10, 5, 0, 0x0000), "ffffffffff", '\\xff\\xff\\xff\\xff\\xff'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030313233", '+00123'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030313273", '-00123'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030313243", '+00120'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "303031327d", '+00120'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030313270", '-00120'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030313220", '+0012 '),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030303070", '+00000'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "2020202070", '-    0'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "3030303a70", '-000:0'),
    ('PIC S9(5)', (0x10, 5, 0, 0x0001), "ffffffffff", '+\\xff\\xff\\xff\\xff0'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "3030313233", '+00123'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "7030313233", '-00123'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "4130313233", '+00123'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "7930313233", '-90123'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "2030313233", '+ 0123'),
    ('PIC S9(5) SIGN LEADING', (0x10, 5, 0, 0x0005), "7030303030", '+00000'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "30303132332b", '00123+'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "30303132332d", '00123-'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "303031323320", '00123+'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "30303030302d", '00000+'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "20202020202d", '     -'),
    ('PIC S9(5) SIGN TRAILING SEPARATE', (0x10, 5, 0, 0x0003), "41ff3233202b", 'A\\xff23 +'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "2b3030313233", '+00123'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "2d3030313233", '-00123'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "203030313233", '+00123'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "2d3030303030", '+00000'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "2d3030302030", '-000 0'),
    ('PIC S9(5) SIGN LEADING SEPARATE', (0x10, 5, 0, 0x0007), "2d41ff323320", '-A\\xff23 '),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "3031323435", '012.45'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "3939393939", '999.99'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "2020202020", '   .00'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "3031ff3435", '01\\xff.45'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "3031322035", '012.05'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "30313235ff", '012.50'),
    ('PIC 9(3)V99', (0x10, 5, 2, 0x0000), "3a20203035", ':  .05'),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), "3031323435", '+012.45'),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), "3031323475", '-012.45'),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), "3030303070", '+000.00'),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), "3030302070", '-000.00'),
    ('PIC S9(3)V99', (0x10, 5, 2, 0x0001), "2020202075", '-   .05'),
    ('PIC S9(5)V99 SIGN LEADING SEPARATE', (0x10, 7, 2, 0x0007), "2d30303132333435", '-00123.45'),
    ('PIC S9(5)V99 SIGN TRAILING SEPARATE', (0x10, 7, 2, 0x0003), "303031323334352d", '00123.45-'),
    ('PIC SV999', (0x10, 3, 3, 0x0001), "313233", '+.123'),
    ('PIC SV999', (0x10, 3, 3, 0x0001), "313273", '-.123'),
    ('PIC SVPP99', (0x10, 4, 4, 0x0001), "3132", '+.0012'),
    ('PIC SVPP99', (0x10, 4, 4, 0x0001), "3172", '-.0012'),
    ('PIC S9(18)', (0x10, 18, 0, 0x0001), "313233343536373839313233343536373839", '+123456789123456789'),
    ('PIC 9(4) COMP', (0x11, 4, 0, 0x0820), "04d2", '1234'),
    ('PIC 9(4) COMP', (0x11, 4, 0, 0x0820), "270f", '9999'),
    ('PIC 9(4) COMP', (0x11, 4, 0, 0x0820), "2710", '0000'),
    ('PIC 9(4) COMP', (0x11, 4, 0, 0x0820), "ffff", '5535'),
    ('PIC 9(4) COMP', (0x11, 4, 0, 0x0820), "0000", '0000'),
    ('PIC S9(4) COMP', (0x11, 4, 0, 0x0821), "04d2", '+1234'),
    ('PIC S9(4) COMP', (0x11, 4, 0, 0x0821), "fb2e", '-1234'),
    ('PIC S9(4) COMP', (0x11, 4, 0, 0x0821), "ffff", '-0001'),
    ('PIC S9(4) COMP', (0x11, 4, 0, 0x0821), "8000", '-2768'),
    ('PIC S9(4) COMP', (0x11, 4, 0, 0x0821), "d8f0", '-0000'),
    ('PIC 9(2) COMP', (0x11, 2, 0, 0x0820), "63", '99'),
    ('PIC 9(2) COMP', (0x11, 2, 0, 0x0820), "ff", '55'),
    ('PIC S9(3)V99 COMP', (0x11, 5, 2, 0x0821), "00003039", '+123.45'),
    ('PIC S9(3)V99 COMP', (0x11, 5, 2, 0x0821), "ffffcfc7", '-123.45'),
    ('PIC 9(3)V99 COMP', (0x11, 5, 2, 0x0820), "ffffffff", '672.95'),
    ('PIC S9(9) COMP', (0x11, 9, 0, 0x0821), "075bcd15", '+123456789'),
    ('PIC S9(9) COMP', (0x11, 9, 0, 0x0821), "f8a432eb", '-123456789'),
    ('PIC S9(9) COMP', (0x11, 9, 0, 0x0821), "7fffffff", '+147483647'),
    ('PIC 9(18) COMP', (0x11, 18, 0, 0x0820), "0de0b6b3a763ffff", '999999999999999999'),
    ('PIC 9(18) COMP', (0x11, 18, 0, 0x0820), "ffffffffffffffff", '446744073709551615'),
    ('PIC S9(18) COMP', (0x11, 18, 0, 0x0821), "f21f494c589c0001", '-999999999999999999'),
    ('PIC S9(18) COMP', (0x11, 18, 0, 0x0821), "8000000000000000", '-223372036854775808'),
    ('PIC 9(4) BINARY', (0x11, 4, 0, 0x0820), "04d2", '1234'),
    ('PIC 9(4) COMP-4', (0x11, 4, 0, 0x0820), "04d2", '1234'),
    ('PIC SVPP99 COMP', (0x11, 4, 4, 0x0821), "f4", '-.0012'),
    ('PIC 9(4) COMP-5', (0x11, 4, 0, 0x0040), "d204", '01234'),
    ('PIC 9(4) COMP-5', (0x11, 4, 0, 0x0040), "ffff", '65535'),
    ('PIC 9(4) COMP-5', (0x11, 4, 0, 0x0040), "1027", '10000'),
    ('PIC S9(4) COMP-5', (0x11, 4, 0, 0x0041), "d204", '+01234'),
    ('PIC S9(4) COMP-5', (0x11, 4, 0, 0x0041), "2efb", '-01234'),
    ('PIC S9(4) COMP-5', (0x11, 4, 0, 0x0041), "ffff", '-00001'),
    ('PIC S9(4) COMP-5', (0x11, 4, 0, 0x0041), "0080", '-32768'),
    ('PIC S9(9) COMP-5', (0x11, 9, 0, 0x0041), "15cd5b07", '+0123456789'),
    ('PIC S9(9) COMP-5', (0x11, 9, 0, 0x0041), "eb32a4f8", '-0123456789'),
    ('PIC S9(9) COMP-5', (0x11, 9, 0, 0x0041), "ffffff7f", '+2147483647'),
    ('PIC 9(18) COMP-5', (0x11, 18, 0, 0x0040), "ffffffffffffffff", '18446744073709551615'),
    ('PIC S9(3)V99 COMP-5', (0x11, 5, 2, 0x0041), "39300000", '+0000012345'),
    ('PIC S9(3)V99 COMP-5', (0x11, 5, 2, 0x0041), "c7cfffff", '-0000012345'),
    ('PIC 9(3)PP COMP-5', (0x11, 5, -2, 0x0040), "7b00", '00123'),
    ('BINARY-CHAR', (0x11, 2, 0, 0x0041), "7b", '+123'),
    ('BINARY-CHAR', (0x11, 2, 0, 0x0041), "85", '-123'),
    ('BINARY-CHAR', (0x11, 2, 0, 0x0041), "80", '-128'),
    ('BINARY-CHAR', (0x11, 2, 0, 0x0041), "7f", '+127'),
    ('BINARY-CHAR UNSIGNED', (0x11, 2, 0, 0x0040), "7b", '123'),
    ('BINARY-CHAR UNSIGNED', (0x11, 2, 0, 0x0040), "ff", '255'),
    ('BINARY-SHORT', (0x11, 4, 0, 0x0041), "d204", '+01234'),
    ('BINARY-SHORT', (0x11, 4, 0, 0x0041), "2efb", '-01234'),
    ('BINARY-SHORT', (0x11, 4, 0, 0x0041), "0080", '-32768'),
    ('BINARY-SHORT UNSIGNED', (0x11, 4, 0, 0x0040), "d204", '01234'),
    ('BINARY-SHORT UNSIGNED', (0x11, 4, 0, 0x0040), "ffff", '65535'),
    ('BINARY-LONG', (0x11, 9, 0, 0x0041), "15cd5b07", '+0123456789'),
    ('BINARY-LONG', (0x11, 9, 0, 0x0041), "eb32a4f8", '-0123456789'),
    ('BINARY-LONG', (0x11, 9, 0, 0x0041), "00000080", '-2147483648'),
    ('BINARY-LONG', (0x11, 9, 0, 0x0041), "ffffff7f", '+2147483647'),
    ('BINARY-LONG UNSIGNED', (0x11, 9, 0, 0x0040), "15cd5b07", '0123456789'),
    ('BINARY-LONG UNSIGNED', (0x11, 9, 0, 0x0040), "ffffffff", '4294967295'),
    ('BINARY-DOUBLE', (0x11, 18, 0, 0x0041), "0100000000000000", '+00000000000000000001'),
    ('BINARY-DOUBLE', (0x11, 18, 0, 0x0041), "ffffffffffffffff", '-00000000000000000001'),
    ('BINARY-DOUBLE', (0x11, 18, 0, 0x0041), "0000000000000080", '-09223372036854775808'),
    ('BINARY-DOUBLE UNSIGNED', (0x11, 18, 0, 0x0040), "ffffffffffffffff", '18446744073709551615'),
    ('INDEX', (0x1b, 9, 0, 0x0041), "05000000", '+000000005'),
    ('INDEX', (0x1b, 9, 0, 0x0041), "ffffffff", '-000000001'),
    ('PIC X COMP-X', (0x11, 2, 0, 0x0020), "7b", '23'),
    ('PIC X COMP-X', (0x11, 2, 0, 0x0020), "ff", '55'),
    ('PIC X(2) COMP-X', (0x11, 4, 0, 0x0020), "04d2", '1234'),
    ('PIC X(2) COMP-X', (0x11, 4, 0, 0x0020), "ffff", '5535'),
    ('PIC X(3) COMP-X', (0x11, 7, 0, 0x0020), "ffffff", '6777215'),
    ('PIC X(3) COMP-X', (0x11, 7, 0, 0x0020), "000001", '0000001'),
    ('PIC X(4) COMP-X', (0x11, 9, 0, 0x0020), "075bcd15", '123456789'),
    ('PIC X(4) COMP-X', (0x11, 9, 0, 0x0020), "ffffffff", '294967295'),
    ('PIC 9(3) COMP-X', (0x11, 3, 0, 0x0020), "03e7", '999'),
    ('PIC 9(3) COMP-X', (0x11, 3, 0, 0x0020), "ffff", '535'),
    ('PIC S9(3)V9 COMP-X', (0x11, 4, 1, 0x0021), "fff6", '-001.0'),
    ('PIC S9(3)V9 COMP-X', (0x11, 4, 1, 0x0021), "007b", '+012.3'),
    ('POINTER', (0x11, 17, 0, 0x0080), "3412000000000000", '0x0000000000001234'),
    ('POINTER', (0x11, 17, 0, 0x0080), "0000000000000000", '0x0000000000000000'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "01234f", '01234'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "01234c", '01234'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "01234d", '01234'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "99999f", '99999'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "00000f", '00000'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "0a234f", '0:234'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "0123af", '01230'),
    ('PIC 9(5) COMP-3', (0x12, 5, 0, 0x0000), "ffffff", '????0'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "01234c", '+01234'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "01234d", '-01234'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "01234f", '+01234'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "01234b", '+01234'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "00000d", '+00000'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "00001d", '-00001'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "0abcdc", '+0:;<0'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "0123ad", '+01230'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "f0000d", '-?0000'),
    ('PIC S9(5) COMP-3', (0x12, 5, 0, 0x0001), "ffffff", '+????0'),
    ('PIC S9(4) COMP-3', (0x12, 4, 0, 0x0001), "01234c", '+1234'),
    ('PIC S9(4) COMP-3', (0x12, 4, 0, 0x0001), "11234d", '-1234'),
    ('PIC S9(4) COMP-3', (0x12, 4, 0, 0x0001), "f0000d", '+0000'),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), "01234d", '-012.34'),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), "99999c", '+999.99'),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), "012a4c", '+012.04'),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), "0123ad", '+012.30'),
    ('PIC S9(3)V99 COMP-3', (0x12, 5, 2, 0x0001), "000a0d", '-000.00'),
    ('PIC S9(5) PACKED-DECIMAL', (0x12, 5, 0, 0x0001), "01234d", '-01234'),
    ('PIC 9(4) COMP-6', (0x12, 4, 0, 0x0100), "1234", '1234'),
    ('PIC 9(4) COMP-6', (0x12, 4, 0, 0x0100), "9999", '9999'),
    ('PIC 9(4) COMP-6', (0x12, 4, 0, 0x0100), "0000", '0000'),
    ('PIC 9(4) COMP-6', (0x12, 4, 0, 0x0100), "12af", '12:0'),
    ('PIC 9(4) COMP-6', (0x12, 4, 0, 0x0100), "a000", ':000'),
    ('PIC 9(5) COMP-6', (0x12, 5, 0, 0x0100), "012345", '12345'),
    ('PIC 9(5) COMP-6', (0x12, 5, 0, 0x0100), "112345", '12345'),
    ('PIC 9(3)V9 COMP-6', (0x12, 4, 1, 0x0100), "1234", '123.4'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "0000c03f", '1.5'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "000010c0", '-2.25'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "00000000", '0'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "00000080", '-0'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "cdcccc3d", '0.1'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "abaaaa3e", '0.33333334'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "f9021550", '1E+10'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "a379eb4c", '1.2345679E+8'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "acc52737", '9.9999997E-6'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "ffff7f7f", '3.4028235E+38'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "01000000", '1.4012985E-45'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "0000807f", 'INF'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "000080ff", '-INF'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "ffffffff", 'NaN'),
    ('COMP-1', (0x13, 15, 8, 0x0201), "0000c07f", 'NaN'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "000000000000f83f", '1.5'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "00000000000002c0", '-2.25'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "0000000000000000", '0'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "9a9999999999b93f", '0.1'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "555555555555d53f", '0.3333333333333333'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "408cb5781daf1544", '1E+20'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "c976be9f0c24fe40", '123456.789'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "f168e388b5f8e43e", '1E-5'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "c4a5b52e2aee4543", '1.234567890123457E+16'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "9c7500883ce437fe", '-1E+300'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "ffffffffffffef7f", '1.797693134862316E+308'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "0100000000000000", '4.940656458412465E-324'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "000000000000f0ff", '-INF'),
    ('COMP-2', (0x14, 34, 17, 0x0201), "ffffffffffffffff", 'NaN'),
    ('FLOAT-SHORT', (0x13, 15, 8, 0x0201), "0000c03f", '1.5'),
    ('FLOAT-LONG', (0x14, 34, 17, 0x0201), "000000000000f83f", '1.5'),
]

# Where DISPLAY's own output cannot be the expected text, the decoder keeps the
# value.  (clause, attr, raw bytes in hex, text, what DISPLAY does instead)
NOT_AS_DISPLAYED = [
    ("PIC 9(5)", (0x10, 5, 0, 0x0000), "3000303030", "0\\x00000", "drops the NUL: 0000"),
    ("PIC S9(5)", (0x10, 5, 0, 0x0001), "0030303070", "-\\x000000", "drops the NUL: -0000"),
    ("PIC 9(3)", (0x10, 3, 0, 0x0000), "0A225C", "\\x0a\\\"\\\\", "writes the bytes raw"),
    ("PIC 99PPP", (0x10, 5, -3, 0x0000), "3132", "12000", "adds a stale byte: 12000?"),
    ("PIC S99PPP", (0x10, 5, -3, 0x0001), "3172", "-12000", "adds a stale byte: -12000?"),
    ("PIC 99PPP COMP", (0x11, 5, -3, 0x0820), "0c", "12000", "adds a stale byte: 12000?"),
    ("PIC S99PPP COMP-3", (0x12, 5, -3, 0x0001), "012d", "-12000", "shows -=0000"),
    ("PIC 99PP COMP-3", (0x12, 4, -2, 0x0000), "012f", "1200", "shows ?0000"),
    ("PIC SVPP99 COMP-3", (0x12, 4, 4, 0x0001), "012d", "-.0012", "shows -.1200"),
]

NUMERIC_EDITED = FieldAttr(field_attr.COB_TYPE_NUMERIC_EDITED, 5, 2, 0, (("Z", 3), (".", 1), ("9", 2)))

# Items that are not numeric show their bytes quoted, whatever they hold.
QUOTED = [
    ("PIC X(4)", FieldAttr(field_attr.COB_TYPE_ALPHANUMERIC, 0, 0, 0, None), b"AB  ", '"AB  "'),
    ("PIC A(3)", FieldAttr(field_attr.COB_TYPE_ALPHANUMERIC, 0, 0, 0, None), b"\x00\x00\x00", '"\\x00\\x00\\x00"'),
    ("group", FieldAttr(field_attr.COB_TYPE_GROUP, 0, 0, 0, None), b"12\x0c", '"12\\x0c"'),
    ("PIC ZZZ.99", NUMERIC_EDITED, b"  1.50", '"  1.50"'),
    ("PIC XX/XX", FieldAttr(field_attr.COB_TYPE_ALPHANUMERIC_EDITED, 0, 0, 0, (("X", 2), ("/", 1), ("X", 2))),
     b"AB/CD", '"AB/CD"'),
    ("PIC N(2)", FieldAttr(field_attr.COB_TYPE_NATIONAL, 0, 0, 0, None), b"\x00A\x00B", '"\\x00A\\x00B"'),
    ("FLOAT-DECIMAL-16", FieldAttr(field_attr.COB_TYPE_NUMERIC_FP_DEC64, 33, 16, 0x0201, None), b"\x00" * 8,
     '"' + "\\x00" * 8 + '"'),
    ("COMP-1 of a wrong size", FieldAttr(field_attr.COB_TYPE_NUMERIC_FLOAT, 15, 8, 0x0201, None), b"\x00\x00",
     '"\\x00\\x00"'),
]

QUOTES = [
    (b"", '""'),
    (b" ~", '" ~"'),
    (b'say "hi"', '"say \\"hi\\""'),
    (b"C:\\TMP", '"C:\\\\TMP"'),
    (b"\x00\x1f\x7f\x80\xff", '"\\x00\\x1f\\x7f\\x80\\xff"'),
    (b"\\x41", '"\\\\x41"'),
]

# (clause, attr, raw bytes in hex, numeric_value)
VALUES = [
    ("PIC S9(3)V99", (0x10, 5, 2, 0x0001), "3031323475", D("-12.45")),
    ("PIC S9(5) SIGN LEADING SEPARATE", (0x10, 5, 0, 0x0007), "2D3030303030", D("0")),
    ("PIC S9(5), overpunch C reads as 0", (0x10, 5, 0, 0x0001), "3030313243", D("120")),
    ("PIC 9(5) holding spaces", (0x10, 5, 0, 0x0000), "2020202020", None),
    ("PIC 9(3)V99, space after the point", (0x10, 5, 2, 0x0000), "3031322035", None),
    ("PIC S9(38)", (0x10, 38, 0, 0x0001), "39" * 37 + "79", D("-" + "9" * 38)),
    ("PIC 99PPP", (0x10, 5, -3, 0x0000), "3132", D("12000")),
    ("PIC SVPP99", (0x10, 4, 4, 0x0001), "3172", D("-0.0012")),
    ("PIC 9(4) COMP beyond its digits", (0x11, 4, 0, 0x0820), "FFFF", D("65535")),
    ("PIC S9(3)V99 COMP", (0x11, 5, 2, 0x0821), "FFFFCFC7", D("-123.45")),
    ("PIC S9(3)V99 COMP-5 keeps its point", (0x11, 5, 2, 0x0041), "C7CFFFFF", D("-123.45")),
    ("BINARY-DOUBLE UNSIGNED", (0x11, 18, 0, 0x0040), "FFFFFFFFFFFFFFFF", D(2 ** 64 - 1)),
    ("PIC S9(3)V99 COMP-3", (0x12, 5, 2, 0x0001), "01234D", D("-12.34")),
    ("PIC S9(5) COMP-3, bad nibble", (0x12, 5, 0, 0x0001), "0A234C", None),
    ("PIC S9(5) COMP-3, bad last digit", (0x12, 5, 0, 0x0001), "0123AD", None),
    ("PIC 9(3)V9 COMP-6", (0x12, 4, 1, 0x0100), "1234", D("123.4")),
    ("COMP-1 0.1", (0x13, 15, 8, 0x0201), "CDCCCC3D", D("0.1")),
    ("COMP-2 -1E+300", (0x14, 34, 17, 0x0201), "9C7500883CE437FE", D("-1E+300")),
    ("COMP-2 NaN", (0x14, 34, 17, 0x0201), "FFFFFFFFFFFFFFFF", None),
    ("COMP-1 INF", (0x13, 15, 8, 0x0201), "0000807F", None),
    ("PIC X(3)", (0x21, 0, 0, 0x0000), "313233", None),
]

ZONED_S9V99 = FieldAttr(0x10, 5, 2, 0x0001, None)
PACKED_S9 = FieldAttr(0x12, 5, 0, 0x0001, None)
ALPHA_4 = FieldAttr(field_attr.COB_TYPE_ALPHANUMERIC, 0, 0, 0, None)

# (what, attr, content, ranges, holds)
CONDITIONS = [
    ("value equal", ZONED_S9V99, b"0012u", ((D("-1.25"), D("-1.25")),), True),
    ("value differs", ZONED_S9V99, b"00125", ((D("-1.25"), D("-1.25")),), False),
    ("inside THRU", PACKED_S9, bytes.fromhex("00005C"), ((D(1), D(9)),), True),
    ("THRU bounds are in", PACKED_S9, bytes.fromhex("00009C"), ((D(1), D(9)),), True),
    ("below THRU", PACKED_S9, bytes.fromhex("00000C"), ((D(1), D(9)),), False),
    ("second of several", PACKED_S9, bytes.fromhex("00042D"), ((D(1), D(9)), (D(-42), D(-42))), True),
    ("bad digits hold nothing", PACKED_S9, bytes.fromhex("0A000C"), ((D(-10 ** 6), D(10 ** 6)),), False),
    ("text equal", ALPHA_4, b"YES ", ((b"YES", b"YES"),), True),
    ("text padded with spaces", ALPHA_4, b"Y   ", ((b"Y", b"Y"),), True),
    ("text longer than the item", ALPHA_4, b"YES ", ((b"YES  ", b"YES  "),), True),
    ("text differs", ALPHA_4, b"YESS", ((b"YES", b"YES"),), False),
    ("text THRU", ALPHA_4, b"B   ", ((b"A", b"C"),), True),
    ("text above THRU", ALPHA_4, b"D   ", ((b"A", b"C"),), False),
    # A figurative constant stands for the whole item, not one byte padded.
    ("LOW-VALUES", ALPHA_4, b"\x00" * 4, ((b"\x00" * 4, b"\x00" * 4),), True),
    ("one LOW-VALUE", ALPHA_4, b"\x00" * 4, ((b"\x00", b"\x00"),), False),
    ("HIGH-VALUES", ALPHA_4, b"\xff" * 4, ((b"A", b"Z"), (b"\xff" * 4, b"\xff" * 4)), True),
    ("no ranges", ALPHA_4, b"    ", (), False),
]

# Bytes no item of that kind should hold; the decoder still gives text.
ODD_CONTENTS = [b"", b"\x00", b"\xff" * 3, b"\x80" + b"\x00" * 8, bytes(range(256))]
ODD_ATTRS = [
    FieldAttr(0x10, 0, 0, 0x0007, None),
    FieldAttr(0x10, 2, 40, 0x0003, None),
    FieldAttr(0x10, 2, -40, 0x0001, None),
    FieldAttr(0x11, 0, -5, 0x0821, None),
    FieldAttr(0x11, 38, 0, 0x0041, None),
    FieldAttr(0x12, 0, 0, 0x0001, None),
    FieldAttr(0x12, 40, -60, 0x0100, None),
    FieldAttr(0x1B, 9, 3, 0x0041, None),
    FieldAttr(0x99, 1, 1, 0xFFFF, None),
]


def attr_of(fields):
    return FieldAttr(*fields, None)


class DisplayTextTest(unittest.TestCase):
    def test_numeric_items_read_as_display_prints_them(self):
        for clause, fields, raw, shown in DISPLAYED:
            with self.subTest(clause=clause, raw=raw):
                self.assertEqual(decode.field_text(bytes.fromhex(raw), attr_of(fields)), shown)

    def test_where_display_misleads_the_value_is_kept(self):
        for clause, fields, raw, shown, _display in NOT_AS_DISPLAYED:
            with self.subTest(clause=clause, raw=raw):
                self.assertEqual(decode.field_text(bytes.fromhex(raw), attr_of(fields)), shown)

    def test_other_items_are_quoted(self):
        for what, attr, data, shown in QUOTED:
            with self.subTest(what=what):
                self.assertEqual(decode.field_text(data, attr), shown)

    def test_memory_views_decode_as_bytes(self):
        self.assertEqual(decode.field_text(memoryview(b"0012u"), ZONED_S9V99), "-001.25")
        self.assertEqual(decode.field_text(bytearray(b"AB"), ALPHA_4), '"AB"')

    def test_any_bytes_give_text_and_a_value_or_none(self):
        attrs = {attr_of(fields) for _, fields, _, _ in DISPLAYED} | set(ODD_ATTRS)
        for attr in attrs:
            for data in ODD_CONTENTS:
                with self.subTest(attr=attr, data=data[:9]):
                    self.assertIsInstance(decode.field_text(data, attr), str)
                    value = decode.numeric_value(data, attr)
                    self.assertTrue(value is None or value.is_finite(), value)
                    self.assertIn(decode.condition_holds(data, attr, ((D(0), D(1)), (b"A", b"B"))),
                                  (True, False))


class QuoteBytesTest(unittest.TestCase):
    def test_escapes(self):
        for data, quoted in QUOTES:
            with self.subTest(data=data):
                self.assertEqual(decode.quote_bytes(data), quoted)

    def test_every_byte_reads_back(self):
        every = bytes(range(256))
        inner = decode.quote_bytes(every)[1:-1]
        self.assertEqual(inner.encode("ascii").decode("unicode_escape").encode("latin-1"), every)


class NumericValueTest(unittest.TestCase):
    def test_values(self):
        for clause, fields, raw, value in VALUES:
            with self.subTest(clause=clause, raw=raw):
                got = decode.numeric_value(bytes.fromhex(raw), attr_of(fields))
                self.assertEqual(got, value)

    def test_values_agree_with_display_for_valid_zoned_and_packed(self):
        for clause, fields, raw, shown in DISPLAYED:
            if fields[0] not in (field_attr.COB_TYPE_NUMERIC_DISPLAY, field_attr.COB_TYPE_NUMERIC_PACKED):
                continue
            text = shown[-1] + shown[:-1] if shown.endswith(("+", "-")) else shown
            with self.subTest(clause=clause, raw=raw):
                try:
                    expected = D(text)
                except decimal.InvalidOperation:
                    continue
                value = decode.numeric_value(bytes.fromhex(raw), attr_of(fields))
                if value is not None:
                    self.assertEqual(value, expected)


class ConditionTest(unittest.TestCase):
    def test_conditions(self):
        for what, attr, data, ranges, holds in CONDITIONS:
            with self.subTest(what=what):
                self.assertIs(decode.condition_holds(data, attr, ranges), holds)


if __name__ == "__main__":
    unittest.main()
