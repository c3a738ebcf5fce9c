# SPDX-License-Identifier: MIT
"""The GDB commands, one module a command (and glimber-auto's display at each stop)."""
