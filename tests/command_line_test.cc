// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <gtest/gtest.h>

// Pins parse_number's reading rules. Leading whitespace is skipped and one optional sign is taken.
// Decimal digits are read up to the first other byte, so "0x10" gives 0. Input with no digits
// gives 0. Values past the 32-bit range clamp to INT32_MAX or INT32_MIN, however many digits
// follow.
TEST(ParseNumber, ReadsLikeAtoiAndSaturates) {
    const struct {
        const char* text;
        // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not
        // fit in an int, so -2147483648 would not have type int.
        std::int32_t expected;
    } cases[] = {
        {"120", 120},
        {"12abc", 12},
        {"+3", 3},
        {"-5", -5},
        {" \t\n\v\f\r42", 42},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999", -2147483647 - 1},
        {"000000000000000000000000000012", 12},
        {"99999999999999999999999999999999999999", 2147483647},
    };
    // The case text is streamed in quotes, so a failing whitespace-only or empty input can still
    // be told apart in the message.
    for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.expected) << '"' << c.text << '"';
}

// Only the exact spellings "--version" and "-v" count as version requests. A change of case, a
// prefix, a trailing space, a missing dash or an empty argument does not.
TEST(VersionRequest, OnlyTheExactSpellings) {
    EXPECT_TRUE(is_version_request("--version"));
    EXPECT_TRUE(is_version_request("-v"));
    for (const char* other : {"-V", "-version", "--ver", "--version ", "v", ""}) {
        EXPECT_FALSE(is_version_request(other)) << other;
    }
}
