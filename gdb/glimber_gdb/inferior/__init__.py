# SPDX-License-Identifier: MIT
"""The program being debugged, through GDB: its frames in COBOL terms, the statement a frame is in, its memory,
the PERFORM stack and the item a user names."""
