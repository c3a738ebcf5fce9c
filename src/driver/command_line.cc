// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <algorithm>
#include <limits>

#include "scan/char_class.h"

// Shared by the version line and the first line of the usage text through literal concatenation.
#define GLIMBER_VERSION_TEXT "glimber-rw Version 4.28.6"

const std::string_view version_line = GLIMBER_VERSION_TEXT "\n";

const std::string_view usage_text =
    GLIMBER_VERSION_TEXT "\n"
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

const std::string_view open_error_prefix = "Unable to open the input file: ";

bool is_version_request(std::string_view argument) { return argument == "--version" || argument == "-v"; }

std::int32_t parse_number(const char* text) {
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
    while (is_white_space(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    // Takes one sign at most: "--5" sets negative, then stops at the second '-' and yields 0.
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t magnitude = 0;
    for (; is_digit(static_cast<unsigned char>(*text)); ++text) {
        // Held just past the widest magnitude so that any number of digits fits.
        magnitude = std::min(magnitude * 10 + (*text - '0'), -least);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // The clamp brings the cap back into range: "3000000000" gives 2147483647, while "-3000000000"
    // gives -2147483648 exactly.
    return static_cast<std::int32_t>(std::clamp(value, least, most));
}
