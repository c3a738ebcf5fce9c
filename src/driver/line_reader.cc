// SPDX-License-Identifier: MIT
#include "driver/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>

#include "driver/feed_search.h"

namespace {

constexpr char line_feed = '\n';

// The `n`-th line feed (from 1) in bytes[0, size), which holds at least `n`.
const char* find_nth_feed(const char* bytes, std::size_t size, std::size_t n) {
    const char* end = bytes + size;
    for (;; ++bytes) {
        bytes = static_cast<const char*>(std::memchr(bytes, line_feed, static_cast<std::size_t>(end - bytes)));
        if (--n == 0) return bytes;
    }
}

}  // namespace

read_blocks make_read_blocks() {
    return read_blocks{std::unique_ptr<char[]>(new char[read_block_size]),
                       std::unique_ptr<char[]>(new char[read_block_size])};
}

forward_reader make_forward_reader(int fd, char* block) {
    forward_reader reader;
    reader.fd = fd;
    reader.block = block;
    // Only a hint for the read-ahead; a file that takes none reads the same.
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return reader;
}

// Keeps the unread tail (shorter than one line read) and appends the next block.
static void refill(forward_reader& reader) {
    const std::size_t kept = reader.end - reader.begin;
    std::memmove(reader.block, reader.block + reader.begin, kept);
    reader.begin = 0;
    reader.end = kept;
    for (;;) {
        const ssize_t got = read(reader.fd, reader.block + kept, read_block_size - kept);
        if (got > 0) {
            reader.end += static_cast<std::size_t>(got);
            return;
        }
        if (got < 0 && errno == EINTR) continue;
        reader.at_end = true;
        return;
    }
}

bool read_line(forward_reader& reader, line_piece& line) {
    for (;;) {
        const char* start = reader.block + reader.begin;
        const std::size_t available = reader.end - reader.begin;
        std::size_t size = 0;
        if (const void* feed = std::memchr(start, '\n', std::min(available, max_line_read))) {
            size = static_cast<std::size_t>(static_cast<const char*>(feed) - start) + 1;
        } else if (available >= max_line_read) {
            size = max_line_read;
        } else if (!reader.at_end) {
            refill(reader);
            continue;
        } else if (available > 0) {
            size = available;
        } else {
            return false;
        }
        line.offset = reader.offset;
        line.bytes = start;
        line.size = size;
        reader.begin += size;
        reader.offset += static_cast<std::int64_t>(size);
        return true;
    }
}

std::int64_t skip_lines(forward_reader& reader, std::int64_t count) {
    std::int64_t skipped = 0;
    while (skipped < count) {
        // A stretch of max_line_read bytes that starts where a line starts and
        // holds a line feed can hold no line cut by the read limit, so each of
        // its line feeds ends one line; a whole stretch without one is one
        // read. What is left at the end of the block goes to read_line, which
        // reads on.
        const char* block = reader.block;
        std::size_t at = reader.begin;
        while (skipped < count) {
            const std::size_t size = std::min(max_line_read, reader.end - at);
            const std::size_t feeds = count_feeds(block + at, size);
            if (feeds == 0) {
                if (size < max_line_read) break;
                at += size;
                ++skipped;
                continue;
            }
            const auto wanted = static_cast<std::uint64_t>(count - skipped);
            if (feeds >= wanted) {
                at = static_cast<std::size_t>(find_nth_feed(block + at, size, static_cast<std::size_t>(wanted)) - block) + 1;
                skipped = count;
            } else {
                at = static_cast<std::size_t>(find_last_feed(block + at, size) - block) + 1;
                skipped += static_cast<std::int64_t>(feeds);
            }
        }
        reader.offset += static_cast<std::int64_t>(at - reader.begin);
        reader.begin = at;
        if (skipped == count) break;
        line_piece line;
        if (!read_line(reader, line)) break;
        ++skipped;
    }
    return skipped;
}

backward_reader make_backward_reader(int fd, std::int64_t end, char* block) {
    backward_reader reader;
    reader.fd = fd;
    reader.block = block;
    reader.block_offset = end;
    reader.line_start = end;
    reader.next_end = end;
    return reader;
}

// Loads the largest block that ends at `end`. False if the file no longer
// holds those bytes.
static bool load_block_ending_at(backward_reader& reader, std::int64_t end) {
    const std::int64_t start = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(read_block_size));
    const std::size_t wanted = static_cast<std::size_t>(end - start);
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(reader.fd, reader.block + got, wanted - got, start + static_cast<std::int64_t>(got));
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    reader.block_offset = start;
    reader.block_size = got;
    return got == wanted;
}

static bool block_holds(const backward_reader& reader, std::int64_t start, std::int64_t end) {
    return reader.block_offset <= start && end <= reader.block_offset + static_cast<std::int64_t>(reader.block_size);
}

// Where the physical line holding the byte before `end` begins: just after the
// nearest earlier line feed, or 0. Returns -1 if the file cannot be read.
static std::int64_t find_line_start(backward_reader& reader, std::int64_t end) {
    std::int64_t search_end = end - 1;  // the byte before `end` may be the line's own line feed
    if (search_end <= 0) return 0;
    // The first miss reloads the block to end at `end`, so that a line that
    // crosses the old block's start is then held whole.
    bool ends_at_line = false;
    if (!block_holds(reader, search_end - 1, search_end)) {
        if (!load_block_ending_at(reader, end)) return -1;
        ends_at_line = true;
    }
    for (;;) {
        const char* block = reader.block;
        const auto length = static_cast<std::size_t>(search_end - reader.block_offset);
        if (const char* feed = find_last_feed(block, length)) return reader.block_offset + (feed - block) + 1;
        if (reader.block_offset == 0) return 0;
        if (!ends_at_line) {
            if (!load_block_ending_at(reader, end)) return -1;
            ends_at_line = true;
        } else {
            search_end = reader.block_offset;
            if (!load_block_ending_at(reader, search_end)) return -1;
        }
    }
}

bool read_line_before(backward_reader& reader, line_piece& line) {
    if (reader.next_end == 0) return false;
    if (reader.next_end == reader.line_start) {
        reader.line_start = find_line_start(reader, reader.next_end);
        if (reader.line_start < 0) return false;
    }
    // A physical line is cut into reads from its start, so all of its lines but
    // the last are exactly max_line_read bytes long.
    const auto step = static_cast<std::int64_t>(max_line_read);
    const std::int64_t start = reader.line_start + (reader.next_end - reader.line_start - 1) / step * step;
    if (!block_holds(reader, start, reader.next_end)) {
        if (!load_block_ending_at(reader, reader.next_end)) return false;
    }
    line.offset = start;
    line.bytes = reader.block + (start - reader.block_offset);
    line.size = static_cast<std::size_t>(reader.next_end - start);
    reader.next_end = start;
    return true;
}
