// SPDX-License-Identifier: MIT
#include "serve_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

// Far beyond what any answer here takes, so that a tool that never answers
// fails the test instead of hanging it.
constexpr int answer_wait_ms = 60 * 1000;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// Appends what the descriptor has next; false at its end.
bool read_more(int fd, std::string& into) {
    struct pollfd ready = {fd, POLLIN, 0};
    const int polled = poll(&ready, 1, answer_wait_ms);
    check(polled != 0, "no answer from the tool in time");
    check(polled > 0 || errno == EINTR, "poll");
    char chunk[65536];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    check(got >= 0 || errno == EINTR, "read");
    if (got > 0) into.append(chunk, static_cast<std::size_t>(got));
    return got != 0;
}

std::string read_to_end(int fd) {
    std::string all;
    while (read_more(fd, all)) {
    }
    return all;
}

// The number made of all of `text`'s bytes, which must be decimal digits.
long long decimal(const std::string& text) {
    check(!text.empty() && text.size() < 19, "answer header: a number of no or too many digits");
    long long value = 0;
    for (char c : text) {
        check(c >= '0' && c <= '9', "answer header: not a decimal number");
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

serve_session start_serving(const std::vector<tool_limit>& limits) {
    // A tool that has ended then makes a write to it fail, rather than end the tests.
    std::signal(SIGPIPE, SIG_IGN);
    int in_pipe[2];
    int out_pipe[2];
    int err_pipe[2];
    check(pipe2(in_pipe, O_CLOEXEC) == 0 && pipe2(out_pipe, O_CLOEXEC) == 0 && pipe2(err_pipe, O_CLOEXEC) == 0,
          "pipe");
    tool_streams streams;
    streams.input = in_pipe[0];
    streams.output = out_pipe[1];
    streams.errors = err_pipe[1];
    serve_session session;
    session.pid = start_tool({"--serve"}, streams, limits);
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    session.input = in_pipe[1];
    // So that a write takes what fits and returns, and the answers are read.
    check(fcntl(session.input, F_SETFL, fcntl(session.input, F_GETFL) | O_NONBLOCK) == 0, "O_NONBLOCK");
    session.output = out_pipe[0];
    session.errors = err_pipe[0];
    return session;
}

std::string request_bytes(const std::vector<std::string>& fields) {
    std::string bytes;
    for (const std::string& field : fields) {
        bytes += field;
        bytes += '\0';
    }
    return bytes;
}

void send_bytes(serve_session& session, const std::string& bytes) {
    // The answers are read meanwhile, so that a tool waiting for room to
    // answer never waits on a test waiting for room to ask.
    for (std::size_t at = 0; at < bytes.size();) {
        struct pollfd ready[2] = {{session.input, POLLOUT, 0}, {session.output, POLLIN, 0}};
        const int polled = poll(ready, session.output >= 0 ? 2 : 1, answer_wait_ms);
        check(polled != 0, "the tool takes no more input");
        check(polled > 0 || errno == EINTR, "poll");
        if (session.output >= 0 && ready[1].revents != 0) {
            check(read_more(session.output, session.unread), "the tool ended while being asked");
        }
        if (ready[0].revents == 0) continue;
        const ssize_t written = write(session.input, bytes.data() + at, bytes.size() - at);
        check(written > 0 || errno == EINTR || errno == EAGAIN, "write to the tool");
        if (written > 0) at += static_cast<std::size_t>(written);
    }
}

void end_input(serve_session& session) {
    if (session.input >= 0) close(session.input);
    session.input = -1;
}

bool read_answer(serve_session& session, served_answer& answer) {
    std::size_t header_end;
    while ((header_end = session.unread.find('\n')) == std::string::npos) {
        check(session.unread.size() < 64, "answer header: no line feed");
        if (!read_more(session.output, session.unread)) {
            check(session.unread.empty(), "output ended inside an answer header");
            return false;
        }
    }
    const std::string header = session.unread.substr(0, header_end);
    const std::size_t space = header.find(' ');
    check(space != std::string::npos, "answer header: no space");
    answer.status = static_cast<int>(decimal(header.substr(0, space)));
    const auto size = static_cast<std::size_t>(decimal(header.substr(space + 1)));
    session.unread.erase(0, header_end + 1);
    while (session.unread.size() < size) {
        check(read_more(session.output, session.unread), "output ended inside an answer");
    }
    answer.bytes = session.unread.substr(0, size);
    session.unread.erase(0, size);
    return true;
}

served_answer ask(serve_session& session, const std::vector<std::string>& fields) {
    send_bytes(session, request_bytes(fields));
    served_answer answer;
    check(read_answer(session, answer), "the tool ended without an answer");
    check(session.unread.empty(), "bytes after the answer before the next request");
    return answer;
}

void close_output(serve_session& session) {
    close(session.output);
    session.output = -1;
}

serve_end stop_serving(serve_session& session) {
    end_input(session);
    serve_end end;
    if (session.output >= 0) {
        end.rest = session.unread + read_to_end(session.output);
        close_output(session);
    }
    end.err = read_to_end(session.errors);
    close(session.errors);
    end.status = wait_for_tool(session.pid);
    return end;
}
