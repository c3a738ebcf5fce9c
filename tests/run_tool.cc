#include "run_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Reads both pipes together so that neither can fill up and stall the child.
void drain(int out_fd, int err_fd, tool_result& result) {
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = (out_fd >= 0) + 1;
    if (out_fd < 0) fds[0].fd = -1;
    char chunk[65536];
    while (open_count > 0) {
        check(poll(fds, 2, -1) >= 0, "poll");
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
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

}  // namespace

tool_result run_tool(const std::vector<std::string>& arguments, const std::string& stdout_path) {
    int out_pipe[2] = {-1, -1};
    int err_pipe[2];
    check(pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_path == "-") {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    } else if (!stdout_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(), O_WRONLY, 0);
    } else {
        check(pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);

    std::vector<char*> argv;
    const std::string program = GLIMBER_RW_PATH;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    close(err_pipe[1]);
    check(spawned == 0, "posix_spawn");

    tool_result result;
    drain(out_pipe[0], err_pipe[0], result);
    int wait_status = 0;
    check(waitpid(pid, &wait_status, 0) == pid, "waitpid");
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

std::string fixture(const std::string& name) { return std::string(GLIMBER_FIXTURES_DIR) + "/" + name; }

std::string make_temp_dir() {
    std::string pattern = "/tmp/glimber-test-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return pattern;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(file), "write_file");
}
