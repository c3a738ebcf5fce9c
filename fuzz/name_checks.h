// SPDX-License-Identifier: MIT
// Checks shared by the fuzz targets. A broken rule aborts, which libFuzzer
// reports as a crash together with the input that caused it.
#ifndef GLIMBER_FUZZ_NAME_CHECKS_H
#define GLIMBER_FUZZ_NAME_CHECKS_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline void require(bool ok, const char* what, std::string_view detail = {}) {
    if (ok) return;
    std::fprintf(stderr, "broken rule: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// A name as the tool may print it: upper case letters, digits, '-' and '_',
// at least one letter, no '-' or '_' at either end.
inline void require_valid_name(std::string_view name) {
    require(!name.empty(), "empty name");
    bool letter = false;
    for (char c : name) {
        const bool upper = c >= 'A' && c <= 'Z';
        require(upper || (c >= '0' && c <= '9') || c == '-' || c == '_', "byte outside [A-Z0-9_-]", name);
        letter = letter || upper;
    }
    require(letter, "name without a letter", name);
    require(name.front() != '-' && name.front() != '_', "name starts with a joiner", name);
    require(name.back() != '-' && name.back() != '_', "name ends with a joiner", name);
}

// Plain unsigned byte comparison, written out here rather than taken from the
// set's comparator, which is what is being checked.
inline bool bytes_before(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

#endif
