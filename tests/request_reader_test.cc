// SPDX-License-Identifier: MIT
// Requests read back from a stream must be exactly those written into it,
// wherever the reader's blocks end, and a malformed one must cost no more
// than its own bytes.
#include "driver/request_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using fields_list = std::vector<std::vector<std::string>>;

// The bytes fed to the reader, and the fields each request written into them must read back as.
struct stream {
    std::string bytes;
    fields_list requests;  // what each request must read as, none for a malformed one
};

// Each field is written NUL-terminated. A request reads back as written only with exactly
// request_field_count fields, none longer than max_field_size; otherwise it reads back as an empty
// vector. One field of max_field_size + 1 bytes empties the whole request.
void add_request(stream& s, const std::vector<std::string>& fields) {
    bool fits = fields.size() == request_field_count;
    for (const std::string& field : fields) {
        s.bytes += field;
        s.bytes += '\0';
        fits = fits && field.size() <= max_field_size;
    }
    s.requests.push_back(fits ? fields : std::vector<std::string>());
}

// Reads every request of `bytes`, from a file, as the resident mode does.
fields_list read_all(const std::string& bytes, bool& failed) {
    // The FILE buffer is flushed and the position rewound because the reader gets only the
    // descriptor, not the FILE.
    std::FILE* file = std::tmpfile();
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) {
        throw std::runtime_error("tmpfile");
    }
    std::rewind(file);
    request_reader reader = make_request_reader(fileno(file));
    fields_list requests;
    std::vector<std::string> fields;
    while (read_request(reader, fields)) requests.push_back(fields);
    failed = reader.failed;
    std::fclose(file);
    return requests;
}

void expect_read_back(const stream& s, const std::string& label) {
    bool failed = true;
    const fields_list got = read_all(s.bytes, failed);
    EXPECT_FALSE(failed) << label;
    ASSERT_EQ(got.size(), s.requests.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], s.requests[i]) << label << ", request " << i;
}

std::string random_field(std::mt19937& random, std::size_t size) {
    std::string field(size, ' ');
    // Values 1 to 255, so no field contains the NUL that separates fields.
    for (char& byte : field) byte = static_cast<char>(1 + random() % 255);  // any byte but NUL
    return field;
}

}  // namespace

TEST(RequestReader, RandomRequestsAcrossBlocks) {
    // A fixed seed makes every run feed the same stream.
    std::mt19937 random(20261217);
    stream s;
    // At least eight blocks, so many requests straddle a block edge.
    while (s.bytes.size() < 8 * request_block_size) {
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < request_field_count; ++i) {
            // Of 40 kinds, one gives a field exactly at the limit, one a field a byte over, and
            // one a field up to two blocks past it, which the reader must skip across block reads.
            // The rest give short fields under 300 bytes.
            const std::uint32_t kind = random() % 40;
            const std::size_t size = kind == 0   ? max_field_size
                                     : kind == 1 ? max_field_size + 1
                                     : kind == 2 ? max_field_size + 1 + random() % (2 * request_block_size)
                                                 : random() % 300;
            fields.push_back(random_field(random, size));
        }
        add_request(s, fields);
    }
    expect_read_back(s, "random");
}

TEST(RequestReader, FieldEndsAtTheEdgeOfABlock) {
    for (int shift = -2; shift <= 2; ++shift) {
        stream s;
        // Empty requests up to near the edge, then a path whose NUL is `shift`
        // bytes from it.
        while (s.bytes.size() + 200 < request_block_size) add_request(s, {"", "", ""});
        // Each empty request is three NULs, and filling stops within 200 bytes of the edge. The
        // path then runs up to index nul_at, so shift 0 puts its NUL at index request_block_size,
        // the first byte of the second block.
        const std::size_t nul_at = request_block_size + static_cast<std::size_t>(shift);
        add_request(s, {std::string(nul_at - s.bytes.size(), 'p'), "10", "3"});
        // Checks that reading resumes correctly at the request after the edge.
        add_request(s, {"after", "1", "2"});
        expect_read_back(s, "shift " + std::to_string(shift));
    }
}

TEST(RequestReader, InputEndingInsideARequest) {
    // Each input is cut off mid-request. The complete requests come back, then one empty vector
    // for the cut-off one, and failed stays false. For example, "a field begun" gives two results,
    // the second empty.
    const struct {
        const char* label;
        std::string bytes;
        std::size_t requests;  // complete ones before the malformed last
    } cases[] = {
        {"one field", std::string("a.cbl\0", 6), 0},
        {"two fields", std::string("a.cbl\0" "1\0", 8), 0},
        {"no NUL after the last field", std::string("a.cbl\0" "1\0" "3", 9), 0},
        {"a field begun", std::string("a.cbl\0" "1\0" "3\0" "b", 11), 1},
        {"an empty field begun", std::string("a.cbl\0" "1\0" "3\0" "\0", 11), 1},
    };
    for (const auto& c : cases) {
        bool failed = true;
        const fields_list got = read_all(c.bytes, failed);
        EXPECT_FALSE(failed) << c.label;
        ASSERT_EQ(got.size(), c.requests + 1) << c.label;
        EXPECT_TRUE(got.back().empty()) << c.label;
    }
    bool failed = true;
    // Empty input yields no request at all, not an empty malformed one.
    EXPECT_TRUE(read_all("", failed).empty());
}

TEST(RequestReader, InputThatCannotBeRead) {
    // Reading a directory descriptor fails, so read_request must return false with failed set
    // rather than report an end of input.
    const int directory = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    request_reader reader = make_request_reader(directory);
    std::vector<std::string> fields;
    EXPECT_FALSE(read_request(reader, fields));
    EXPECT_TRUE(reader.failed);
    close(directory);
}
