# SPDX-License-Identifier: MIT
"""Tests of the record layout, read straight from preprocessed source text."""

import unittest
from decimal import Decimal

from glimber_gdb.source import data_entries, record_layout
from glimber_gdb.libcob.field_attr import FieldAttr


def attr(type_, digits=0, scale=0, flags=0, pic=None):
    return FieldAttr(type_, digits, scale, flags, pic)


GROUP = attr(0x01)
ALNUM = attr(0x21)


def _laid_out(text):
    return record_layout.lay_out_programs(data_entries.parse_programs(text))


SNIPPET = """\
#line 1 "snippet.cbl"
 IDENTIFICATION DIVISION.
 PROGRAM-ID. FIRST-PROG.
 ENVIRONMENT DIVISION.
 CONFIGURATION SECTION.
 SPECIAL-NAMES. DECIMAL-POINT IS COMMA.
 DATA DIVISION.
 WORKING-STORAGE SECTION.
 01 TEXTS.
 05 T-CODE PIC X(3).
 88 T-HIGH VALUE HIGH-VALUES.
 88 T-BLANK VALUE SPACES.
 88 T-ALL VALUE ALL "AB".
 88 T-HEX VALUE X"414243".
 88 T-ZERO VALUE ZERO.
 88 T-JOINED VALUE "A" & "BC".
 88 T-QUOTED VALUE 'It''s'.
 05 T-AFTER PIC X.
 66 T-BOTH RENAMES T-CODE THRU T-AFTER.
 01 NUMBERS.
 05 N-VAL PIC S9(3)V9.
 88 N-RANGE VALUES -1,5 THRU +2 7 THROUGH 9.
 88 N-ZERO VALUE ZEROES.
 05 N-EDIT PIC ZZ9,99.
 05 N-SHORT PIC X(2).
 05 N-LONG REDEFINES N-SHORT PIC X(5).
 05 N-NEXT PIC X.
 01 LAST-REC PIC X(2) VALUE "PROCEDURE DIVISION".
 PROCEDURE DIVISION.
 DISPLAY "END PROGRAM FIRST-PROG"
 GOBACK
 END PROGRAM FIRST-PROG.
 IDENTIFICATION DIVISION.
 PROGRAM-ID. "second".
 DATA DIVISION.
 LINKAGE SECTION.
 01 LK PIC X(4).
 01 LK2 PIC X(2).
 PROCEDURE DIVISION USING LK
 LK2.
 GOBACK.
 IDENTIFICATION DIVISION.
 PROGRAM-ID. THIRD.
 DATA DIVISION.
 WORKING-STORAGE SECTION.
 01 T3 PIC X(7).
 PROCEDURE DIVISION.
 GOBACK
 END PROGRAM THIRD.
"""


class LayoutFromSource(unittest.TestCase):
    """Layout details read straight from preprocessed source text."""

    def test_items(self):
        programs = _laid_out(SNIPPET)
        self.assertEqual([p.program_id for p in programs], ["FIRST-PROG", "second", "THIRD"])
        cases = [
            # program, name, offset, size, attr, condition
            (0, "T-HIGH", 0, 3, ALNUM, ((b"\xff" * 3, b"\xff" * 3),)),
            (0, "T-BLANK", 0, 3, ALNUM, ((b"   ", b"   "),)),
            (0, "T-ALL", 0, 3, ALNUM, ((b"ABA", b"ABA"),)),
            (0, "T-HEX", 0, 3, ALNUM, ((b"ABC", b"ABC"),)),
            (0, "T-ZERO", 0, 3, ALNUM, ((b"000", b"000"),)),
            (0, "T-JOINED", 0, 3, ALNUM, ((b"ABC", b"ABC"),)),
            (0, "T-QUOTED", 0, 3, ALNUM, ((b"It's", b"It's"),)),
            (0, "T-BOTH", 0, 4, ALNUM, None),
            (0, "N-RANGE", 0, 4, attr(0x10, 4, 1, 0x01),
             ((Decimal("-1.5"), Decimal(2)), (Decimal(7), Decimal(9)))),
            (0, "N-ZERO", 0, 4, attr(0x10, 4, 1, 0x01), ((Decimal(0), Decimal(0)),)),
            (0, "N-EDIT", 4, 6, attr(0x24, 5, 2, 0, (("Z", 2), ("9", 1), (",", 1), ("9", 2))), None),
            (0, "N-LONG", 10, 5, ALNUM, None),
            (0, "N-NEXT", 15, 1, ALNUM, None),
            (0, "NUMBERS", 0, 16, GROUP, None),
            (0, "LAST-REC", 0, 2, ALNUM, None),
            (1, "LK", 0, 4, ALNUM, None),
            (1, "LK2", 0, 2, ALNUM, None),
            (2, "T3", 0, 7, ALNUM, None),
        ]
        for program, name, offset, size, want_attr, condition in cases:
            with self.subTest(name=name):
                [entry] = [e for e in programs[program].entries if e.name == name]
                self.assertEqual((entry.offset, entry.size, entry.attr, entry.condition),
                                 (offset, size, want_attr, condition))

    def test_a_currency_sign_is_a_picture_symbol_of_the_program(self):
        # The attributes are those cobc 3.1 gave the items.
        program = """\
 IDENTIFICATION DIVISION.
 PROGRAM-ID. P.
 ENVIRONMENT DIVISION.
 CONFIGURATION SECTION.
 SPECIAL-NAMES. CURRENCY SIGN IS %s DECIMAL-POINT IS COMMA.
 DATA DIVISION.
 WORKING-STORAGE SECTION.
 01 PRICE PIC %s.
"""
        cases = [
            ('"F"', "FFF.FF9,99", (10, attr(0x24, 7, 2, 0, (("F", 3), (".", 1), ("F", 2), ("9", 1),
                                                             (",", 1), ("9", 2))))),
            ('"EUR" WITH PICTURE SYMBOL "U"', "UUU9,99",
             (7, attr(0x24, 5, 2, 0, (("U", 3), ("9", 1), (",", 1), ("9", 2))))),
        ]
        for sign, pic, (size, expected) in cases:
            with self.subTest(sign=sign, pic=pic):
                entry = _laid_out(program % (sign, pic))[0].entries[0]
                self.assertEqual((entry.size, entry.attr), (size, expected))

    def test_odd_text_never_raises(self):
        for cut in range(0, len(SNIPPET), 7):
            _laid_out(SNIPPET[:cut])
        for text in ("", "\x00\xff" * 50, " 01 X PIC X(", " PROGRAM-ID.", " PROGRAM-ID. P. DATA DIVISION. "
                     "WORKING-STORAGE SECTION. 05 A OCCURS. 88 B VALUE THRU. 66 C RENAMES. 01 D PIC 9(99999)."):
            _laid_out(text)
        [program] = _laid_out(
            " PROGRAM-ID. P. DATA DIVISION. WORKING-STORAGE SECTION.\n"
            " 01 HUGE PIC X(99999999999999999999). 88 FULL VALUE HIGH-VALUES.\n"
            " 01 N PIC 9. 88 NOT-A-NUMBER VALUE 'NaN' 1.\n")
        full = [e for e in program.entries if e.name == "FULL"][0]
        self.assertLessEqual(len(full.condition[0][0]), 1 << 16)
        self.assertEqual([e for e in program.entries if e.name == "NOT-A-NUMBER"][0].condition,
                         ((Decimal(1), Decimal(1)),))
