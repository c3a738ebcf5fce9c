# SPDX-License-Identifier: MIT
"""The GDB session: settings, output options, the one error guard. The lowest layer that imports gdb."""
