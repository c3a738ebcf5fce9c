# SPDX-License-Identifier: MIT
"""libcob's vocabulary: field attributes, and a field's bytes decoded as DISPLAY prints them and encoded as MOVE
leaves them. Plain Python: no GDB."""
