// SPDX-License-Identifier: MIT
// The reply line and the writing of everything the tool prints.
#ifndef GLIMBER_DRIVER_REPORT_H
#define GLIMBER_DRIVER_REPORT_H

#include <cstddef>
#include <string>
#include <string_view>

#include "scan/line_scanner.h"

// Every name followed by one space, then a line feed; a line feed alone when
// there are no names.
std::string format_reply(const name_set& names);

// The size of that reply, without forming it.
std::size_t reply_size(const name_set& names);

// Writes that reply through write_output a piece at a time, so that a reply of
// millions of names is never held whole. The set's hash table is freed first,
// to make room for the sort; no name can be added afterwards. False if the
// reply could not all be written.
bool write_reply(name_set& names);

// Writes all of `text` to standard output. False if it could not all be
// written, so that a closed or full output is never reported as success.
bool write_output(std::string_view text);

#endif
