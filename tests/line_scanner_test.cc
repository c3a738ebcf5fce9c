// SPDX-License-Identifier: MIT
#include "scan/line_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the table: the line as scan_line receives it, whether scan_line must return true for
// it, and the names it must leave in an empty set, in the order names_in_order lists them.
struct scan_case {
    std::string line;
    bool has_content;
    std::vector<std::string> names;
};

// std::string literals so that a case can hold NUL bytes.
using namespace std::string_literals;

// Copies the listed views into strings so a result compares directly with a row's expected vector.
std::vector<std::string> listed(const name_set& names) {
    const std::vector<std::string_view> in_order = names_in_order(names);
    return std::vector<std::string>(in_order.begin(), in_order.end());
}

// Across the rows, names come out upper-cased and once each. Words that start or end with a hyphen
// or underscore, all-digit words and reserved words such as MOVE or PIC add nothing. Quoted text
// is dropped, and an unclosed quote drops the rest of the line. A '*' seventh byte drops the whole
// line unless '*>' starts there. Bytes above 0x7F split a word, and a NUL ends the line.
const scan_case scan_cases[] = {
    // statements, periods and the candidate rules
    {"       MOVE ws-count TO WS-TOTAL.\n", true, {"WS-COUNT", "WS-TOTAL"}},
    {"       05 WS-AMT PIC 9(5)V99.\n", true, {"V99", "WS-AMT"}},
    {"       05 FILLER PIC X(10).\n", true, {"X"}},
    {"-ABC ABC- _ABC ABC_ A-B_C\n", true, {"A-B_C"}},
    {"1ST-RECORD 01 9 --- _-_\n", true, {"1ST-RECORD"}},
    {"LC_ALL LC-ALL EXEC SQL END-EXEC\n", true, {"END-EXEC", "EXEC", "LC-ALL", "SQL"}},
    {"Ws-Total ws-total WS-TOTAL\n", true, {"WS-TOTAL"}},
    {"ws-a+ws-b*ws-c,ws-d;(ws-e)\n", true, {"WS-A", "WS-B", "WS-C", "WS-D", "WS-E"}},
    {"       X'FF' TO WS-HEX\n", true, {"WS-HEX", "X"}},
    {"000100     MOVE WS-A TO WS-B.                                         PROG0001\n", true,
     {"PROG0001", "WS-A", "WS-B"}},
    // lines with content but no names
    {".\n", true, {}},
    {"000100\n", true, {}},
    {"       MOVE TO\n", true, {}},
    // blank lines
    {"", false, {}},
    {"\n", false, {}},
    {" \t\v\f\r\n", false, {}},
    {"       'literal only'  \"and another\"\n", false, {}},
    {"'", false, {}},
    // the indicator is the seventh byte, tabs count as one byte
    {"000100* any text WS-X\n", false, {}},
    {"ABCDEF\n", true, {"ABCDEF"}},
    {"ABCDEF*", false, {}},
    {"ABCDEF*\n", false, {}},
    {"\tAB CD*WS-X\n", false, {}},
    {"      -    WS-CONT-NAME\n", true, {"WS-CONT-NAME"}},
    {"      /    WS-PAGE\n", true, {"WS-PAGE"}},
    {"      D    WS-DEBUG\n", true, {"D", "WS-DEBUG"}},
    // inline comments
    {"      *> comment WS-X\n", false, {}},
    {"*>\n", false, {}},
    {"000100*> comment\n", true, {}},
    {"       ADD 1 TO WS-N *> WS-GONE\n", true, {"WS-N"}},
    {"       DISPLAY 'A*>B' WS-LOST\n", true, {}},
    // literals
    {"       DISPLAY 'IT''S OK' WS-MSG\n", true, {"WS-MSG"}},
    {"       DISPLAY \"DON'T\" WS-NAME\n", true, {"WS-NAME"}},
    {"       DISPLAY \"SAY \"\"HI\"\"\" WS-Q\n", true, {"WS-Q"}},
    {"'A' \"B\" 'C''D' WS-Z \"E'F\" WS-Y\n", true, {"WS-Y", "WS-Z"}},
    {"       MOVE 'ABC TO WS-X\n", true, {}},
    {"       MOVE WS-A TO WS-B '\n", true, {"WS-A", "WS-B"}},
    {"'' WS-EMPTY \"\"\n", true, {"WS-EMPTY"}},
    // line ends and other bytes
    {"       ADD 1 TO WS-N.\r\n", true, {"WS-N"}},
    {"WS-A\n\n", true, {"WS-A"}},
    {"ABC\xE9" "DEF \xe9ghi\n", true, {"ABC", "DEF", "GHI"}},
    {"\x80\xff\n", true, {}},
    {"WS-A\0WS-B\n"s, true, {"WS-A"}},
    {"\0WS-B\n"s, false, {}},
};

}  // namespace

TEST(ScanLine, CasesTable) {
    for (const scan_case& c : scan_cases) {
        // A mutable copy ending in NUL; a NUL inside c.line stays in place, so those rows check
        // that the scan stops at the first one.
        std::vector<char> buffer(c.line.begin(), c.line.end());
        buffer.push_back('\0');
        name_set names;
        EXPECT_EQ(scan_line(buffer.data(), names), c.has_content) << c.line;
        EXPECT_EQ(listed(names), c.names) << c.line;
    }
}

// scan_line adds to the set it is given: WS-A, already present, is still listed once beside the
// new WS-B.
TEST(ScanLine, AddsToNamesAlreadyThere) {
    name_set names;
    insert_name(names, "WS-A");
    char line[] = "WS-A WS-B\n";
    scan_line(line, names);
    EXPECT_EQ(listed(names), (std::vector<std::string>{"WS-A", "WS-B"}));
}

// Bytes compare unsigned, so '-' (0x2D) < '1' < 'A' < '_' (0x5F) < 0xE9, and WS, a prefix of all
// the others, comes first.
TEST(NameSet, OrdersBytesUnsignedAndPrefixesFirst) {
    name_set names;
    for (const char* name : {"WS_A", "WS1", "WSA", "WS-B", "WS-A", "WS", "WS\xE9"}) insert_name(names, name);
    EXPECT_EQ(listed(names),
              (std::vector<std::string>{"WS", "WS-A", "WS-B", "WS1", "WSA", "WS_A", "WS\xE9"}));
}

TEST(BlankLiterals, ManyLiteralsOnOneLine) {
    // Each literal closes where the next opens its search; none may be missed.
    std::string line;
    for (int i = 0; i < 4000; ++i) line += "'A'";
    line += " WS-END";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    blank_literals(buffer.data());
    // 4000 three-byte literals blank to 12000 spaces, and the name after them is untouched.
    EXPECT_EQ(std::string(buffer.data()), std::string(12000, ' ') + " WS-END");
}
