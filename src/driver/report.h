// The reply line and the writing of everything the tool prints.
#ifndef GLIMBER_DRIVER_REPORT_H
#define GLIMBER_DRIVER_REPORT_H

#include <string>
#include <string_view>

#include "scan/line_scanner.h"

// Every name followed by one space, then a line feed; a line feed alone when
// there are no names.
std::string format_reply(const name_set& names);

// Writes all of `text` to standard output. False if it could not all be
// written, so that a closed or full output is never reported as success.
bool write_output(std::string_view text);

#endif
