# SPDX-License-Identifier: MIT
"""Values: an item's value text, a reference's current occurrence, the one NAME = VALUE line and the lines near a
statement (the names REPLACING gave items among them), the tree and one-line summary a Variables pane shows. Plain
Python: no GDB."""
