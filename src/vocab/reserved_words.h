// SPDX-License-Identifier: MIT
// The fixed vocabulary that is never reported as a data name: COBOL's reserved
// words, a few special registers, the locale category names and two date formats.
#ifndef GLIMBER_VOCAB_RESERVED_WORDS_H
#define GLIMBER_VOCAB_RESERVED_WORDS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr std::size_t reserved_word_count = 600;

// Upper case, strictly ascending in unsigned byte order, no duplicates.
extern const std::string_view reserved_word_table[reserved_word_count];

// Exact, case-sensitive membership; callers hand over upper-case tokens.
bool is_reserved_word(std::string_view token);
// The same, given token_hash(token).
bool is_reserved_word(std::string_view token, std::uint64_t hash);

#endif
