# SPDX-License-Identifier: MIT
"""What front ends show: the frame filter and its locals, pretty-printers, $cob and the TUI window."""
