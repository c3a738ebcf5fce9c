# SPDX-License-Identifier: MIT
"""A program's data items, where each lives, and how they are found: by name,
by qualified name (NAME OF A OF B), and told apart when a name is ambiguous."""

import bisect
from collections import namedtuple

from glimber_gdb import GlimberError
from glimber_gdb.source.item_labels import label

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

    __slots__ = ("program_id", "items", "_by_name", "_qualifiers", "options", "compiled", "passed_sizes",
                 "storage_sizes")

    def __init__(self, program_id, items):
        self.program_id = program_id
        self.items = tuple(items)
        self._by_name = None
        self._qualifiers = {}
        # Set by the loader from the generated C: the program's DisplayOptions
        # (None: the defaults), its (date, time) of compilation, and
        # (symbol, offset, name) -> the field that holds the size an ANY
        # LENGTH item was passed with; symbol -> bytes of the first record
        # storages the items use, in the order the generated C declares them.
        self.options = None
        self.compiled = None
        self.passed_sizes = {}
        self.storage_sizes = {}

    def named(self, name):
        """Every item called `name`, in map order."""
        if self._by_name is None:
            # name -> its item, or the list of them when there are several:
            # most names are of one item, and a list of one for each would
            # weigh about as much as the items.
            by_name = {}
            get = by_name.get
            for item in self.items:
                found = get(item.name)
                if found is None:
                    by_name[item.name] = item
                elif type(found) is list:
                    found.append(item)
                else:
                    by_name[item.name] = [found, item]
            self._by_name = by_name
        found = self._by_name.get(name.upper())
        if found is None:
            return []
        return found if type(found) is list else [found]

    def find(self, name, qualifiers=()):
        """Items named `name` whose qualifiers hold `qualifiers` in that order."""
        wanted = tuple(q.upper() for q in qualifiers)
        return [item for item in self.named(name) if qualifies(wanted, item.qualifiers)]

    def find_one(self, name, qualifiers=()):
        """The one item NAME [OF Q]... names; GlimberError, saying why (as
        glimber says it: whoever reports it names itself), when it names none
        or several."""
        found = self.find(name, qualifiers)
        asked = " OF ".join((name.upper(),) + tuple(q.upper() for q in qualifiers))
        if not found:
            raise GlimberError("glimber: no data item %s in program %s" % (asked, self.program_id))
        if len(found) > 1:
            raise GlimberError("glimber: %s is ambiguous in program %s: %s" % (
                asked, self.program_id, ", ".join(label(item, self.qualifiers_shown(item)) for item in found)))
        return found[0]

    def qualifiers_shown(self, item):
        """shortest_qualifiers of `item` among the items of its name, worked out
        once per map since every stop names the same items the same way."""
        key = id(item)
        found = self._qualifiers.get(key)
        if found is None or found[0] is not item:
            found = (item, shortest_qualifiers(item, self.named(item.name)))
            self._qualifiers[key] = found
        return found[1]

    def names(self):
        """Every data name of the program, once each, in map order."""
        return list(dict.fromkeys(item.name for item in self.items))


def qualifies(wanted, qualifiers):
    """Whether `wanted` is a subsequence of `qualifiers` (NAME OF A OF B)."""
    rest = iter(qualifiers)
    return all(any(q == w for q in rest) for w in wanted)


def shortest_qualifiers(item, rivals):
    """The fewest of item's qualifiers that no other rival has in that order,
    outer ones (the record) preferred; all of them when none tells it apart.

    Of the subsets of one size, the first in the order of
    itertools.combinations over the qualifiers outer first wins. They are
    searched depth first in that order, the outermost pick first, each rival
    followed by where the picks so far fit at the latest in its qualifiers;
    a branch ends as soon as some rival can no longer be told apart by what
    is left to pick, so deep qualification costs no more than shallow."""
    others = {tuple(r.qualifiers) for r in rivals if r is not item}
    if not others:
        return ()
    quals = tuple(item.qualifiers)
    n = len(quals)
    others = list(others)
    # One qualifier no rival has at all: no subset before it tells them apart.
    sets = [frozenset(other) for other in others]
    for name in reversed(quals):
        if not any(name in names for names in sets):
            return (name,)
    # reach[r][i]: where the inner i qualifiers end at the earliest in rival r
    # (len + 1 when they do not fit in it at all).
    reach = []
    for other in others:
        ends = [0]
        at = 0
        size = len(other)
        for name in quals:
            while at < size and other[at] != name:
                at += 1
            if at >= size:
                ends.extend([size + 1] * (n + 1 - len(ends)))
                break
            at += 1
            ends.append(at)
        if ends[n] <= size:
            return quals     # every subset is this rival's too
        reach.append(ends)
    # where[r][name]: the positions of `name` in rival r, in order.
    where = []
    for other in others:
        positions = {}
        for at, name in enumerate(other):
            positions.setdefault(name, []).append(at)
        where.append(positions)
    failed = set()

    def last_one(index, states):
        # One pick left: the outermost that no rival still in the race has
        # before where the picks so far fit in it.
        for at in range(index, -1, -1):
            name = quals[at]
            for r, state in enumerate(states):
                if state is not None:
                    positions = where[r].get(name)
                    if positions is not None and positions[0] < state:
                        break
            else:
                return (name,)
        return None

    def search(index, left, states):
        # `index`: the next qualifier that may be picked and all inner to it;
        # states[r]: the picks so far fit in rival r from there on, None once they do not.
        if left == 1:
            return last_one(index, states)
        key = (index, left, states)
        if key in failed:
            return None
        for at in range(index, left - 2, -1):
            name = quals[at]
            moved = []
            for r, state in enumerate(states):
                if state is not None:
                    positions = where[r].get(name)
                    state = None
                    if positions is not None:
                        cut = bisect.bisect_left(positions, states[r])
                        if cut:
                            state = positions[cut - 1]
                            # What may still be picked fits in the rival
                            # before this: no pick can tell them apart.
                            if reach[r][at] <= state:
                                break
                moved.append(state)
            else:
                found = search(at - 1, left - 1, tuple(moved))
                if found is not None:
                    return found + (name,)
        failed.add(key)
        return None

    start = tuple(len(other) for other in others)
    for length in range(2, n + 1):
        found = search(n - 1, length, start)
        if found is not None:
            return found    # inner first, as the qualifiers are
    return quals
