// Turns one line of COBOL source into candidate data names.
#ifndef GLIMBER_SCAN_LINE_SCANNER_H
#define GLIMBER_SCAN_LINE_SCANNER_H

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

// Unsigned byte order, a prefix before the longer string. Names are short and
// often share their first bytes ("WS-"), where a plain loop beats a call to
// memcmp. Transparent, so a token is looked up without building a string.
struct name_order {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < common; ++i) {
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
};

// Accepted names, unique, in name_order.
using name_set = std::set<std::string, name_order>;

// Index of the fixed-form indicator, the seventh byte of a line.
constexpr std::size_t indicator_column = 6;

// Each of these rewrites a NUL-terminated line in place; nothing after the
// first NUL byte is ever looked at.
void upcase_line(char* line);
void strip_comment(char* line);
void blank_literals(char* line);

// Inserts the token into `names` if it passes the candidate rules.
void add_candidate(name_set& names, std::string_view token);

// Cleans `line` in place and adds its candidate names. Returns false when
// nothing but white space was left after comments and literals were removed.
bool scan_line(char* line, name_set& names);

#endif
