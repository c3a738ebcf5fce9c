// Files no COBOL compiler would accept, handed to the tool as its caller would:
// the reply must still be exact, and nothing may reach standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "run_tool.h"

namespace {

// The largest single read the tool makes, which is where it splits long lines.
constexpr std::size_t piece = 16383;

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

class HostileInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = new std::string(make_temp_dir()); }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*dir_);
        delete dir_;
        dir_ = nullptr;
    }

    static std::string path(const std::string& name) { return *dir_ + "/" + name; }

    static std::string write(const std::string& name, const std::string& bytes) {
        write_file(path(name), bytes);
        return path(name);
    }

    // Runs the tool and requires a normal reply: status 0, one line, nothing on stderr.
    static std::string reply(const std::string& file, const std::string& line_number, const std::string& range) {
        const tool_result result = run_tool({file, line_number, range});
        EXPECT_EQ(result.status, 0) << file << " " << line_number << " " << range;
        EXPECT_EQ(result.err, "");
        return result.out;
    }

    static std::string* dir_;
};

std::string* HostileInput::dir_ = nullptr;

struct reply_case {
    const char* label;
    std::string contents;
    const char* line_number;
    const char* range;
    std::string reply;
};

TEST_F(HostileInput, SmallFilesGiveExactReplies) {
    const reply_case cases[] = {
        {"empty file", "", "1", "3", "\n"},
        {"empty file, line 0", "", "0", "0", "\n"},
        {"only line feeds", "\n\n\n\n\n", "3", "2", "\n"},
        {"only line feeds, past the end", "\n\n\n", "4", "1", "\n"},
        {"only NUL bytes", repeated('\0', 40000), "2", "5", "\n"},
        // The scanner stops at a NUL, so what follows it on that line is lost,
        // but the line feed after it still ends the line.
        {"name after a NUL", std::string("\0ALPHA\nBETA\n", 12), "1", "1", "BETA \n"},
        {"name before a NUL", std::string("ALPHA\0BETA\n", 11), "1", "0", "ALPHA \n"},
        {"CR LF line ends", "alpha\r\nbeta\r\ngamma\r\n", "2", "0", "BETA \n"},
        {"CR only: one physical line", "alpha\rbeta\rgamma\r", "1", "0", "ALPHA BETA GAMMA \n"},
        {"CR only: no second line", "alpha\rbeta\rgamma\r", "2", "1", "\n"},
        {"no final line feed, last line", "ALPHA\nBETA", "2", "0", "BETA \n"},
        {"no final line feed, window", "ALPHA\nBETA", "1", "1", "ALPHA BETA \n"},
        {"no final line feed, past the end", "ALPHA\nBETA", "3", "1", "\n"},
        {"unterminated literal stops at its line", "MOVE \"OPEN-NAME TO X\nNEXT-NAME\n", "1", "1",
         "NEXT-NAME \n"},
        {"bytes above 0x7f split tokens", "caf\xc3\xa9-name d\xe9j\xe0-vu\n", "1", "0", "CAF D J \n"},
        {"control bytes split tokens", "ab\x01" "gh\x7f" "ef\x1b[0m\n", "1", "0", "0M AB EF GH \n"},
        {"line number beyond any file", "ALPHA\n", "2147483647", "2147483647", "\n"},
        {"line number that overflows", "ALPHA\n", "99999999999999999999", "1", "\n"},
        {"negative line number", "ALPHA\n", "-1", "5", "\n"},
        {"negative range", "ALPHA\nBETA\n", "1", "-3", "ALPHA \n"},
        // 16383 bytes with the line feed last is one line; one byte more and the
        // line feed becomes a line of its own.
        {"line of exactly one read", "WIDE" + repeated(' ', piece - 5) + "\nTAIL-NAME\n", "2", "0", "TAIL-NAME \n"},
        {"line one byte over a read", "WIDE" + repeated(' ', piece - 4) + "\nTAIL-NAME\n", "2", "0", "\n"},
        {"line one byte over a read, after it", "WIDE" + repeated(' ', piece - 4) + "\nTAIL-NAME\n", "3", "0",
         "TAIL-NAME \n"},
        {"token cut by a read", repeated('A', piece) + "B\n", "1", "1", repeated('A', piece) + " B \n"},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(reply(write("small", c.contents), c.line_number, c.range), c.reply);
    }
}

