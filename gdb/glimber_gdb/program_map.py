# SPDX-License-Identifier: MIT
"""A program's data items, where each lives, and how they are found: by name,
by qualified name (NAME OF A OF B), and told apart when a name is ambiguous."""

import itertools
from collections import namedtuple

from glimber_gdb import GlimberError
from glimber_gdb.item_names import label

StorageRef = namedtuple("StorageRef", "symbol indirect")
# depending: for each table in `dimensions`, the DataItem of its OCCURS
# DEPENDING ON object, or None; () when no table of the item depends on one.
# condition_false: a condition name's WHEN SET TO FALSE ranges, as condition.
# size_depending: for a group that ends with such a table, (the object's
# DataItem, bytes before the table, stride, most occurrences), else None.
DataItem = namedtuple(
    "DataItem",
    "name qualifiers level section storage offset size attr dimensions condition depending"
    " size_depending condition_false",
    defaults=((), None, ()))

# Index names (INDEXED BY) are no data description entry; they get this level.
INDEX_NAME_LEVEL = 0


class ProgramMap:
    """The items of one program (its own, then the GLOBAL ones of the programs
    it is nested in), looked up by name."""

    __slots__ = ("program_id", "items", "_by_name", "options", "compiled", "passed_sizes", "storage_sizes")

    def __init__(self, program_id, items):
        self.program_id = program_id
        self.items = tuple(items)
        self._by_name = None
        # Set by the loader from the generated C: the program's DisplayOptions
        # (None: the defaults), its (date, time) of compilation, and
        # (symbol, offset, name) -> the field that holds the size an ANY
        # LENGTH item was passed with; symbol -> bytes of the record storage
        # the items use.
        self.options = None
        self.compiled = None
        self.passed_sizes = {}
        self.storage_sizes = {}

    def named(self, name):
        """Every item called `name`, in map order."""
        if self._by_name is None:
            by_name = {}
            for item in self.items:
                by_name.setdefault(item.name, []).append(item)
            self._by_name = by_name
        return self._by_name.get(name.upper(), [])

    def find(self, name, qualifiers=()):
        """Items named `name` whose qualifiers hold `qualifiers` in that order."""
        wanted = tuple(q.upper() for q in qualifiers)
        return [item for item in self.named(name) if qualifies(wanted, item.qualifiers)]

    def find_one(self, name, qualifiers=(), command="glimber-print"):
        """The one item NAME [OF Q]... names; GlimberError, saying why, when
        it names none or several."""
        found = self.find(name, qualifiers)
        asked = " OF ".join((name.upper(),) + tuple(q.upper() for q in qualifiers))
        if not found:
            raise GlimberError("%s: no data item %s in program %s" % (command, asked, self.program_id))
        if len(found) > 1:
            rivals = self.named(name)
            raise GlimberError("%s: %s is ambiguous in program %s: %s" % (
                command, asked, self.program_id, ", ".join(
                    label(item, shortest_qualifiers(item, rivals)) for item in found)))
        return found[0]

    def names(self):
        """Every data name of the program, once each, in map order."""
        return list(dict.fromkeys(item.name for item in self.items))


def qualifies(wanted, qualifiers):
    """Whether `wanted` is a subsequence of `qualifiers` (NAME OF A OF B)."""
    rest = iter(qualifiers)
    return all(any(q == w for q in rest) for w in wanted)


def shortest_qualifiers(item, rivals):
    """The fewest of item's qualifiers that no other rival has in that order,
    outer ones (the record) preferred; all of them when none tells it apart."""
    others = [r for r in rivals if r is not item]
    if not others:
        return ()
    quals = tuple(item.qualifiers)
    # Outer first: with A.G.X and B.G.X, "X OF A" says more than "X OF G".
    outer_first = list(reversed(range(len(quals))))
    for length in range(1, len(quals) + 1):
        for picked in itertools.combinations(outer_first, length):
            wanted = tuple(quals[i] for i in sorted(picked))
            if not any(qualifies(wanted, r.qualifiers) for r in others):
                return wanted
    return quals
