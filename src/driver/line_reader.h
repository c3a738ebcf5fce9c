// SPDX-License-Identifier: MIT
// Reads a source file as the lines the tool counts: one line is everything up to
// and including the next line feed, but never more than `max_line_read` bytes,
// so a longer physical line is several lines. NUL bytes are ordinary bytes here.
//
// Lines after a position are found by reading forward in large blocks; lines
// before it by reading backward in blocks, the way tail reads a file from its
// end. Neither keeps anything per line, so memory does not grow with the file.
#ifndef GLIMBER_DRIVER_LINE_READER_H
#define GLIMBER_DRIVER_LINE_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr std::size_t max_line_read = 16383;
// Room for the longest line read and the NUL that ends it.
constexpr std::size_t line_buffer_size = max_line_read + 1;
constexpr std::size_t read_block_size = 128 * 1024;

// The two blocks the readers of one run read into, lent to them. A resident
// process makes them once and lends them to every run, so that each request
// touches the same memory.
struct read_blocks {
    std::unique_ptr<char[]> forward;
    std::unique_ptr<char[]> backward;
};

// Left uninitialised: a run touches only the pages it reads into.
read_blocks make_read_blocks();

struct line_piece {
    std::int64_t offset = 0;  // where the line begins in the file
    const char* bytes = nullptr;
    std::size_t size = 0;
};

struct forward_reader {
    int fd = -1;
    char* block = nullptr;  // read_block_size bytes, lent
    std::size_t begin = 0;  // the unread bytes are block[begin, end)
    std::size_t end = 0;
    std::int64_t offset = 0;  // file offset of block[begin]
    bool at_end = false;
};

// Starts at the beginning of the file; the reader owns neither `fd` nor `block`.
forward_reader make_forward_reader(int fd, char* block);

// The next line, valid until the next call. False at the end of the file; a
// read error counts as the end.
bool read_line(forward_reader& reader, line_piece& line);

// Passes over the next `count` lines as read_line would hand them out, and
// returns how many there were (fewer at the end of the file). Where no line can
// be longer than one read, line feeds are counted a block at a time instead.
std::int64_t skip_lines(forward_reader& reader, std::int64_t count);

struct backward_reader {
    int fd = -1;
    char* block = nullptr;  // read_block_size bytes, lent
    std::int64_t block_offset = 0;  // block holds the file bytes [block_offset, block_offset + block_size)
    std::size_t block_size = 0;
    std::int64_t line_start = 0;  // start of the physical line whose pieces are being handed out
    std::int64_t next_end = 0;    // the next line handed out ends here
};

// Reads the lines before `end`, which must be where a line begins, into `block`.
backward_reader make_backward_reader(int fd, std::int64_t end, char* block);

// The nearest line not yet handed out, valid until the next call. False at the
// start of the file, or when the file cannot be read there.
bool read_line_before(backward_reader& reader, line_piece& line);

#endif
