// SPDX-License-Identifier: MIT
// The tool as its caller sees it: exact standard output, nothing on standard
// error, and the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "temp_dir_test.h"
#include "tool_cases.h"

namespace {

const std::string version = "glimber-rw Version 4.28.6\n";

const std::string usage =
    "glimber-rw Version 4.28.6\n"
    "\n"
    "Usage:\n"
    "\n"
    "   glimber-rw <file> <line_number> <range>\n"
    "   Reads a COBOL source file <file>.  Looks at <line_number-range> through\n"
    "   <line_number+range>.  Filters out COBOL reserved words, and returns the\n"
    "   tokens that are probably names of variables.\n"
    "\n"
    "It is envisioned that nobody will ever actually use this program manually, but rather\n"
    "it will be invoked by the Quillmere glimber.py GDB debugging extension.\n";

void expect_run(const std::vector<std::string>& arguments, const std::string& out, int status) {
    const tool_result result = run_tool(arguments);
    std::string shown;
    for (const std::string& argument : arguments) shown += "[" + argument + "] ";
    EXPECT_EQ(result.out, out) << shown;
    EXPECT_EQ(result.err, "") << shown;
    EXPECT_EQ(result.status, status) << shown;
}

// A line number and a range given to the tool, and the reply they must give.
struct reply_case {
    const char* line_number;
    const char* range;
    const char* reply;
};

void expect_reply(const std::string& path, const std::string& line_number, const std::string& range,
                  const std::string& reply) {
    expect_run({path, line_number, range}, reply, 0);
}

using TempDir = temp_dir_test;

std::string read_fixture(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(fixture(name).c_str(), "rb");
    for (int c; file != nullptr && (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
    if (file != nullptr) std::fclose(file);
    return bytes;
}

}  // namespace

TEST(CommandLine, VersionRequests) {
    expect_run({"--version"}, version, 0);
    expect_run({"-v"}, version, 0);
    expect_run({"-v", "file"}, version, 0);
    expect_run({"--version", fixture("window.cbl"), "10", "3", "more"}, version, 0);
}

TEST(CommandLine, UsageWhenArgumentsAreMissing) {
    // The usage text is the tool's own eleven lines; options it has gained
    // (--serve) are documented in the manual page, not here.
    ASSERT_EQ(std::count(usage.begin(), usage.end(), '\n'), 11);
    expect_run({}, usage, 1);
    expect_run({fixture("window.cbl")}, usage, 1);
    expect_run({fixture("window.cbl"), "10"}, usage, 1);
    for (const char* near_miss : {"-V", "-version", "--ver"}) expect_run({near_miss}, usage, 1);
    // Only `--serve` alone starts the resident mode.
    expect_run({"--serve", "10"}, usage, 1);
    expect_run({"--serve=1"}, usage, 1);
}

TEST(CommandLine, OpenErrorNamesThePathAsPassed) {
    expect_run({"-V", "1", "1"}, "Unable to open the input file: -V\n", 1);
    expect_run({"--ver", "1", "1"}, "Unable to open the input file: --ver\n", 1);
    expect_run({"--serve", "1", "1"}, "Unable to open the input file: --serve\n", 1);
    expect_run({"no such dir/x y.cbl", "-5", "3"}, "Unable to open the input file: no such dir/x y.cbl\n", 1);
    expect_run({"", "1", "1"}, "Unable to open the input file: \n", 1);
}

TEST(CommandLine, DirectoryIsAFileThatCannotBeOpened) {
    const std::string dir = fixture("");
    expect_run({dir, "1", "3"}, "Unable to open the input file: " + dir + "\n", 1);
    expect_run({"/", "0", "0"}, "Unable to open the input file: /\n", 1);
}

TEST(Window, CountsOnlyLinesWithContent) {
    for (const auto& c : window_cases) expect_reply(fixture(c.file), c.line_number, c.range, c.reply);
    expect_run({fixture("window.cbl"), "10", "0", "ignored", "too"}, "L10-TARGET L10-X \n", 0);
}

TEST(Window, RealSources) {
    for (const auto& c : real_source_cases) expect_reply(fixture(c.file), c.line_number, c.range, c.reply);
}

TEST_F(TempDir, CrLfLineEndsGiveTheSameNames) {
    for (const char* name : {"fixed.cbl", "window.cbl", "free.cbl"}) {
        std::string crlf;
        for (char c : read_fixture(name)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::string path = write(name, crlf);
        for (const char* line_number : {"1", "5", "9", "10", "13", "15"}) {
            for (const char* range : {"0", "1", "3"}) {
                EXPECT_EQ(run_tool({path, line_number, range}).out,
                          run_tool({fixture(name), line_number, range}).out)
                    << name << " " << line_number << " " << range;
            }
        }
    }
}

TEST_F(TempDir, LongLinesAreReadInPiecesOf16383Bytes) {
    // One physical line cut into three reads, SPLITNAME falling across the first cut.
    std::string bytes = "WS-ONE\n";
    bytes += std::string(16381, ' ') + "SPLITNAME" + std::string(16383 - 7, ' ') + "WS-END\n";
    // A line of exactly 16383 bytes leaves its line feed as a blank line of its own.
    bytes += std::string(16377, ' ') + "WS-XYZ" + "\n";
    bytes += "WS-NEXT\n";
    bytes += "WS-LAST";  // no final line feed
    const std::string path = write("long.cbl", bytes);
    const reply_case cases[] = {
        {"2", "0", "SP \n"},
        {"3", "0", "LITNAME \n"},
        {"4", "0", "WS-END \n"},
        {"1", "2", "LITNAME SP WS-ONE \n"},
        {"5", "0", "WS-XYZ \n"},
        {"6", "0", "\n"},
        {"7", "1", "WS-LAST WS-NEXT WS-XYZ \n"},  // the blank line 6 is passed over
        {"8", "1", "WS-LAST WS-NEXT \n"},
        {"9", "0", "\n"},
    };
    for (const auto& c : cases) expect_reply(path, c.line_number, c.range, c.reply);
}

TEST_F(TempDir, NulByteEndsTheScanNotTheRead) {
    const std::string path = write("nul.cbl", std::string("WS-A\0WS-B\nWS-C\n", 15));
    expect_reply(path, "1", "0", "WS-A \n");
    expect_reply(path, "2", "0", "WS-C \n");
    expect_reply(path, "2", "1", "WS-A WS-C \n");
}

TEST(Output, UnwritableOutputIsAFailure) {
    const std::string window = fixture("window.cbl");
    for (const char* target : {"/dev/full", "-"}) {
        for (const auto& arguments : std::vector<std::vector<std::string>>{
                 {window, "10", "3"}, {window, "-5", "0"}, {"--version"}, {}, {"/no/such/file", "1", "1"}}) {
            const tool_result result = run_tool(arguments, target);
            EXPECT_EQ(result.status, 1) << target << " " << arguments.size();
            EXPECT_EQ(result.err, "") << target;
        }
    }
}

TEST_F(TempDir, LinesBeyondTwoGibibytes) {
    // A sparse file: a hole of NUL bytes (blank lines of 16383 bytes each) puts
    // the target past the 2 GiB mark; the window reaches back across the hole.
    const std::string head = "       MOVE WS-FIRST TO WS-X.\n";
    const std::string tail = "\n       MOVE WS-FAR TO WS-NEAR.\n       ADD 1 TO WS-AFTER.\n";
    const off_t hole_end = (off_t{1} << 31) + 100;
    const std::string path = dir_ + "/big.cbl";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const bool written = pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                         pwrite(fd, tail.data(), tail.size(), hole_end) == static_cast<ssize_t>(tail.size());
    close(fd);
    if (!written) GTEST_SKIP() << "this file system cannot hold a file of more than 2 GiB";
    // The hole and the line feed that ends it form one physical line.
    const off_t hole_line = hole_end + 1 - static_cast<off_t>(head.size());
    const long target = 2 + (hole_line + 16382) / 16383;
    expect_reply(path, std::to_string(target), "0", "WS-FAR WS-NEAR \n");
    expect_reply(path, std::to_string(target), "1", "WS-AFTER WS-FAR WS-FIRST WS-NEAR WS-X \n");
    expect_reply(path, std::to_string(target + 1), "0", "WS-AFTER \n");
    expect_reply(path, std::to_string(target + 2), "0", "\n");
}

TEST_F(TempDir, ReplyOfManyNamesIsWrittenWhole) {
    // Far more names than one write of the reply holds, met in a scrambled
    // order and each twice: the reply must still be one sorted line, and a
    // failed write of any part of it a failure.
    constexpr int count = 40000;
    std::string source;
    std::vector<std::string> names;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "WS-" + std::to_string(static_cast<long>(i) * 7919 % count);
            source += "       MOVE " + name + " TO X.\n";
            if (pass == 0) names.push_back(name);
        }
    }
    names.push_back("X");
    std::sort(names.begin(), names.end());
    std::string reply;
    for (const std::string& name : names) reply += name + " ";
    reply += "\n";
    ASSERT_GT(reply.size(), 4u * 64 * 1024);
    const std::string path = write("many.cbl", source);
    expect_reply(path, std::to_string(count), "2000000000", reply);
    const tool_result full = run_tool({path, std::to_string(count), "2000000000"}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "");
}
