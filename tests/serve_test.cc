// SPDX-License-Identifier: MIT
// The resident mode against the command line: each request must be answered
// with exactly the bytes and the status a run of the command line with the
// same arguments gives, however many requests came before it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "driver/request_reader.h"
#include "serve_session.h"
#include "temp_dir_test.h"
#include "tool_cases.h"

#if defined(__SANITIZE_ADDRESS__)
#define GLIMBER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMBER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

namespace {

using arguments = std::vector<std::string>;

// As the command line gives it, the way the resident mode must answer it.
served_answer command_line_answer(const arguments& run) {
    const tool_result result = run_tool(run);
    EXPECT_EQ(result.err, "");
    return served_answer{result.status, result.out};
}

served_answer usage_answer() { return command_line_answer({}); }

std::string shown(const arguments& run) {
    std::string text;
    for (const std::string& argument : run) text += "[" + argument + "] ";
    return text;
}

void expect_same(const served_answer& got, const served_answer& expected, const std::string& what) {
    EXPECT_EQ(got.bytes, expected.bytes) << what;
    EXPECT_EQ(got.status, expected.status) << what;
}

// Ends the input and expects the tool to end with status 0 and nothing more.
void expect_clean_end(serve_session& session) {
    const serve_end end = stop_serving(session);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.rest, "");
    EXPECT_EQ(end.err, "");
}

const std::string window = fixture("window.cbl");
const arguments window_run = {window, "10", "1"};

// The number of names the address space limit below leaves no room for.
constexpr int too_many_names = 1000000;
// Enough for any ordinary run of the tool, as in the command line's tests.
constexpr rlim_t address_space_allowed = 16 << 20;

using ServeFiles = temp_dir_test;

}  // namespace

TEST_F(ServeFiles, EveryCaseAnswersAsTheCommandLine) {
    std::vector<arguments> runs;
    auto add_cases = [&](const auto& table) {
        for (const fixture_reply_case& c : table) runs.push_back({fixture(c.file), c.line_number, c.range});
    };
    add_cases(window_cases);
    add_cases(real_source_cases);
    add_cases(hostile_fixture_cases);
    // Paths the command line refuses, texts it prints instead of names, and
    // files read as empty.
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const arguments& run : std::vector<arguments>{
             {"-V", "1", "1"}, {"--ver", "1", "1"}, {"--serve", "1", "1"}, {"no such dir/x y.cbl", "-5", "3"},
             {"", "1", "1"}, {"", "", ""}, {fixture(""), "1", "3"}, {"/", "0", "0"}, {fifo, "1", "3"},
             {"--version", window, "3"}, {"-v", "", ""}, {"/dev/null", "1", "3"},
             {"/dev/zero", "2147483647", "2147483647"}}) {
        runs.push_back(run);
    }
    // Paths of any bytes but NUL, there and not.
    const std::string odd = write("a b\nc\xff\x01.cbl", "       MOVE WS-ODD-PATH TO WS-X.\n");
    for (const std::string& path : {odd, odd + "\xfe", dir_ + "/\n", dir_ + "/ "}) runs.push_back({path, "1", "0"});
    // Lines cut into reads, NUL bytes, and a reply of many 64 KiB pieces.
    std::string long_lines = "WS-ONE\n" + std::string(16381, ' ') + "SPLITNAME" + std::string(16376, ' ') + "WS-END\n";
    long_lines += std::string(16377, ' ') + "WS-XYZ\nWS-NEXT\nWS-LAST";
    const std::string long_path = write("long.cbl", long_lines);
    for (const char* line : {"1", "2", "3", "5", "6", "7", "9"}) runs.push_back({long_path, line, "1"});
    runs.push_back({write("nul.cbl", std::string("WS-A\0WS-B\nWS-C\n", 15)), "2", "1"});
    std::string many;
    for (int i = 0; i < 40000; ++i) many += "       MOVE WS-" + std::to_string(i * 7919 % 40000) + " TO X.\n";
    runs.push_back({write("many.cbl", many), "20000", "2000000000"});

    std::vector<served_answer> expected;
    for (const arguments& run : runs) expected.push_back(command_line_answer(run));
    // The table holds every kind of reply.
    std::map<int, int> statuses;
    bool empty_reply = false;
    for (const served_answer& e : expected) {
        ++statuses[e.status];
        empty_reply = empty_reply || e.bytes == "\n";
    }
    ASSERT_EQ(statuses.size(), 2u);
    ASSERT_TRUE(empty_reply);

    // One process for all, forward and then backward, so that each answer
    // follows both larger and smaller ones.
    serve_session session = start_serving();
    for (std::size_t i = 0; i < runs.size(); ++i) expect_same(ask(session, runs[i]), expected[i], shown(runs[i]));
    for (std::size_t i = runs.size(); i-- > 0;) expect_same(ask(session, runs[i]), expected[i], shown(runs[i]));
    expect_clean_end(session);
}

TEST(Serve, EndOfInputEndsWithStatusZero) {
    serve_session session = start_serving();
    expect_clean_end(session);
}

