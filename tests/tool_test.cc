#include <gtest/gtest.h>

#include "run_tool.h"

TEST(Tool, Version) {
    const tool_result result = run_tool({"--version"});
    EXPECT_EQ(result.out, "glimber-rw Version 4.28.6\n");
    EXPECT_EQ(result.status, 0);
}
