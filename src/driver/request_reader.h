// SPDX-License-Identifier: MIT
// Reads the requests of the resident mode: each is the three arguments of a
// command line (file, line number, range), each ended by a NUL byte. A field
// holds any byte but NUL, so paths with spaces, line feeds or bytes that are
// not UTF-8 need no quoting. At most max_field_size bytes of a field are kept,
// so no input can make the reader grow without bound.
#ifndef GLIMBER_DRIVER_REQUEST_READER_H
#define GLIMBER_DRIVER_REQUEST_READER_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

constexpr std::size_t request_field_count = 3;
// Linux's PATH_MAX, which counts the NUL: a longer path cannot be opened, and
// no number needs so many bytes.
constexpr std::size_t max_field_size = 4096;
constexpr std::size_t request_block_size = 64 * 1024;

struct request_reader {
    int fd = -1;
    std::unique_ptr<char[]> block;
    std::size_t begin = 0;  // the unread bytes are block[begin, end)
    std::size_t end = 0;
    bool at_end = false;
    bool failed = false;  // the input could not be read, rather than ended
};

// Reads from `fd`, which the reader does not own.
request_reader make_request_reader(int fd);

// Reads the next request into `fields`: its three fields, or none when it is
// malformed (a field longer than max_field_size, read to its NUL and dropped;
// or the input ended inside the request). False when the input ended, or
// could not be read, before another request began.
bool read_request(request_reader& reader, std::vector<std::string>& fields);

#endif
