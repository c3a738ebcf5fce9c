// SPDX-License-Identifier: MIT
// Runs the built glimber-rw as its caller does and captures what it did.
#ifndef GLIMBER_TESTS_RUN_TOOL_H
#define GLIMBER_TESTS_RUN_TOOL_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct tool_result {
    std::string out;  // everything written to standard output
    std::string err;  // everything written to standard error
    int status = -1;  // the exit status, or -1 if it did not exit normally
};

struct tool_limit {
    int resource;  // an RLIMIT_ constant
    rlim_t value;  // both the soft and the hard limit
};

struct tool_options {
    // Opened for writing as standard output instead of a pipe; "-" closes it.
    std::string stdout_path;
    // Set in the tool's process before it starts, as `ulimit` would.
    std::vector<tool_limit> limits;
    // Standard output is a pipe of one page in non-blocking mode, and nothing
    // is read from it until the tool has stopped running: it has filled the
    // pipe and waits, or it has exited.
    bool slow_nonblocking_stdout = false;
};

// Runs the tool with `arguments` (not including the program name).
// `stdout_path`, when given, is opened for writing as its standard output
// instead of a pipe, and "-" closes standard output.
tool_result run_tool(const std::vector<std::string>& arguments, const std::string& stdout_path = "");
tool_result run_tool(const std::vector<std::string>& arguments, const tool_options& options);

// The descriptors a started tool gets as its standard streams.
struct tool_streams {
    int input = -1;   // kept as the test's own when -1
    int output = -1;  // closed when -1
    int errors = -1;
};

// Starts the tool with `arguments` (not including the program name), the
// default signal actions and `limits`, and returns its process id. Only the
// given descriptors are passed on; the caller closes its copies.
pid_t start_tool(const std::vector<std::string>& arguments, const tool_streams& streams,
                 const std::vector<tool_limit>& limits);

// Waits for a started tool: its exit status, or -1 if it did not exit normally.
int wait_for_tool(pid_t pid);

// Path of a file under tests/fixtures.
std::string fixture(const std::string& name);

// A fresh empty directory under /tmp.
std::string make_temp_dir();

// Writes `bytes` to `path`, replacing it.
void write_file(const std::string& path, const std::string& bytes);

#endif
