// SPDX-License-Identifier: MIT
// One hash of a token, shared by the reserved word table and the name set so
// that a token is hashed once for both. Defined on the bytes alone, so that
// the reserved word table can be laid out at compile time with it.
#ifndef GLIMBER_VOCAB_TOKEN_HASH_H
#define GLIMBER_VOCAB_TOKEN_HASH_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// Up to eight bytes, the first lowest; compilers turn the loop into one load.
constexpr std::uint64_t token_word(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return word;
}

// Eight bytes at a time, then the finaliser of MurmurHash3, so that every
// bit of the token reaches the low bits that pick a slot.
constexpr std::uint64_t token_hash(std::string_view token) {
    constexpr std::uint64_t odd = 0x9e3779b97f4a7c15u;
    constexpr std::size_t word_size = sizeof(std::uint64_t);
    const char* bytes = token.data();
    std::size_t left = token.size();
    std::uint64_t h = odd * (left + 1);
    for (; left >= word_size; bytes += word_size, left -= word_size) {
        h = (h ^ token_word(bytes, word_size)) * odd;
        h ^= h >> 29;
    }
    if (left > 0) h = (h ^ token_word(bytes, left)) * odd;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdu;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53u;
    h ^= h >> 33;
    return h;
}

#endif