struct fixture_case {
    const char* name;
    const char* line_number;
    const char* range;
    const char* reply;
};

TEST_F(HostileInput, FixtureFiles) {
    const fixture_case cases[] = {
        // The '*' is not the seventh byte of the one line, so nothing is a comment.
        {"cr_only.cbl", "1", "0", "A COMMENT WS-FROM WS-HIDDEN WS-INTO \n"},
        {"cr_only.cbl", "2", "1", "\n"},
        {"no_final_feed.cbl", "2", "0", "WS-LAST \n"},
        {"no_final_feed.cbl", "2", "1", "WS-FIRST WS-LAST WS-SECOND \n"},
        {"no_final_feed.cbl", "3", "1", "\n"},
    };
    for (const fixture_case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.line_number + " " + c.range);
        EXPECT_EQ(reply(fixture(std::string("hostile/") + c.name), c.line_number, c.range), c.reply);
    }
}

// A CR-only file longer than one read: 2000 records of "REC-nnnnn\r", 10 bytes
// each, one physical line. The first read ends 3 bytes into record 1638, so
// it leaves "REC" behind and the second read starts with "-01638", which is
// no name.
TEST_F(HostileInput, CarriageReturnsOnlyAcrossReads) {
    std::string contents;
    for (int record = 0; record < 2000; ++record) {
        char text[16];
        std::snprintf(text, sizeof text, "REC-%05d\r", record);
        contents += text;
    }
    const std::string file = write("cr_records", contents);
    auto names = [](int first, int last) {
        std::string out;
        for (int record = first; record <= last; ++record) {
            char text[16];
            std::snprintf(text, sizeof text, "REC-%05d ", record);
            out += text;
        }
        return out;
    };
    EXPECT_EQ(reply(file, "1", "0"), "REC " + names(0, 1637) + "\n");
    EXPECT_EQ(reply(file, "2", "0"), names(1639, 1999) + "\n");
    EXPECT_EQ(reply(file, "2", "1"), "REC " + names(0, 1637) + names(1639, 1999) + "\n");
    EXPECT_EQ(reply(file, "3", "1"), "\n");
}

// One 20 MiB physical line of blanks with names at both ends, then a short line.
// 20971520 = 1280 * 16383 + 1280, so the long line is read as lines 1..1281,
// the last of them 1280 bytes ending in the line feed, and the short line is
// line 1282. BOUNDARY straddles the end of the first read at byte 16383.
TEST_F(HostileInput, TwentyMebibyteLine) {
    const std::size_t size = 20 * 1024 * 1024;
    std::string line(size, ' ');
    line.replace(0, 10, "FRONT-NAME");
    line.replace(piece - 3, 8, "BOUNDARY");
    line.replace(size - 10, 9, "BACK-NAME");
    line[size - 1] = '\n';
    const std::string file = write("huge", line + "AFTER-LINE\n");

    EXPECT_EQ(reply(file, "1", "0"), "BOU FRONT-NAME \n");
    EXPECT_EQ(reply(file, "2", "0"), "NDARY \n");
    // Lines 4..1280 are blank, so they are passed over without being counted.
    EXPECT_EQ(reply(file, "3", "1"), "BACK-NAME NDARY \n");
    EXPECT_EQ(reply(file, "640", "1"), "BACK-NAME NDARY \n");
    EXPECT_EQ(reply(file, "1280", "0"), "\n");
    EXPECT_EQ(reply(file, "1281", "0"), "BACK-NAME \n");
    EXPECT_EQ(reply(file, "1282", "0"), "AFTER-LINE \n");
    EXPECT_EQ(reply(file, "1282", "2"), "AFTER-LINE BACK-NAME NDARY \n");
    EXPECT_EQ(reply(file, "1283", "3"), "\n");
}

