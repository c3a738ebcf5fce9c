# SPDX-License-Identifier: MIT
"""The glimber GDB extension: its commands, the data map and the decoding of values.

From the source to a value shown:
  compile_options, source_text, data_entries, pictures, record_layout: the
    DATA DIVISION of the preprocessed source (<stem>.i), laid out as cobc does;
  generated_c, record_storage, map_build, map_loader: what the generated C
    says, and the program map built from both, kept until its files change;
  map_cache: built maps kept on disk for the next session (file_stamp: what
    tells a file read is still the one there, for all that is kept);
  map_helper: a big unit's map built in a helper process and kept, not in GDB
    (fork_call: the helper's child, which reads the generated C meanwhile);
  program_map: the items of a program and how they are found by name;
  field_attr, decode: libcob's field attributes, and bytes as DISPLAY prints them;
  item_names, item_values, report: how items are written, their values, the
    lines the commands print;
  tool, resident_tool: running glimber-rw for the names near a line, one
    process a question or one kept running for them all (spawned: a program
    run from GDB in a group of its own, as the tool and the map helper are);
  procedure_outline: the PROCEDURE DIVISION from the generated C, parsed
    once a file: its paragraphs, sections and statement lines, the program
    and paragraph of a line (for cobol_frames, cobol_steps, cobol_breaks;
    kept_outline: kept on disk for the next session);
  data_tree, value_summary: the items as a tree, a value's bounded one-line
    text (for cobol_frames: the frames and locals front ends show;
    stop_memory: their storage read once a stop);
  encode: a literal as the bytes a MOVE of it leaves in an item;
  references, reference_values: references with data-name subscripts and
    reference modification, and what they point at now;
  quoting: text values in quotes, bounded, UTF-8 where the terminal is;
  source_window: the program text of the source lines around a line
    (source_index: where a source's blocks of lines start, kept on disk so
    that a later session reads only the blocks it shows);
  defined_names: the names a unit defines, for what "other names" lists
    (kept_names: kept on disk beside the maps for the next session);
  replacing: names the source writes that REPLACE/COPY REPLACING change
    (unit_sources: the unit's source files the .i names, kept on disk).

Only these modules import gdb, and run inside GDB alone: assign, build_ahead
(the maps of a breakpoint's units built as it is set), build_identity, cob_function, cobol_breaks, cobol_frames, cobol_steps, commands, extension,
field_printer, frame_report, frames, guard, inferior_reader, item_storage,
output_options, perform_stack, position, settings, source_path, stop_memory, stops,
tui_window, watch.
Every other module runs without GDB, and is tested with plain unittest.
"""


class GlimberError(Exception):
    """A failure to show to the user as one line; the commands turn it into gdb.GdbError."""


def printable(text):
    """`text` with the undecodable bytes it keeps as surrogates (from a path or
    the environment) as \\xHH, since no GDB message can hold them."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "backslashreplace")
