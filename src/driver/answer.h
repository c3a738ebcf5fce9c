// SPDX-License-Identifier: MIT
// One run of the tool on its arguments, made the same way for the command
// line and for each request of the resident mode: what it prints, and the
// status it ends with once that is written. One path for both, so that their
// replies cannot differ.
#ifndef GLIMBER_DRIVER_ANSWER_H
#define GLIMBER_DRIVER_ANSWER_H

#include <cstddef>
#include <string>

#include "driver/line_reader.h"
#include "scan/name_set.h"

constexpr int success_status = 0;
constexpr int failure_status = 1;

struct answer {
    int status = success_status;
    std::string text;  // the version line, the usage text or the open error
    // The reply instead of `text` when from_names; the names are written a
    // piece at a time, since there may be millions of them.
    name_set names;
    bool from_names = false;
};

// `arguments` are those of a command line, without the program name. The
// source is read into `blocks`.
answer answer_arguments(const char* const* arguments, std::size_t count, read_blocks& blocks);

// How many bytes write_answer writes.
std::size_t answer_size(const answer& run);

// Writes the answer's bytes to standard output. False if they could not all
// be written. The names can no longer be looked up afterwards.
bool write_answer(answer& run);

#endif
