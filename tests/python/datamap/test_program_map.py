# SPDX-License-Identifier: MIT
"""Tests of the program map's look-up: by name, by qualified name, and the
qualification that tells duplicate names apart."""

import itertools
import random
import unittest

from glimber_gdb import GlimberError
from glimber_gdb.datamap.program_map import DataItem, ProgramMap, StorageRef, qualifies, shortest_qualifiers


def item(name, qualifiers=(), dimensions=(), offset=0, size=1):
    return DataItem(name, tuple(qualifiers), 5, "working", StorageRef("b_8", False),
                    offset, size, None, tuple(dimensions), None)


class ShortestQualifiersTest(unittest.TestCase):
    def test_cases(self):
        a_g_x = item("X", ["G", "A"])
        b_g_x = item("X", ["G", "B"])
        a_h_x = item("X", ["H", "A"])
        a_x = item("X", ["A"])
        lone = item("X", ["R"])
        cases = [
            ("one item needs none", lone, [lone], ()),
            ("the record tells them apart", a_g_x, [a_g_x, b_g_x], ("A",)),
            ("the other record", b_g_x, [a_g_x, b_g_x], ("B",)),
            ("the group when the record does not", a_g_x, [a_g_x, a_h_x], ("G",)),
            ("both when neither alone does", a_g_x, [a_g_x, b_g_x, a_h_x], ("G", "A")),
            ("all when nothing does", a_x, [a_x, a_g_x], ("A",)),
            ("a copy of the same path", a_g_x, [a_g_x, item("X", ["G", "A"])], ("G", "A")),
        ]
        for why, target, rivals, expected in cases:
            with self.subTest(why):
                self.assertEqual(shortest_qualifiers(target, rivals), expected)

    def test_the_same_as_trying_every_subset(self):
        # Trees of few names, so that rivals share many qualifiers, in
        # every order: the search must pick exactly what trying each subset
        # of each size, in combinations order, picks.
        rng = random.Random(1985)
        for _ in range(3000):
            names = "ABCD"[:rng.randint(1, 4)]
            rivals = [item("X", [rng.choice(names) for _ in range(rng.randint(0, 6))])
                      for _ in range(rng.randint(1, 5))]
            target = rng.choice(rivals)
            with self.subTest(target=target.qualifiers, rivals=[r.qualifiers for r in rivals]):
                self.assertEqual(shortest_qualifiers(target, rivals), exhaustive_qualifiers(target, rivals))


def exhaustive_qualifiers(item, rivals):
    """What shortest_qualifiers gave when it tried every subset of each size."""
    others = [r for r in rivals if r is not item]
    if not others:
        return ()
    quals = tuple(item.qualifiers)
    outer_first = list(reversed(range(len(quals))))
    for length in range(1, len(quals) + 1):
        for picked in itertools.combinations(outer_first, length):
            wanted = tuple(quals[i] for i in sorted(picked))
            if not any(qualifies(wanted, r.qualifiers) for r in others):
                return wanted
    return quals


class FindTest(unittest.TestCase):
    def setUp(self):
        self.a_x = item("X", ["G", "A"], dimensions=[(3, 1)])
        self.b_x = item("X", ["G", "B"])
        self.lone = item("Y", ["A"])
        self.map = ProgramMap("PROG", [self.a_x, self.b_x, self.lone])

    def test_names_in_any_case_and_qualified_in_order(self):
        cases = [
            ("x", (), [self.a_x, self.b_x]),
            ("X", ("a",), [self.a_x]),
            ("X", ("G", "B"), [self.b_x]),
            ("X", ("A", "G"), []),
            ("Z", (), []),
        ]
        for name, qualifiers, expected in cases:
            with self.subTest(name=name, qualifiers=qualifiers):
                self.assertEqual(self.map.find(name, qualifiers), expected)

    def test_find_one_names_none_or_the_rivals_just_enough(self):
        self.assertIs(self.map.find_one("y"), self.lone)
        with self.assertRaisesRegex(GlimberError, r"^glimber: no data item Z OF A in program PROG$"):
            self.map.find_one("z", ("a",))
        with self.assertRaisesRegex(
                GlimberError, r"^glimber: X is ambiguous in program PROG: X\(1\.\.3\) OF A, X OF B$"):
            self.map.find_one("X")

    def test_named_gives_every_item_of_the_name_in_map_order(self):
        same = item("Y", ["A"])     # equal to self.lone, another item
        third = item("X", ["H"])
        program_map = ProgramMap("PROG", [self.a_x, self.lone, self.b_x, same, third])
        cases = [("x", [self.a_x, self.b_x, third]), ("Y", [self.lone, same]), ("Z", [])]
        for name, expected in cases:
            with self.subTest(name=name):
                found = program_map.named(name)
                self.assertEqual([id(i) for i in found], [id(i) for i in expected])
        lone = self.map.named("Y")
        self.assertEqual([id(i) for i in lone], [id(self.lone)])
        lone.clear()      # what a caller does with the list changes no later look-up
        self.assertEqual(self.map.named("y"), [self.lone])

    def test_names_once_each_in_map_order(self):
        self.assertEqual(self.map.names(), ["X", "Y"])


if __name__ == "__main__":
    unittest.main()
