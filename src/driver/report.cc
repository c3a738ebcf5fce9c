#include "driver/report.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

std::string format_reply(const name_set& names) {
    std::string reply;
    for (const std::string& name : names) {
        reply += name;
        reply += ' ';
    }
    reply += '\n';
    return reply;
}

bool write_output(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A caller may hand over an output in non-blocking mode and read it
            // slowly: a full output is waited for, not taken as one that failed.
            // One that breaks meanwhile reports it through the next write.
            struct pollfd output = {STDOUT_FILENO, POLLOUT, 0};
            if (poll(&output, 1, -1) < 0 && errno != EINTR) return false;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}
