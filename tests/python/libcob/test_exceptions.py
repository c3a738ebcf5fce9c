# SPDX-License-Identifier: MIT
"""libcob's exception conditions by name and by number.

The numbers are those libcob 3.1.2 passed to cob_set_exception in real runs
(seen at GDB breakpoints on it): 11 for a subscript out of range under
cobc -debug, 38 for an OPEN of a missing file, 69 for an ADD past its
PICTURE, 116 for a CALL of a missing program; the end-to-end test
catch_faults stops by these names."""

import unittest

from glimber_gdb.libcob import exceptions

SEEN = [(11, "EC-BOUND-SUBSCRIPT"), (38, "EC-I-O-PERMANENT-ERROR"), (69, "EC-SIZE-OVERFLOW"),
        (116, "EC-PROGRAM-NOT-FOUND")]


class ExceptionsTest(unittest.TestCase):

    def test_numbers_libcob_passed(self):
        for number, name in SEEN:
            with self.subTest(name=name):
                self.assertEqual(exceptions.name_of(number), name)
                self.assertEqual(exceptions.numbers_named(name), frozenset((number,)))

    def test_a_level_two_name_stands_for_those_below_it(self):
        for name, members in (("EC-BOUND", ("EC-BOUND-SUBSCRIPT", "EC-BOUND-ODO", "EC-BOUND-REF-MOD")),
                              ("ec-i-o", ("EC-I-O-AT-END", "EC-I-O-PERMANENT-ERROR")),
                              ("EC-SIZE", ("EC-SIZE-OVERFLOW", "EC-SIZE-ZERO-DIVIDE"))):
            with self.subTest(name=name):
                covered = {exceptions.name_of(number) for number in exceptions.numbers_named(name)}
                self.assertIn(name.upper(), covered)
                self.assertTrue(set(members) <= covered)
                prefix = name.upper() + "-"
                self.assertEqual(covered - {name.upper()}, {n for n in exceptions.names() if n.startswith(prefix)})

    def test_level_two_names_do_not_take_their_neighbours(self):
        # EC-I-O and EC-IMP share a prefix, not a code.
        covered = {exceptions.name_of(number) for number in exceptions.numbers_named("EC-I-O")}
        self.assertNotIn("EC-IMP", covered)
        self.assertNotIn("EC-IMP-ACCEPT", covered)

    def test_ec_all_stands_for_every_one(self):
        self.assertEqual(len(exceptions.numbers_named("EC-ALL")), len(exceptions.names()))

    def test_no_such_condition(self):
        self.assertIsNone(exceptions.name_of(0))
        self.assertIsNone(exceptions.name_of(len(exceptions.names()) + 1))
        with self.assertRaises(KeyError):
            exceptions.numbers_named("EC-NO-SUCH")


if __name__ == "__main__":
    unittest.main()
