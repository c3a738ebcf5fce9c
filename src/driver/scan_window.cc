// SPDX-License-Identifier: MIT
#include "driver/scan_window.h"

#include <cstring>

#include "driver/line_reader.h"

namespace {

// The scanner rewrites what it is given and needs a NUL after it, so each line
// is copied out of the reader's block into one buffer reused for the run.
bool scan_piece(const line_piece& piece, char (&buffer)[line_buffer_size], name_set& names) {
    std::memcpy(buffer, piece.bytes, piece.size);
    buffer[piece.size] = '\0';
    return scan_line(buffer, names);
}

}  // namespace

void scan_window(int fd, std::int32_t line_number, std::int32_t range, read_blocks& blocks, name_set& names) {
    if (line_number < 0) return;
    forward_reader forward = make_forward_reader(fd, blocks.forward.get());
    line_piece piece;
    if (line_number > 0) {
        if (skip_lines(forward, line_number - 1) < line_number - 1 || !read_line(forward, piece)) return;
    }
    char buffer[line_buffer_size];
    const std::int64_t target_offset = piece.offset;
    if (line_number > 0) scan_piece(piece, buffer, names);

    const std::int32_t limit = range > 0 ? range : 0;
    for (std::int32_t with_content = 0; with_content < limit && read_line(forward, piece);) {
        if (scan_piece(piece, buffer, names)) ++with_content;
    }
    if (line_number == 0) return;
    backward_reader backward = make_backward_reader(fd, target_offset, blocks.backward.get());
    for (std::int32_t with_content = 0; with_content < limit && read_line_before(backward, piece);) {
        if (scan_piece(piece, buffer, names)) ++with_content;
    }
}