bool is_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Checks the reply format and that every name is one the rules allow.
::testing::AssertionResult well_formed(const std::string& reply) {
    if (reply.empty() || reply.back() != '\n') return ::testing::AssertionFailure() << "no final line feed";
    std::string previous;
    std::size_t at = 0;
    while (at + 1 < reply.size()) {
        const std::size_t space = reply.find(' ', at);
        if (space == std::string::npos || space >= reply.size() - 1 || space == at) {
            return ::testing::AssertionFailure() << "a name not followed by one space at byte " << at;
        }
        const std::string name = reply.substr(at, space - at);
        bool letter = false;
        for (char c : name) {
            if (!is_name_byte(c)) return ::testing::AssertionFailure() << "bad byte in " << name;
            letter = letter || (c >= 'A' && c <= 'Z');
        }
        if (!letter) return ::testing::AssertionFailure() << name << " has no letter";
        if (name.front() == '-' || name.front() == '_' || name.back() == '-' || name.back() == '_') {
            return ::testing::AssertionFailure() << name << " starts or ends with a joiner";
        }
        if (!previous.empty() && !(previous < name)) {
            return ::testing::AssertionFailure() << previous << " is not before " << name;
        }
        previous = name;
        at = space + 1;
    }
    if (at != reply.size() - 1) return ::testing::AssertionFailure() << "bytes after the names";
    return ::testing::AssertionSuccess();
}

// Bytes from a fixed seed, so a failure can be replayed. mt19937's output is
// fixed by the standard, unlike the distributions'.
std::string random_bytes(std::uint32_t seed, std::size_t size, bool letters_allowed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        unsigned char value = static_cast<unsigned char>(generator() & 0xff);
        const unsigned char folded = value & 0xdf;
        if (!letters_allowed && folded >= 'A' && folded <= 'Z') value = '7';
        byte = static_cast<char>(value);
    }
    return bytes;
}

std::string ascii_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

TEST_F(HostileInput, RandomBytes) {
    const std::string contents = random_bytes(20240611, 1 << 20, true);
    const std::string file = write("random", contents);
    const std::string upper = ascii_upper(contents);
    for (const char* line_number : {"1", "2", "100", "2000", "4000"}) {
        SCOPED_TRACE(line_number);
        const std::string first = reply(file, line_number, "3");
        ASSERT_TRUE(well_formed(first)) << first;
        EXPECT_EQ(reply(file, line_number, "3"), first);
        // Every name must be in the file as written, only in another case.
        for (std::size_t at = 0; at + 1 < first.size();) {
            const std::size_t space = first.find(' ', at);
            EXPECT_NE(upper.find(first.substr(at, space - at)), std::string::npos) << first.substr(at, space - at);
            at = space + 1;
        }
    }
    EXPECT_NE(reply(file, "100", "3"), "\n") << "random bytes this long are expected to hold some names";
}

TEST_F(HostileInput, RandomBytesWithoutLettersHaveNoNames) {
    const std::string file = write("random_no_letters", random_bytes(7, 1 << 20, false));
    for (const char* line_number : {"1", "50", "1000", "4000"}) {
        SCOPED_TRACE(line_number);
        EXPECT_EQ(reply(file, line_number, "10"), "\n");
    }
}

TEST_F(HostileInput, DevNullIsAnEmptyFile) { EXPECT_EQ(reply("/dev/null", "1", "3"), "\n"); }

TEST_F(HostileInput, FilesThatCannotBeReadAsSource) {
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string directory = path("directory");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    // A FIFO with no writer: a blocking open would wait here forever.
    for (const std::string& file : {fifo, directory, directory + "/", path("missing")}) {
        SCOPED_TRACE(file);
        const tool_result result = run_tool({file, "1", "3"});
        EXPECT_EQ(result.out, "Unable to open the input file: " + file + "\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "");
    }
}

}  // namespace
