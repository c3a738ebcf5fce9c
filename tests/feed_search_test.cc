// SPDX-License-Identifier: MIT
// Every line feed search the machine can run must agree with a byte-at-a-time
// model on the same bytes: at every alignment, at lengths around the vector
// widths, with line feeds at the edges of each block tested at once, and with
// the bytes ending where their allocation ends, so that a read past them is
// caught by the sanitizers.
#include "driver/feed_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

struct feed_search {
    const char* name;
    std::size_t (*count)(const char*, std::size_t);
    const char* (*find_last)(const char*, std::size_t);
};

// The dispatching pair is one of them too: it must be the same whatever it picks.
std::vector<feed_search> runnable_searches() {
    std::vector<feed_search> searches = {
        {"portable", count_feeds_portable, find_last_feed_portable},
        {"chosen", count_feeds, find_last_feed},
    };
#ifdef GLIMBER_FEED_SEARCH_SSE2
    searches.push_back({"sse2", count_feeds_sse2, find_last_feed_sse2});
#endif
#ifdef GLIMBER_FEED_SEARCH_AVX2
    if (avx2_usable()) searches.push_back({"avx2", count_feeds_avx2, find_last_feed_avx2});
#endif
    return searches;
}

std::size_t model_count(const char* bytes, std::size_t size) {
    return static_cast<std::size_t>(std::count(bytes, bytes + size, '\n'));
}

const char* model_find_last(const char* bytes, std::size_t size) {
    for (std::size_t at = size; at > 0; --at) {
        if (bytes[at - 1] == '\n') return bytes + at - 1;
    }
    return nullptr;
}

// Holds `content` at `alignment` bytes past a 64-byte boundary, with nothing
// allocated after it.
struct placed_bytes {
    std::unique_ptr<char, decltype(&std::free)> storage{nullptr, &std::free};
    const char* bytes = nullptr;
    std::size_t size = 0;
};

placed_bytes place(const std::string& content, std::size_t alignment) {
    constexpr std::size_t boundary = 64;
    placed_bytes placed;
    void* storage = nullptr;
    if (posix_memalign(&storage, boundary, alignment + content.size() + (content.empty() ? 1 : 0)) != 0) {
        throw std::bad_alloc();
    }
    placed.storage.reset(static_cast<char*>(storage));
    std::copy(content.begin(), content.end(), placed.storage.get() + alignment);
    placed.bytes = placed.storage.get() + alignment;
    placed.size = content.size();
    return placed;
}

::testing::AssertionResult agrees(const feed_search& search, const char* bytes, std::size_t size) {
    const std::size_t count = search.count(bytes, size);
    if (count != model_count(bytes, size)) {
        return ::testing::AssertionFailure() << search.name << " counts " << count << ", not " << model_count(bytes, size);
    }
    const char* last = search.find_last(bytes, size);
    if (last != model_find_last(bytes, size)) {
        return ::testing::AssertionFailure() << search.name << " finds the last line feed at "
                                             << (last == nullptr ? -1 : last - bytes);
    }
    return ::testing::AssertionSuccess();
}

// Runs every search on `content` at every alignment up to `alignments`.
void expect_agreement(const std::string& content, std::size_t alignments, const std::string& label) {
    for (std::size_t alignment = 0; alignment < alignments; ++alignment) {
        const placed_bytes placed = place(content, alignment);
        for (const feed_search& search : runnable_searches()) {
            ASSERT_TRUE(agrees(search, placed.bytes, placed.size))
                << label << ", " << placed.size << " bytes at alignment " << alignment;
        }
    }
}

}  // namespace

TEST(FeedSearch, OneLineFeedAnywhereAtEveryAlignmentAndLength) {
    // Up to two 64-byte steps and a tail, past every edge of a 16-, 32- or
    // 64-byte block; the line feed alone, and after a run of them.
    constexpr std::size_t longest = 140;
    constexpr std::size_t alignments = 64;
    for (std::size_t size = 0; size <= longest; ++size) {
        expect_agreement(std::string(size, 'x'), alignments, "no line feed");
        for (std::size_t at = 0; at < size; ++at) {
            std::string one(size, 'x');
            one[at] = '\n';
            expect_agreement(one, alignments, "one line feed at " + std::to_string(at));
            std::string run(size, 'x');
            std::fill(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(at) + 1, '\n');
            expect_agreement(run, 4, "line feeds up to " + std::to_string(at));
        }
    }
}

TEST(FeedSearch, LongBlocksPastTheByteLaneLimits) {
    // A byte lane of a vector counts at most 255 line feeds before the lanes
    // are summed: 255 vectors of 16 or 32 bytes, all line feeds.
    constexpr std::size_t lanes = 255;
    const std::size_t sizes[] = {lanes * 16 - 1, lanes * 16, lanes * 16 + 1, lanes * 32 - 1, lanes * 32,
                                 lanes * 32 + 1, 2 * lanes * 32 + 33, 16383, 128 * 1024};
    for (std::size_t size : sizes) {
        expect_agreement(std::string(size, '\n'), 3, "all line feeds");
        std::string sparse(size, ' ');
        for (std::size_t at = 31; at < size; at += 64) sparse[at] = '\n';
        expect_agreement(sparse, 3, "a line feed ending every other 32 bytes");
        std::string first_only(size, ' ');
        first_only[0] = '\n';
        expect_agreement(first_only, 3, "only the first byte a line feed");
    }
}

TEST(FeedSearch, RandomBytes) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = random() % 20000;
        const std::uint32_t one_in = 1 + random() % 300;
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = random() % one_in == 0 ? '\n' : static_cast<char>(random() & 0xff);
        expect_agreement(bytes, 2, "random round " + std::to_string(round));
    }
}
