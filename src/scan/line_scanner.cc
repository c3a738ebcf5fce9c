// SPDX-License-Identifier: MIT
#include "scan/line_scanner.h"

#include <cstring>

#include "scan/char_class.h"
#include "vocab/reserved_words.h"
#include "vocab/token_hash.h"

// Over a known length, so that the loop is vectorised.
static void upcase_bytes(char* line, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 'a' && c <= 'z') line[i] = static_cast<char>(c - 'a' + 'A');
    }
}

void upcase_line(char* line) { upcase_bytes(line, std::strlen(line)); }

void strip_comment(char* line) {
    // The inline marker is cut before literals are known, so "*>" inside a
    // literal ends the line too; callers rely on that.
    if (char* marker = std::strstr(line, "*>")) *marker = '\0';
    if (strnlen(line, indicator_column + 1) > indicator_column && line[indicator_column] == '*') {
        line[0] = '\0';
    }
}

void blank_literals(char* line) {
    // Everything before the end of a blanked literal is free of quotes, so the
    // search for the next literal can go on from there instead of the line start.
    char* p = line;
    while ((p = std::strpbrk(p, "'\"")) != nullptr) {
        const char delimiter = *p;
        *p++ = ' ';
        while (*p != '\0') {
            if (*p != delimiter) {
                *p++ = ' ';
            } else if (p[1] == delimiter) {  // a doubled delimiter stays inside the literal
                p[0] = p[1] = ' ';
                p += 2;
            } else {
                *p++ = ' ';
                break;
            }
        }
    }
}

static bool has_letter(std::string_view token) {
    for (char c : token) {
        if (is_letter(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

static bool is_joiner(char c) { return c == '-' || c == '_'; }

void add_candidate(name_set& names, std::string_view token) {
    if (token.empty() || !has_letter(token)) return;
    if (is_joiner(token.front()) || is_joiner(token.back())) return;
    const std::uint64_t hash = token_hash(token);
    if (is_reserved_word(token, hash)) return;
    insert_name(names, token, hash);
}

static bool is_blank(const char* line) {
    for (; *line != '\0'; ++line) {
        if (!is_white_space(static_cast<unsigned char>(*line))) return false;
    }
    return true;
}

bool scan_line(char* line, name_set& names) {
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    upcase_bytes(line, length);
    strip_comment(line);
    blank_literals(line);
    if (is_blank(line)) return false;

    // Every byte outside the token class separates tokens, so the tokens are
    // the runs of token bytes; the line need not be rewritten for that.
    const char* p = line;
    while (*p != '\0') {
        while (*p != '\0' && !is_name_byte(static_cast<unsigned char>(*p))) ++p;
        const char* start = p;
        while (is_name_byte(static_cast<unsigned char>(*p))) ++p;
        if (p != start) add_candidate(names, std::string_view(start, static_cast<std::size_t>(p - start)));
    }
    return true;
}
