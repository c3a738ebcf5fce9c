// SPDX-License-Identifier: MIT
#include "driver/request_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace {

constexpr char field_end = '\0';

// Replaces the block, which has all been read, with the next bytes of the
// input. False at the end of the input or when it cannot be read.
bool refill(request_reader& reader) {
    reader.begin = 0;
    reader.end = 0;
    while (!reader.at_end) {
        const ssize_t got = read(reader.fd, reader.block.get(), request_block_size);
        if (got > 0) {
            reader.end = static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An input handed over in non-blocking mode is waited on, as the
            // output is, not taken as one that ended.
            struct pollfd input = {reader.fd, POLLIN, 0};
            if (poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
        }
        reader.at_end = true;
        reader.failed = got < 0;
    }
    return false;
}

// Reads up to and including the next NUL. Keeps the bytes before it in
// `field`, but no more than one past max_field_size, which is enough to tell
// that the field is too long. False if the input ended first.
bool read_field(request_reader& reader, std::string& field) {
    field.clear();
    for (;;) {
        const char* start = reader.block.get() + reader.begin;
        const std::size_t available = reader.end - reader.begin;
        const auto* found = static_cast<const char*>(std::memchr(start, field_end, available));
        const std::size_t size = found != nullptr ? static_cast<std::size_t>(found - start) : available;
        field.append(start, std::min(size, max_field_size + 1 - field.size()));
        if (found != nullptr) {
            reader.begin += size + 1;
            return true;
        }
        if (!refill(reader)) return false;
    }
}

}  // namespace

request_reader make_request_reader(int fd) {
    request_reader reader;
    reader.fd = fd;
    reader.block = std::unique_ptr<char[]>(new char[request_block_size]);
    return reader;
}

bool read_request(request_reader& reader, std::vector<std::string>& fields) {
    fields.resize(request_field_count);
    bool fits = true;
    for (std::size_t i = 0; i < request_field_count; ++i) {
        if (!read_field(reader, fields[i])) {
            const bool begun = i > 0 || !fields[i].empty();
            fields.clear();
            return begun;
        }
        fits = fits && fields[i].size() <= max_field_size;
    }
    if (!fits) fields.clear();
    return true;
}
