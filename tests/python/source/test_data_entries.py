# SPDX-License-Identifier: MIT
"""Tests of the data description entries: each clause as its attribute, read
and set by its name, before and after the layout hands a group's down."""

import unittest

from glimber_gdb.source import data_entries, record_layout

SOURCE = """\
 IDENTIFICATION DIVISION.
 PROGRAM-ID. CLAUSES.
 DATA DIVISION.
 FILE SECTION.
 FD IN-FILE GLOBAL.
 01 IN-REC PIC X(4).
 WORKING-STORAGE SECTION.
 01 PLAIN PIC 9(3).
 01 SIGNS SIGN LEADING SEPARATE.
 05 S-INNER PIC S9(3).
 05 S-OWN PIC S9(3) SIGN TRAILING.
 05 S-BOTH PIC S9(3) SIGN LEADING SIGN TRAILING.
 01 LOOKS.
 05 L-JUST PIC X(5) JUSTIFIED RIGHT.
 05 L-BLANK PIC 9(3) BLANK WHEN ZERO.
 05 L-SYNC PIC S9(4) COMP SYNC.
 05 L-UNSIGNED USAGE BINARY-LONG UNSIGNED.
 05 L-SIGNED USAGE BINARY-SHORT SIGNED.
 01 SHARED-ITEM PIC X GLOBAL.
 01 OUTSIDE PIC X EXTERNAL.
 01 ONE-THING CONSTANT AS 3.
 PROCEDURE DIVISION.
"""

# name -> (sign_leading, sign_separate, justified, blank_zero, sync, global_, unsigned)
LAID_OUT = {
    "IN-REC": (None, False, False, False, False, True, None),
    "PLAIN": (None, False, False, False, False, False, None),
    "SIGNS": (True, True, False, False, False, False, None),
    "S-INNER": (True, True, False, False, False, False, None),
    "S-OWN": (False, False, False, False, False, False, None),
    "S-BOTH": (False, False, False, False, False, False, None),
    "LOOKS": (None, False, False, False, False, False, None),
    "L-JUST": (None, False, True, False, False, False, None),
    "L-BLANK": (None, False, False, True, False, False, None),
    "L-SYNC": (None, False, False, False, True, False, None),
    "L-UNSIGNED": (None, False, False, False, False, False, True),
    "L-SIGNED": (None, False, False, False, False, False, False),
    "SHARED-ITEM": (None, False, False, False, False, True, None),
    "OUTSIDE": (None, False, False, False, False, False, None),
}

FLAGS = ("sign_leading", "sign_separate", "justified", "blank_zero", "sync", "global_", "unsigned")


def _clauses(entry):
    return tuple(getattr(entry, name) for name in FLAGS)


class ClauseTest(unittest.TestCase):
    def test_each_clause_by_its_name(self):
        program, = record_layout.lay_out_programs(data_entries.parse_programs(SOURCE))
        by_name = {entry.name: entry for entry in program.entries}
        # A CONSTANT makes no entry.
        self.assertEqual(sorted(by_name), sorted(LAID_OUT))
        for name, expected in LAID_OUT.items():
            with self.subTest(name=name):
                self.assertEqual(_clauses(by_name[name]), expected)
                for value in _clauses(by_name[name]):
                    self.assertIn(value, (None, True, False))

    def test_a_group_hands_its_sign_down_only_in_the_layout(self):
        program, = data_entries.parse_programs(SOURCE)
        inner = [entry for entry in program.entries if entry.name == "S-INNER"][0]
        self.assertEqual((inner.sign_leading, inner.sign_separate), (None, False))

    def test_setting_one_clause_leaves_the_others(self):
        program, = data_entries.parse_programs(SOURCE)
        entry = [entry for entry in program.entries if entry.name == "L-SYNC"][0]
        entry.sign_leading = True
        entry.justified = True
        entry.unsigned = False
        self.assertEqual(_clauses(entry), (True, False, True, False, True, False, False))
        entry.sign_leading = None
        entry.sync = False
        entry.unsigned = None
        entry.justified = False
        self.assertEqual(_clauses(entry), (None, False, False, False, False, False, None))


if __name__ == "__main__":
    unittest.main()
