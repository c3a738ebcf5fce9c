# SPDX-License-Identifier: MIT
"""The data map: a program's items and their storage, built from the source and the generated C, kept in
memory and on disk, and built in a helper process for a big unit. Plain Python: no GDB."""
