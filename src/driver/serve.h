// SPDX-License-Identifier: MIT
// The resident mode, `glimber-rw --serve`: one process that answers requests
// read from standard input, one at a time, as separate runs of the command
// line would. A request is the three arguments, each ended by a NUL byte (see
// request_reader.h). Its answer is a header line, the status the command line
// would exit with and the size of what it would print, in decimal:
//
//     <status> <size>\n
//
// followed by exactly those <size> bytes, and is written out before the next
// request is read. A malformed request is answered as a command line without
// arguments: status 1 and the usage text.
#ifndef GLIMBER_DRIVER_SERVE_H
#define GLIMBER_DRIVER_SERVE_H

#include <string>
#include <string_view>

#include "driver/answer.h"

extern const std::string_view serve_option;

// The header line of an answer.
std::string answer_header(const answer& run);

// Answers the requests read from `input` until it ends, and returns the exit
// status: 0 at the end of the input; 1 when the input cannot be read, or as
// soon as an answer cannot be written, since no one is left to answer.
int serve(int input);

#endif
