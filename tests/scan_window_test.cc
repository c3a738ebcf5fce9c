// SPDX-License-Identifier: MIT
// The block readers must give exactly the lines that reading one line at a
// time with fgets gives, and the window the names that seeking back to each
// recorded line start gives. Both are checked against that simple model.
#include "driver/scan_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver/line_reader.h"
#include "driver/report.h"
#include "temp_dir_test.h"

namespace {

// The window as one line read at a time, every line start kept in memory.
name_set model_window(const std::string& path, std::int32_t line_number, std::int32_t range) {
    name_set names;
    if (line_number < 0) return names;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("fopen " + path);
    char line[line_buffer_size];
    std::vector<std::int64_t> line_offsets;
    for (std::int32_t read = 0; read < line_number; ++read) {
        line_offsets.push_back(ftello(file));
        if (std::fgets(line, sizeof line, file) == nullptr) {
            std::fclose(file);
            return names;
        }
    }
    if (line_number > 0) scan_line(line, names);
    const std::int32_t limit = range > 0 ? range : 0;
    for (std::int32_t counted = 0; counted < limit && std::fgets(line, sizeof line, file) != nullptr;) {
        if (scan_line(line, names)) ++counted;
    }
    std::int32_t counted = 0;
    for (auto k = static_cast<std::int64_t>(line_offsets.size()) - 2; k >= 0 && counted < limit; --k) {
        fseeko(file, line_offsets[static_cast<std::size_t>(k)], SEEK_SET);
        if (std::fgets(line, sizeof line, file) != nullptr && scan_line(line, names)) ++counted;
    }
    std::fclose(file);
    return names;
}

name_set tool_window(const std::string& path, std::int32_t line_number, std::int32_t range) {
    name_set names;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("open " + path);
    read_blocks blocks = make_read_blocks();
    scan_window(fd, line_number, range, blocks, names);
    close(fd);
    return names;
}

// Number of lines fgets would read from the file.
std::int32_t count_lines(const std::string& bytes) {
    std::int32_t lines = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t feed = bytes.find('\n', at);
        const std::size_t end = feed == std::string::npos ? bytes.size() : feed + 1;
        lines += static_cast<std::int32_t>((end - at + max_line_read - 1) / max_line_read);
        at = end;
    }
    return lines;
}

// Every line of the file from `first_target` (or every `target_step`-th) as the target, with ranges
// that stop early or reach past blank lines, and a few that cover the whole file.
void expect_same_windows(const std::string& path, const std::string& bytes, std::int32_t first_target = -1,
                         int target_step = 1) {
    const std::int32_t lines = count_lines(bytes);
    auto expect_same = [&](std::int32_t target, std::int32_t range) {
        ASSERT_EQ(format_reply(tool_window(path, target, range)), format_reply(model_window(path, target, range)))
            << path << " line " << target << " range " << range << " of " << lines;
    };
    for (std::int32_t target = first_target; target <= lines + 1; target += target_step) {
        for (std::int32_t range : {0, 1, 3, 40}) expect_same(target, range);
    }
    for (std::int32_t target : {0, 1, lines / 2, lines - 1, lines}) expect_same(target, 1000000);
}

// A line of `size` bytes in all, the line feed included when `with_feed`,
// holding names that tell its lines apart.
std::string numbered_line(std::size_t size, int number, bool with_feed = true) {
    std::string line;
    while (line.size() < size) line += "N" + std::to_string(number) + "-" + std::to_string(line.size()) + " ";
    line.resize(size);
    if (with_feed && size > 0) line.back() = '\n';
    return line;
}

// Skipping n lines must leave the reader where n calls of read_line leave it,
// for every `step`-th n, and report how many lines there were to skip.
void expect_skip_like_reads(const std::string& path, std::int64_t step = 1) {
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0) << path;
    std::vector<std::int64_t> starts;  // where read number i begins, and the end of the file last
    read_blocks blocks = make_read_blocks();
    forward_reader reads = make_forward_reader(fd, blocks.forward.get());
    line_piece piece;
    while (read_line(reads, piece)) starts.push_back(piece.offset);
    starts.push_back(reads.offset);
    const auto lines = static_cast<std::int64_t>(starts.size()) - 1;
    std::vector<std::int64_t> counts{lines, lines + 1};
    for (std::int64_t n = 0; n < lines; n += step) counts.push_back(n);
    for (std::int64_t n : counts) {
        ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
        forward_reader skipping = make_forward_reader(fd, blocks.backward.get());
        ASSERT_EQ(skip_lines(skipping, n), std::min(n, lines)) << path << " skipping " << n;
        ASSERT_EQ(skipping.offset, starts[static_cast<std::size_t>(std::min(n, lines))]) << path << " skipping " << n;
        if (n < lines) {
            ASSERT_TRUE(read_line(skipping, piece));
            ASSERT_EQ(piece.offset, starts[static_cast<std::size_t>(n)]);
        } else {
            ASSERT_FALSE(read_line(skipping, piece));
        }
    }
    close(fd);
}

