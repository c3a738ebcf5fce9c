# SPDX-License-Identifier: MIT
"""The C that cobc -g generated: its facts about the data, and the PROCEDURE DIVISION's outline. Plain
Python: no GDB."""
