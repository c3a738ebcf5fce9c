// SPDX-License-Identifier: MIT
// Talks to one `glimber-rw --serve` process as its caller does: a request
// written, its answer read before the next is sent.
#ifndef GLIMBER_TESTS_SERVE_SESSION_H
#define GLIMBER_TESTS_SERVE_SESSION_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "run_tool.h"

struct serve_session {
    pid_t pid = -1;
    int input = -1;   // the tool's standard input, -1 once closed
    int output = -1;  // its standard output, -1 once closed
    int errors = -1;  // its standard error
    std::string unread;  // bytes read from the output past the last answer
};

struct served_answer {
    int status = -1;
    std::string bytes;
};

// What is left when the tool has ended.
struct serve_end {
    int status = -1;    // the exit status, or -1 if it did not exit normally
    std::string rest;   // output that no answer read took
    std::string err;    // everything written to standard error
};

serve_session start_serving(const std::vector<tool_limit>& limits = {});

// The bytes of a request: each field followed by a NUL byte.
std::string request_bytes(const std::vector<std::string>& fields);

// Writes `bytes` to the tool's standard input; what it answers meanwhile is
// kept for read_answer.
void send_bytes(serve_session& session, const std::string& bytes);

// Ends the tool's standard input.
void end_input(serve_session& session);

// Reads one whole answer. False if the output ended first. Throws if the
// header is not "<status> <size>\n", or nothing comes for a long while.
bool read_answer(serve_session& session, served_answer& answer);

// Sends one request and reads its answer; throws if there is none.
served_answer ask(serve_session& session, const std::vector<std::string>& fields);

// Stops reading the tool's output, as a caller that went away would.
void close_output(serve_session& session);

// Ends the input, reads what the tool still writes, and waits for it to exit.
serve_end stop_serving(serve_session& session);

#endif
