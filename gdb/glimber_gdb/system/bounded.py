# SPDX-License-Identifier: MIT
"""What is kept only to answer again sooner (a file's outline, its lines, a
unit's names, a decoded layout), kept within a bound: a session's working set
is far smaller than any bound here, so when a new key would pass it all that
is kept is dropped and kept afresh, which costs nothing to track."""


class Bounded(dict):
    """A dict of at most `most` entries; the entry that would pass the bound
    empties it first."""

    __slots__ = ("most",)

    def __init__(self, most):
        super().__init__()
        self.most = most

    def __setitem__(self, key, value):
        if len(self) >= self.most and key not in self:
            self.clear()
        super().__setitem__(key, value)

    def setdefault(self, key, default=None):
        if key not in self:
            self[key] = default
        return self[key]
