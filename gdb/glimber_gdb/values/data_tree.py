# SPDX-License-Identifier: MIT
"""A program's items as a tree, as a Variables pane shows them: the records
(level 01, 77 and index names), a group's items below it, and a table's
occurrences below the table. A node is (item index, subscripts given)."""

from glimber_gdb.source import item_labels


class DataTree:
    """The parent-child links of one ProgramMap's items, found once."""

    __slots__ = ("items", "roots", "_children")

    def __init__(self, program_map):
        self.items = program_map.items
        self.roots = []
        self._children = {}
        # The last item met at each depth: the one a deeper item may be under.
        open_at = {}
        for index, item in enumerate(self.items):
            depth = len(item.qualifiers)
            parent = open_at.get(depth - 1) if depth else None
            if parent is not None and self._is_parent(self.items[parent], item):
                self._children.setdefault(parent, []).append(index)
            else:
                self.roots.append(index)
            open_at[depth] = index
            for deeper in [d for d in open_at if d > depth]:
                del open_at[deeper]

    @staticmethod
    def _is_parent(parent, item):
        return item.qualifiers[0] == parent.name and item.qualifiers[1:] == parent.qualifiers

    def has_children(self, index, subscripts, current):
        """Whether the node has anything below it; `current` is its item with
        OCCURS DEPENDING ON counts as they are now."""
        return len(subscripts) < len(current.dimensions) or index in self._children

    def children(self, index, subscripts, current):
        """(label, (item index, subscripts)) of what is below the node, one at
        a time: the occurrences of a table left open, else the group's items."""
        if len(subscripts) < len(current.dimensions):
            count = current.dimensions[len(subscripts)][0]
            for number in range(1, count + 1):
                inner = subscripts + (number,)
                yield item_labels.label(current, (), inner), (index, inner)
            return
        for child in self._children.get(index, ()):
            yield item_labels.label(self.items[child], (), subscripts), (child, subscripts)
