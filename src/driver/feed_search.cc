// SPDX-License-Identifier: MIT
#include "driver/feed_search.h"

#include <cstdint>
#include <cstring>

#include <algorithm>

#include "scan/byte_match.h"

#ifdef GLIMBER_FEED_SEARCH_SSE2
#include <emmintrin.h>
#endif
#ifdef GLIMBER_FEED_SEARCH_AVX2
#include <immintrin.h>
#endif

namespace {

constexpr char line_feed = '\n';
// A byte lane counts up to this many matches before the lanes are summed.
constexpr std::size_t lane_limit = 255;

#ifdef GLIMBER_FEED_SEARCH_AVX2
// Asked once: the answer cannot change while the tool runs.
bool avx2_chosen() {
    static const bool chosen = avx2_usable();
    return chosen;
}
#endif

}  // namespace

std::size_t count_feeds_portable(const char* bytes, std::size_t size) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < size; ++at) total += bytes[at] == line_feed;
    return total;
}

// Eight bytes are tested at a time with a test that is exact in every byte,
// whatever the byte order.
const char* find_last_feed_portable(const char* bytes, std::size_t size) {
    while (size >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes + size - sizeof word, sizeof word);
        if (matching_bytes(word, static_cast<unsigned char>(line_feed)) != 0) break;
        size -= sizeof word;
    }
    while (size > 0) {
        if (bytes[--size] == line_feed) return bytes + size;
    }
    return nullptr;
}

#ifdef GLIMBER_FEED_SEARCH_SSE2
std::size_t count_feeds_sse2(const char* bytes, std::size_t size) {
    const __m128i feeds = _mm_set1_epi8(line_feed);
    std::size_t total = 0;
    std::size_t at = 0;
    while (size - at >= sizeof(__m128i)) {
        const std::size_t rounds = std::min((size - at) / sizeof(__m128i), lane_limit);
        __m128i counts = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r, at += sizeof(__m128i)) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, feeds));  // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        total += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    for (; at < size; ++at) total += bytes[at] == line_feed;
    return total;
}

// Sixty-four bytes are tested at a time, since a long line is searched to its
// start.
const char* find_last_feed_sse2(const char* bytes, std::size_t size) {
    constexpr std::size_t step = 4 * sizeof(__m128i);
    const __m128i feeds = _mm_set1_epi8(line_feed);
    auto feeds_in = [&](const char* at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), feeds);
    };
    while (size >= step) {
        const char* at = bytes + size - step;
        const __m128i any = _mm_or_si128(_mm_or_si128(feeds_in(at), feeds_in(at + 16)),
                                         _mm_or_si128(feeds_in(at + 32), feeds_in(at + 48)));
        if (_mm_movemask_epi8(any) != 0) break;
        size -= step;
    }
    while (size > 0) {
        if (bytes[--size] == line_feed) return bytes + size;
    }
    return nullptr;
}
#endif

#ifdef GLIMBER_FEED_SEARCH_AVX2
bool avx2_usable() {
    // The compiler's runtime also asks the system whether it saves the wide
    // registers, so this is false where AVX2 code would fault. It is set up
    // first, since this may run before the runtime's own constructor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// A lambda would not inherit the target, so the helpers are functions of
// their own.
__attribute__((target("avx2"))) static inline __m256i feeds_at(const char* at) {
    return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi8(line_feed));
}

// One bit a byte, the byte at `at` lowest, for the 64 bytes from `at`.
__attribute__((target("avx2"))) static inline std::uint64_t feed_bits_64(const char* at) {
    const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(feeds_at(at)));
    const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(feeds_at(at + sizeof(__m256i))));
    return std::uint64_t{high} << 32 | low;
}

__attribute__((target("avx2"))) std::size_t count_feeds_avx2(const char* bytes, std::size_t size) {
    std::size_t total = 0;
    std::size_t at = 0;
    while (size - at >= sizeof(__m256i)) {
        const std::size_t rounds = std::min((size - at) / sizeof(__m256i), lane_limit);
        __m256i counts = _mm256_setzero_si256();
        for (std::size_t r = 0; r < rounds; ++r, at += sizeof(__m256i)) {
            counts = _mm256_sub_epi8(counts, feeds_at(bytes + at));  // a match is -1
        }
        const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
        const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        total += static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    }
    for (; at < size; ++at) total += bytes[at] == line_feed;
    return total;
}

__attribute__((target("avx2"))) const char* find_last_feed_avx2(const char* bytes, std::size_t size) {
    constexpr std::size_t step = 2 * sizeof(__m256i);
    constexpr int top_bit = 63;
    while (size >= step) {
        const char* at = bytes + size - step;
        if (const std::uint64_t bits = feed_bits_64(at)) return at + (top_bit - __builtin_clzll(bits));
        size -= step;
    }
    while (size > 0) {
        if (bytes[--size] == line_feed) return bytes + size;
    }
    return nullptr;
}
#endif

std::size_t count_feeds(const char* bytes, std::size_t size) {
#ifdef GLIMBER_FEED_SEARCH_AVX2
    if (avx2_chosen()) return count_feeds_avx2(bytes, size);
#endif
#ifdef GLIMBER_FEED_SEARCH_SSE2
    return count_feeds_sse2(bytes, size);
#else
    return count_feeds_portable(bytes, size);
#endif
}

const char* find_last_feed(const char* bytes, std::size_t size) {
#ifdef GLIMBER_FEED_SEARCH_AVX2
    if (avx2_chosen()) return find_last_feed_avx2(bytes, size);
#endif
#ifdef GLIMBER_FEED_SEARCH_SSE2
    return find_last_feed_sse2(bytes, size);
#else
    return find_last_feed_portable(bytes, size);
#endif
}
