// SPDX-License-Identifier: MIT
// Finding one byte value in eight bytes at once, for the places that test a
// word at a time: the portable backward search for a line feed, and the keys
// the name set sorts by.
#ifndef GLIMBER_SCAN_BYTE_MATCH_H
#define GLIMBER_SCAN_BYTE_MATCH_H

#include <cstdint>

// The high bit (0x80) of every byte of `word` that equals `byte`, and no other
// bit. Exact in every byte, unlike the cheaper test that only tells whether
// any byte matches, so it serves to find which one does.
constexpr std::uint64_t matching_bytes(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t low_bits = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t x = word ^ (ones * byte);  // a matching byte becomes 0
    return ~(((x & low_bits) + low_bits) | x | low_bits);
}

#endif
