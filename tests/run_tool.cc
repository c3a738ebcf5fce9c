// SPDX-License-Identifier: MIT
#include "run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Lets the child hand this process's environment to execve.
extern char** environ;

namespace {

// Exit status of a child that could not become the tool.
constexpr int child_failed_status = 127;

// Turns a failed system call into an exception named by what.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Reads both pipes together so that neither can fill up and stall the child.
void drain(int out_fd, int err_fd, tool_result& result) {
    // out_fd is -1 when stdout went to a file or was closed; poll skips a negative descriptor, and
    // open_count then counts stderr alone.
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0) fds[0].fd = -1;
    char chunk[65536];
    while (open_count > 0) {
        check(poll(fds, 2, -1) >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            // A zero or negative read, at end of file or on error, closes that pipe. End of file
            // comes only once the parent has closed its own write ends.
            const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

// Waits, without reading its output, until the tool no longer runs: it sleeps
// (waiting for a full output to drain) or has exited and awaits its parent.
void wait_until_stopped(pid_t pid) {
    // The state is the field after the parenthesised command name. rfind finds the last ')', since
    // a name may contain one, and the state letter sits two bytes past it. Polls every millisecond
    // and loops until the state is S or Z.
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    for (;;) {
        std::ifstream stat(stat_path);
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t name_end = text.rfind(')');
        check(name_end != std::string::npos && name_end + 2 < text.size(), "read /proc/PID/stat");
        const char state = text[name_end + 2];
        if (state == 'S' || state == 'Z') return;
        const struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

tool_result run_tool(const std::vector<std::string>& arguments, const std::string& stdout_path) {
    tool_options options;
    options.stdout_path = stdout_path;
    return run_tool(arguments, options);
}

// Pipes are opened with O_CLOEXEC, and dup2 in the child gives the tool only descriptors 0 to 2.
// An empty stdout_path captures stdout through a pipe. "-" leaves output at -1, so the child
// closes stdout. Any other path must already exist, since it is opened without O_CREAT or O_TRUNC.
tool_result run_tool(const std::vector<std::string>& arguments, const tool_options& options) {
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    check(pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
    int out_file = -1;
    if (options.stdout_path.empty()) {
        check(pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
        if (options.slow_nonblocking_stdout) {
            // A 4096-byte non-blocking pipe fills quickly, so the tool's writes meet a full pipe;
            // it is drained only after wait_until_stopped.
            check(fcntl(out_pipe[1], F_SETPIPE_SZ, 4096) >= 0, "F_SETPIPE_SZ");
            check(fcntl(out_pipe[1], F_SETFL, fcntl(out_pipe[1], F_GETFL) | O_NONBLOCK) == 0, "O_NONBLOCK");
        }
    } else if (options.stdout_path != "-") {
        out_file = open(options.stdout_path.c_str(), O_WRONLY | O_CLOEXEC);
        check(out_file >= 0, "open stdout_path");
    }

    tool_streams streams;
    streams.output = out_pipe[1] >= 0 ? out_pipe[1] : out_file;
    streams.errors = err_pipe[1];
    const pid_t pid = start_tool(arguments, streams, options.limits);
    // The parent's write ends must close, or drain would never see end of file.
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    if (out_file >= 0) close(out_file);
    close(err_pipe[1]);

    if (options.slow_nonblocking_stdout) wait_until_stopped(pid);
    tool_result result;
    drain(out_pipe[0], err_pipe[0], result);
    // The tool is reaped only after both pipes reach end of file.
    result.status = wait_for_tool(pid);
    return result;
}

pid_t start_tool(const std::vector<std::string>& arguments, const tool_streams& streams,
                 const std::vector<tool_limit>& limits) {
    std::vector<char*> argv;
    const std::string program = GLIMBER_RW_PATH;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Between fork and exec only async-signal-safe calls; the tests run on one thread.
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        // stdin is replaced only when streams.input is set. Any failed step skips execve and exits
        // with child_failed_status through _exit, which runs no exit handlers inherited from the
        // parent.
        bool ready = streams.input < 0 || dup2(streams.input, STDIN_FILENO) == STDIN_FILENO;
        ready = ready && (streams.output >= 0 ? dup2(streams.output, STDOUT_FILENO) == STDOUT_FILENO
                                              : close(STDOUT_FILENO) == 0);
        ready = ready && dup2(streams.errors, STDERR_FILENO) == STDERR_FILENO;
        // The tool starts with the default actions, whatever the test runner ignores.
        ready = ready && signal(SIGPIPE, SIG_DFL) != SIG_ERR && signal(SIGXFSZ, SIG_DFL) != SIG_ERR;
        for (const tool_limit& limit : limits) {
            // Soft and hard limits both take the value.
            const struct rlimit value = {limit.value, limit.value};
            ready = ready && setrlimit(limit.resource, &value) == 0;
        }
        if (ready) execve(program.c_str(), argv.data(), environ);
        _exit(child_failed_status);
    }
    return pid;
}

// A tool ended by a signal gives -1. A tool that itself exits with child_failed_status is reported
// as not started.
int wait_for_tool(pid_t pid) {
    int wait_status = 0;
    check(waitpid(pid, &wait_status, 0) == pid, "waitpid");
    const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    check(status != child_failed_status, "the tool could not be started");
    return status;
}

std::string fixture(const std::string& name) { return std::string(GLIMBER_FIXTURES_DIR) + "/" + name; }

std::string make_temp_dir() {
    // mkdtemp replaces the XXXXXX in place and creates the directory, so the returned pattern is
    // its path.
    std::string pattern = "/tmp/glimber-test-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return pattern;
}

void write_file(const std::string& path, const std::string& bytes) {
    // The final stream check catches a failed open as well as a failed write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(file), "write_file");
}
