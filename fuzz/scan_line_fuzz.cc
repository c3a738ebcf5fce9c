// SPDX-License-Identifier: MIT
// Arbitrary bytes as one line read: whatever the line holds, every name must
// obey the name rules, come from the line itself, and scanning must not depend
// on anything but the line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "name_checks.h"
#include "scan/line_scanner.h"

namespace {

// The longest line the tool ever hands the scanner.
constexpr std::size_t longest_read = 16383;

std::string ascii_upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The buffer is exactly as long as the line and its NUL, so that AddressSanitizer
// catches any look past the NUL.
bool scan_copy(const std::uint8_t* data, std::size_t length, name_set& names) {
    std::unique_ptr<char[]> line(new char[length + 1]);
    std::memcpy(line.get(), data, length);
    line[length] = '\0';
    return scan_line(line.get(), names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = size < longest_read ? size : longest_read;
    name_set names;
    const bool has_content = scan_copy(data, length, names);
    require(has_content || names.count == 0, "names from a line reported as blank");

    name_set again;
    require(scan_copy(data, length, again) == has_content && again == names, "scanning the same line twice differs");

    // The scanner only upper-cases and blanks, so a name is always a run of the
    // line's own bytes, and only what comes before the first NUL counts.
    const std::string seen = ascii_upper(std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), length)));
    const std::string_view* previous = nullptr;
    for (const std::string_view& name : names_in_order(names)) {
        require_valid_name(name);
        require(seen.find(name) != std::string::npos, "name not in the line", name);
        require(previous == nullptr || bytes_before(*previous, name), "names out of byte order", name);
        previous = &name;
    }
    return 0;
}
