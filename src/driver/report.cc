// SPDX-License-Identifier: MIT
#include "driver/report.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr std::size_t reply_piece_size = 64 * 1024;

// Hands the reply to `emit` in pieces of about reply_piece_size bytes; stops
// at the first piece it refuses.
template <class Emit>
bool emit_reply(const name_set& names, Emit emit) {
    std::string piece;
    piece.reserve(reply_piece_size);
    const bool all = for_each_in_order(names, [&](std::string_view name) {
        piece += name;
        piece += ' ';
        if (piece.size() < reply_piece_size) return true;
        const bool taken = emit(std::string_view(piece));
        piece.clear();
        return taken;
    });
    if (!all) return false;
    piece += '\n';
    return emit(std::string_view(piece));
}

}  // namespace

std::string format_reply(const name_set& names) {
    std::string reply;
    emit_reply(names, [&](std::string_view piece) {
        reply += piece;
        return true;
    });
    return reply;
}

std::size_t reply_size(const name_set& names) { return stored_size(names) + 1; }

bool write_reply(name_set& names) {
    drop_lookup(names);
    return emit_reply(names, write_output);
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
