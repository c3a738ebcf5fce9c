// SPDX-License-Identifier: MIT
// Counting and finding line feeds in a block of bytes, with the widest vector
// unit the processor has: AVX2 where it has it (chosen when the tool runs),
// else SSE2 where the build targets it, else eight bytes at a time.
#ifndef GLIMBER_DRIVER_FEED_SEARCH_H
#define GLIMBER_DRIVER_FEED_SEARCH_H

#include <cstddef>

// How many bytes of bytes[0, size) are line feeds.
std::size_t count_feeds(const char* bytes, std::size_t size);

// The last line feed in bytes[0, size), or null.
const char* find_last_feed(const char* bytes, std::size_t size);

// Each way of doing the same, so that the tests can hold every one the
// machine can run to the portable one on the same bytes. None reads outside
// bytes[0, size).
std::size_t count_feeds_portable(const char* bytes, std::size_t size);
const char* find_last_feed_portable(const char* bytes, std::size_t size);

#if defined(__SSE2__)
#define GLIMBER_FEED_SEARCH_SSE2 1
std::size_t count_feeds_sse2(const char* bytes, std::size_t size);
const char* find_last_feed_sse2(const char* bytes, std::size_t size);
#endif

// Built for x86-64 whatever the build targets, and used only where
// avx2_usable() says the processor and the system allow it.
#if defined(__x86_64__) && defined(__GNUC__)
#define GLIMBER_FEED_SEARCH_AVX2 1
bool avx2_usable();
std::size_t count_feeds_avx2(const char* bytes, std::size_t size);
const char* find_last_feed_avx2(const char* bytes, std::size_t size);
#endif

#endif
