// SPDX-License-Identifier: MIT
#include "vocab/reserved_words.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(ReservedWords, TableIsStrictlyAscendingUpperCaseWords) {
    // The array's size is pinned at 600; the order loop below uses reserved_word_count.
    ASSERT_EQ(std::size(reserved_word_table), 600u);
    // Strictly ascending also rules out a word listed twice.
    for (std::size_t i = 1; i < reserved_word_count; ++i) {
        EXPECT_LT(reserved_word_table[i - 1], reserved_word_table[i]) << "at " << i;
    }
    for (std::string_view word : reserved_word_table) {
        EXPECT_GE(word.size(), 2u) << word;
        EXPECT_LE(word.size(), 25u) << word;
        for (char c : word) {
            EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') << word;
        }
    }
}

// Membership is exact and case-sensitive: a lower-case spelling, a prefix, an extension and the
// empty string are all rejected, and LC_ALL is in while LC-ALL is not.
TEST(ReservedWords, Membership) {
    for (const char* word : {"ACCEPT", "END-ACCEPT", "COMP-3", "LC_ALL", "LC_TIME", "I-O", "NUMBER-OF-CALL-PARAMETERS",
                             "YYYYMMDD", "YYYYDDD", "ZEROS", "FLOAT-BINARY-128", "FLOAT-BINARY-32", "B-AND"}) {
        EXPECT_TRUE(is_reserved_word(word)) << word;
    }
    for (const char* word : {"COMP-7", "LC-ALL", "EXEC", "SQL", "END-EXEC", "CURRENT-DATE", "NUMVAL", "accept", "ACCEP",
                             "ACCEPTS", "", "A", "ZZZZ", "X"}) {
        EXPECT_FALSE(is_reserved_word(word)) << word;
    }
}
