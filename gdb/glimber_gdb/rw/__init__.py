# SPDX-License-Identifier: MIT
"""Asking glimber-rw for the names near a line: one process a question, or one kept running. Plain Python: no
GDB."""
