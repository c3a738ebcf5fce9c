// SPDX-License-Identifier: MIT
// Turns one line of COBOL source into candidate data names.
#ifndef GLIMBER_SCAN_LINE_SCANNER_H
#define GLIMBER_SCAN_LINE_SCANNER_H

#include <cstddef>
#include <string_view>

#include "scan/name_set.h"

// Index of the fixed-form indicator, the seventh byte of a line.
constexpr std::size_t indicator_column = 6;

// Each of these rewrites a NUL-terminated line in place; nothing after the
// first NUL byte is ever looked at.
void upcase_line(char* line);
void strip_comment(char* line);
void blank_literals(char* line);

// Inserts the token into `names` if it passes the candidate rules.
void add_candidate(name_set& names, std::string_view token);

// Cleans `line` in place and adds its candidate names. Returns false when
// nothing but white space was left after comments and literals were removed.
bool scan_line(char* line, name_set& names);

#endif
