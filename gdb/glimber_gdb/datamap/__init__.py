# SPDX-License-Identifier: MIT
"""The data map: a program's items and their storage, built from the source and the generated C, kept in
memory and on disk, and built in a helper process for a big unit. Plain Python: no GDB.

  program_map, map_build, record_storage: a map, and how it is built from a program laid out;
  map_loader: the map of a C function, from memory, disk or the helper, else built in this process;
  stamped_files, unit_files, generated_unit, unit_maps: a unit's files read, and its maps assembled;
  units_in_memory, disk_maps (kept_maps, its format), kept_unit_names: kept until their files change;
  map_helper, helper_ahead, built_in_helper: GDB's side of the helper that builds a big unit's maps;
  helper_process, c_alongside: the helper itself, and its child that reads the generated C meanwhile."""
