// SPDX-License-Identifier: MIT
// Files no COBOL compiler would accept, handed to the tool as its caller would:
// the reply must still be exact, and nothing may reach standard error.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "run_tool.h"
#include "tool_cases.h"

// AddressSanitizer and its kin reserve terabytes of address space at start-up,
// so a tool built with them cannot start under an address space limit at all.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLIMBER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define GLIMBER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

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

TEST_F(HostileInput, FixtureFiles) {
    for (const fixture_reply_case& c : hostile_fixture_cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.line_number + " " + c.range);
        EXPECT_EQ(reply(fixture(c.file), c.line_number, c.range), c.reply);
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

// CPU time a run may use before the system stops it: far beyond what any run
// here needs, so a tool that reads without end fails the test instead of hanging it.
constexpr rlim_t cpu_seconds_allowed = 5;

struct device_case {
    const char* file;
    const char* line_number;
    const char* range;
};

// These devices can be read at any position and never run out of bytes.
TEST_F(HostileInput, DevicesAnswerAsEmptyFiles) {
    const device_case cases[] = {
        {"/dev/zero", "1", "1"},
        {"/dev/zero", "0", "1"},
        {"/dev/zero", "2147483647", "2147483647"},
        {"/dev/zero", "-1", "2147483647"},
        {"/dev/full", "3", "2"},
        {"/dev/urandom", "1", "2147483647"},
        {"/dev/urandom", "0", "2147483647"},
        {"/dev/null", "2147483647", "2147483647"},
    };
    tool_options options;
    options.limits = {{RLIMIT_CPU, cpu_seconds_allowed}};
    for (const device_case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.line_number + " " + c.range);
        const tool_result result = run_tool({c.file, c.line_number, c.range}, options);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "\n");
        EXPECT_EQ(result.err, "");
    }
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

struct limited_case {
    const char* label;
    std::vector<std::string> arguments;
    tool_limit limit;
    bool reply_to_file;  // standard output is a file rather than a pipe
    int status;
    std::string out;  // what reached standard output
};

void expect_limited_runs(const std::vector<limited_case>& cases, const std::string& reply_file) {
    for (const limited_case& c : cases) {
        SCOPED_TRACE(c.label);
        tool_options options;
        options.limits = {c.limit};
        if (c.reply_to_file) {
            write_file(reply_file, "");
            options.stdout_path = reply_file;
        }
        const tool_result result = run_tool(c.arguments, options);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(c.reply_to_file ? read_file(reply_file) : result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// A reply that cannot be written whole is a failed run, not a death by SIGXFSZ.
TEST_F(HostileInput, OutputOverTheFileSizeLimit) {
    const std::string file = write("three_names", "ALPHA-NAME BETA-NAME GAMMA-NAME\n");
    const std::string reply = "ALPHA-NAME BETA-NAME GAMMA-NAME \n";
    const std::vector<limited_case> cases = {
        {"no room for the reply", {file, "1", "3"}, {RLIMIT_FSIZE, 0}, true, 1, ""},
        {"no room for an empty reply", {file, "-1", "3"}, {RLIMIT_FSIZE, 0}, true, 1, ""},
        {"no room for the version line", {"--version"}, {RLIMIT_FSIZE, 0}, true, 1, ""},
        {"room for part of the reply", {file, "1", "3"}, {RLIMIT_FSIZE, 10}, true, 1, reply.substr(0, 10)},
        {"room for the reply", {file, "1", "3"}, {RLIMIT_FSIZE, reply.size()}, true, 0, reply},
    };
    expect_limited_runs(cases, path("reply.txt"));
}

// Enough for any ordinary run of the tool, static or not, and far less than
// the names below take however they are held.
constexpr rlim_t address_space_allowed = 16 << 20;

TEST_F(HostileInput, OutOfMemory) {
#ifdef GLIMBER_RESERVES_ADDRESS_SPACE
    GTEST_SKIP() << "built with a sanitizer that cannot start under an address space limit";
#endif
    // A million distinct names of 24 bytes each, one to a line.
    std::string names;
    for (int i = 0; i < 1000000; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "MEMORY-NAME-%012d\n", i);
        names += line;
    }
    const std::string many = write("many_names", names);
    const std::string one = write("one_name", "ONLY-NAME\n");
    const std::vector<limited_case> cases = {
        {"one name", {one, "1", "2147483647"}, {RLIMIT_AS, address_space_allowed}, false, 0, "ONLY-NAME \n"},
        {"too many names", {many, "1", "2147483647"}, {RLIMIT_AS, address_space_allowed}, false, 1, ""},
    };
    expect_limited_runs(cases, path("reply.txt"));
}

// The caller made its pipe non-blocking and reads nothing until the tool has
// filled it: the tool must wait for room rather than give up on the rest.
TEST_F(HostileInput, NonBlockingOutputReadSlowly) {
    std::string contents;
    std::string reply;
    for (int i = 0; i < 50000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SLOW-NAME-%06d", i);
        contents += std::string(name) + "\n";
        reply += std::string(name) + " ";
    }
    reply += "\n";
    tool_options options;
    options.slow_nonblocking_stdout = true;
    const tool_result result = run_tool({write("slow_names", contents), "1", "2147483647"}, options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.size(), reply.size());
    EXPECT_TRUE(result.out == reply) << "the reply differs from the names in the file";
    EXPECT_EQ(result.err, "");
}

}  // namespace
