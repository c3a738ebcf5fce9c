// SPDX-License-Identifier: MIT
// The runs of the tool on the files under tests/fixtures and the replies they
// must give, shared by the tests of the command line and of the resident mode
// so that both answer every one of them.
#ifndef GLIMBER_TESTS_TOOL_CASES_H
#define GLIMBER_TESTS_TOOL_CASES_H

struct fixture_reply_case {
    const char* file;  // under tests/fixtures
    const char* line_number;
    const char* range;
    const char* reply;
};

// Which lines count toward the range, and how the numbers are read.
inline const fixture_reply_case window_cases[] = {
    {"window.cbl", "10", "0", "L10-TARGET L10-X \n"},
    {"window.cbl", "10", "1", "L07-E L10-TARGET L10-X L13-F L13-G \n"},
    {"window.cbl", "10", "2", "L05-C L05-D L07-E L10-TARGET L10-X L13-F L13-G L14-H L14-I \n"},
    {"window.cbl", "10", "3", "L02-B L05-C L05-D L07-E L10-TARGET L10-X L13-F L13-G L14-H L14-I L15-J L15-K \n"},
    {"window.cbl", "10", "100", "L01-A L02-B L05-C L05-D L07-E L10-TARGET L10-X L13-F L13-G L14-H L14-I L15-J L15-K \n"},
    {"window.cbl", "10", "-4", "L10-TARGET L10-X \n"},
    {"window.cbl", "1", "2", "L01-A L02-B L05-C L05-D \n"},
    {"window.cbl", "3", "5", "L01-A L02-B L05-C L05-D L07-E L10-TARGET L10-X L13-F L13-G L14-H L14-I \n"},
    {"window.cbl", "16", "1", "L15-J L15-K \n"},
    {"window.cbl", "16", "0", "\n"},  // only reserved words
    {"window.cbl", "17", "3", "\n"},  // just past the end
    {"window.cbl", "500", "3", "\n"},
    {"window.cbl", "-5", "3", "\n"},
    {"window.cbl", "0", "0", "\n"},
    {"window.cbl", "0", "1", "L01-A \n"},  // line 0 is before line 1
    {"window.cbl", "abc", "2", "L01-A L02-B \n"},
    {"window.cbl", "12abc", "+1", "L10-TARGET L10-X L13-F L13-G \n"},
    {"window.cbl", " \t12", "  1", "L10-TARGET L10-X L13-F L13-G \n"},
    // numbers beyond 32 bits saturate instead of wrapping to 10 or 1
    {"window.cbl", "4294967306", "0", "\n"},
    {"window.cbl", "-4294967286", "5", "\n"},
    {"window.cbl", "10", "4294967297", "L01-A L02-B L05-C L05-D L07-E L10-TARGET L10-X L13-F L13-G L14-H L14-I L15-J L15-K \n"},
    {"window.cbl", "10", "-99999999999", "L10-TARGET L10-X \n"},
    {"window.cbl", "2147483647", "2147483647", "\n"},
    };

inline const fixture_reply_case real_source_cases[] = {
    {"fixed.cbl", "7", "0", "ORDERS01 S9 V99 WS-AMOUNT \n"},
    {"fixed.cbl", "13", "1", "ORDERS01 WS-AMOUNT WS-PAID \n"},
    {"fixed.cbl", "15", "2", "ORDERS01 REC-QTY WS-AMOUNT WS-ORDER-ID WS-PAID WS-TOTAL-QTY \n"},
    {"fixed.cbl", "12", "0", "\n"},
    {"ordrec.cpy", "3", "1", "ORD-REC REC-PRICE REC-QTY V99 \n"},
    {"ordrec.cpy", "5", "0", "REC-NOTE X \n"},
    {"free.cbl", "9", "1", "GREET-COUNT USER-NAME \n"},
    {"free.cbl", "6", "1", "GREET-COUNT USER-NAME X \n"},
    {"free.cbl", "2", "0", "GREET \n"},
    {"order.cbl", "1", "0", "WS WS-A WS-B WS1 WSA WS_A X \n"},
    {"order.cbl", "2", "1", "WS WS-A WS-B WS1 WSA WS_A X \n"},
    };

// Files no COBOL compiler would accept.
inline const fixture_reply_case hostile_fixture_cases[] = {
    // The '*' is not the seventh byte of the one line, so nothing is a comment.
    {"hostile/cr_only.cbl", "1", "0", "A COMMENT WS-FROM WS-HIDDEN WS-INTO \n"},
    {"hostile/cr_only.cbl", "2", "1", "\n"},
    {"hostile/no_final_feed.cbl", "2", "0", "WS-LAST \n"},
    {"hostile/no_final_feed.cbl", "2", "1", "WS-FIRST WS-LAST WS-SECOND \n"},
    {"hostile/no_final_feed.cbl", "3", "1", "\n"},
    };

#endif
