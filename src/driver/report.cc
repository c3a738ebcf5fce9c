#include "driver/report.h"

#include <cerrno>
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
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
