// SPDX-License-Identifier: MIT
#include "driver/report.h"

#include <gtest/gtest.h>

#include <string>

// The resident mode announces a reply's size before it writes the reply.
TEST(ReplySize, IsTheSizeOfTheReply) {
    const std::size_t counts[] = {0, 1, 2, 100, 20000};
    for (std::size_t count : counts) {
        name_set names;
        for (std::size_t i = 0; i < count; ++i) {
            // Names of every length from 1 to 40, some met twice.
            insert_name(names, "N" + std::string(i % 40, 'X') + std::to_string(i % (count / 2 + 1)));
        }
        EXPECT_EQ(reply_size(names), format_reply(names).size()) << count << " names";
    }
}