TEST(Serve, AnswersAfterAFailingRequest) {
    serve_session session = start_serving();
    const served_answer reply = command_line_answer(window_run);
    for (const arguments& failing : std::vector<arguments>{{"/no/such/file", "1", "1"}, {"/", "1", "1"}}) {
        expect_same(ask(session, failing), command_line_answer(failing), shown(failing));
        expect_same(ask(session, window_run), reply, "after " + shown(failing));
    }
    expect_clean_end(session);
}

struct stream_case {
    const char* label;
    std::string input;  // every byte sent before the input ends
    std::vector<served_answer> answers;
};

TEST(Serve, MalformedRequestsAreAnsweredWithTheUsageText) {
    const served_answer usage = usage_answer();
    ASSERT_EQ(usage.status, 1);
    const served_answer reply = command_line_answer(window_run);
    const std::string request = request_bytes(window_run);
    const std::string at_limit(max_field_size, 'a');
    const std::string number_at_limit = std::string(max_field_size - 2, '0') + "10";
    const stream_case cases[] = {
        {"nothing", "", {}},
        {"one field, then the end", window + '\0', {usage}},
        {"two fields, then the end", request_bytes({window, "10"}), {usage}},
        {"the last field without its NUL", request.substr(0, request.size() - 1), {usage}},
        {"bytes without a NUL", "abc", {usage}},
        {"three requests at once", request + request + request, {reply, reply, reply}},
        {"a path at the limit", request_bytes({at_limit, "1", "1"}), {command_line_answer({at_limit, "1", "1"})}},
        {"a path one byte over the limit", request_bytes({at_limit + "a", "1", "1"}) + request, {usage, reply}},
        {"a number at the limit", request_bytes({window, number_at_limit, "0"}),
         {command_line_answer({window, number_at_limit, "0"})}},
        {"a line number over the limit", request_bytes({window, "1" + number_at_limit, "0"}) + request, {usage, reply}},
        {"a range over the limit", request_bytes({window, "10", std::string(5000, ' ')}) + request, {usage, reply}},
        {"a path of ten MiB", request_bytes({std::string(10 << 20, 'x'), "1", "1"}) + request, {usage, reply}},
        {"oversized, then missing fields", std::string(5000, 'x') + '\0', {usage}},
    };
    for (const stream_case& c : cases) {
        SCOPED_TRACE(c.label);
        serve_session session = start_serving();
        send_bytes(session, c.input);
        end_input(session);
        for (const served_answer& expected : c.answers) {
            served_answer got;
            ASSERT_TRUE(read_answer(session, got));
            expect_same(got, expected, c.label);
        }
        expect_clean_end(session);
    }
}

TEST(Serve, OversizedFieldIsNotKept) {
#ifdef GLIMBER_RESERVES_ADDRESS_SPACE
    GTEST_SKIP() << "built with a sanitizer that cannot start under an address space limit";
#endif
    // Far more than the address space allows: held whole, it would end the tool.
    serve_session session = start_serving({{RLIMIT_AS, address_space_allowed}});
    send_bytes(session, request_bytes({std::string(64 << 20, 'x'), "1", "1"}));
    served_answer got;
    ASSERT_TRUE(read_answer(session, got));
    expect_same(got, usage_answer(), "a path of 64 MiB");
    expect_same(ask(session, window_run), command_line_answer(window_run), "the next request");
    expect_clean_end(session);
}

TEST(Serve, FilesAreClosedAfterEachRequest) {
    // Room for a few descriptors only: one left open per request would soon
    // make the source impossible to open.
    constexpr rlim_t descriptors_allowed = 16;
    constexpr int requests = 100;
    serve_session session = start_serving({{RLIMIT_NOFILE, descriptors_allowed}});
    const served_answer reply = command_line_answer(window_run);
    for (int i = 0; i < requests; ++i) expect_same(ask(session, window_run), reply, "request " + std::to_string(i));
    expect_clean_end(session);
}

TEST(Serve, OutputThatCannotBeWrittenEndsIt) {
    serve_session session = start_serving();
    expect_same(ask(session, window_run), command_line_answer(window_run), "before the output is closed");
    close_output(session);
    send_bytes(session, request_bytes(window_run));
    const serve_end end = stop_serving(session);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err, "");
}

TEST_F(ServeFiles, RunningOutOfMemoryEndsItWithStatusOne) {
#ifdef GLIMBER_RESERVES_ADDRESS_SPACE
    GTEST_SKIP() << "built with a sanitizer that cannot start under an address space limit";
#endif
    std::string names;
    for (int i = 0; i < too_many_names; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "MEMORY-NAME-%012d\n", i);
        names += line;
    }
    const arguments too_many = {write("many_names", names), "1", "2147483647"};
    serve_session session = start_serving({{RLIMIT_AS, address_space_allowed}});
    expect_same(ask(session, window_run), command_line_answer(window_run), "before");
    send_bytes(session, request_bytes(too_many));
    served_answer got;
    EXPECT_FALSE(read_answer(session, got)) << "an answer of " << got.bytes.size() << " bytes";
    const serve_end end = stop_serving(session);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.rest, "");
    EXPECT_EQ(end.err, "");
}
