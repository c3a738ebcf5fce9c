// SPDX-License-Identifier: MIT
// What the tool says about itself, and how it reads its numeric arguments.
#ifndef GLIMBER_DRIVER_COMMAND_LINE_H
#define GLIMBER_DRIVER_COMMAND_LINE_H

#include <cstdint>
#include <string_view>

extern const std::string_view version_line;
extern const std::string_view usage_text;
extern const std::string_view open_error_prefix;

bool is_version_request(std::string_view argument);

// Reads a number the way atoi does (leading white space, an optional sign, the
// digits up to the first other byte, 0 when there are none, never an error), but
// saturates at the 32-bit limits where atoi's behaviour is undefined.
std::int32_t parse_number(const char* text);

#endif
