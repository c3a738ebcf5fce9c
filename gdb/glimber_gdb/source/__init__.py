# SPDX-License-Identifier: MIT
"""The COBOL source: its text and entries, pictures, record layout, compile options, references, REPLACING,
the source lines around a line and the names a unit defines. Plain Python: no GDB."""
