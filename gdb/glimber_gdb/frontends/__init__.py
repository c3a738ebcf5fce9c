# SPDX-License-Identifier: MIT
"""What front ends show: the frame filter and its locals, the items' markers and their printer, MI's frame filters
turned on, cob_field's printer, $cob, $cob_item and the TUI window."""
