// SPDX-License-Identifier: MIT
// Gathers the names of the target line and of the lines around it.
#ifndef GLIMBER_DRIVER_SCAN_WINDOW_H
#define GLIMBER_DRIVER_SCAN_WINDOW_H

#include <cstdint>

#include "driver/line_reader.h"
#include "scan/line_scanner.h"

// Scans line `line_number` of the open file `fd`, then on each side the lines up
// to and including the `range`-th one with content. Lines without content are
// scanned but not counted. Adds nothing when the file has no such line or the
// number is negative; line 0 is an empty line before line 1. Reads into `blocks`.
void scan_window(int fd, std::int32_t line_number, std::int32_t range, read_blocks& blocks, name_set& names);

#endif