using ScanWindowFile = temp_dir_test;

}  // namespace

TEST_F(ScanWindowFile, LineLengthsAroundTheReadLimit) {
    const struct {
        const char* name;
        std::vector<std::size_t> sizes;  // each line's size, line feed included
        bool final_feed;
    } cases[] = {
        {"just-below", {100, 16382, 100}, true},
        {"at-limit", {100, 16383, 100}, true},
        {"just-above", {100, 16384, 100}, true},
        {"two-limits", {16383 * 2, 16383 * 2 + 1, 5}, true},
        {"long-last-no-feed", {10, 16383 * 3 + 7}, false},
        {"exact-no-feed", {16383, 16383}, false},
        {"one-byte-lines", {1, 1, 1, 2, 1}, true},
        // a line end exactly where a block read backward from the next line starts
        {"block-sized", {100, read_block_size - 1, 100, read_block_size, 100, read_block_size + 1, 100}, true},
    };
    for (const auto& c : cases) {
        std::string bytes;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const bool last = i + 1 == c.sizes.size();
            bytes += numbered_line(c.sizes[i], static_cast<int>(i), !last || c.final_feed);
        }
        const std::string path = write(c.name, bytes);
        expect_same_windows(path, bytes);
        expect_skip_like_reads(path);
    }
}

TEST_F(ScanWindowFile, LineEndsAroundBlockBoundaries) {
    // A long run of short lines puts a line end at, just before and just after
    // where the first block ends; blank and comment lines make the window
    // reach across it.
    for (std::int64_t shift : {-2, -1, 0, 1, 2}) {
        std::string bytes;
        int number = 0;
        const std::int64_t boundary = static_cast<std::int64_t>(read_block_size) + shift;
        while (static_cast<std::int64_t>(bytes.size()) + 80 < boundary) {
            bytes += number % 7 == 3 ? std::string(79, ' ') + "\n" : numbered_line(80, number);
            ++number;
        }
        bytes += numbered_line(static_cast<std::size_t>(boundary - static_cast<std::int64_t>(bytes.size())), number++);
        bytes += "      * COMMENT\r\n\r\n";
        for (int i = 0; i < 40; ++i) bytes += numbered_line(60, number++);
        // The lines well before the boundary are alike; every line near it is a target.
        const std::string path = write("boundary" + std::to_string(shift), bytes);
        expect_same_windows(path, bytes, number - 20);
        expect_skip_like_reads(path, 7);
    }
}

TEST_F(ScanWindowFile, CrLfAndLongLinesAcrossBlocks) {
    std::string bytes;
    for (int i = 0; bytes.size() < read_block_size - 1; ++i) bytes += numbered_line(97, i);
    bytes.resize(read_block_size - 1);  // the CR ends the first block, its LF starts the next
    bytes += "\r\n";
    bytes += numbered_line(3 * read_block_size + 11, 9001);  // pieces straddle several blocks
    bytes += numbered_line(40, 9002);
    bytes += std::string(2 * read_block_size, ' ') + "\n";  // blank pieces the window passes over
    bytes += numbered_line(40, 9003);
    const std::string path = write("crlf-long", bytes);
    expect_same_windows(path, bytes, count_lines(bytes) - 60);
    expect_skip_like_reads(path);
}

TEST_F(ScanWindowFile, RandomFilesMatchTheModel) {
    // Bytes that matter to the scanner and the reader, in random lines of all
    // lengths, so that pieces, literals and comments fall anywhere.
    const std::string alphabet = "ABCDEFGHIJ0123456789-_   '\"*>\r\t\0.";
    std::mt19937 random(20261216);
    for (int file = 0; file < 6; ++file) {
        std::string bytes;
        const std::size_t target_size = 40000 + random() % (3 * read_block_size);
        while (bytes.size() < target_size) {
            const std::uint32_t kind = random() % 16;
            const std::size_t length = kind == 0 ? random() % 50000 : kind < 4 ? 0 : random() % 120;
            for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
            if (random() % 20 != 0) bytes += '\n';
        }
        const std::string path = write("random" + std::to_string(file), bytes);
        expect_same_windows(path, bytes, -1, 1 + static_cast<int>(random() % 5));
        expect_skip_like_reads(path, 13);
    }
}
