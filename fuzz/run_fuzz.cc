// A whole run of the tool on an arbitrary file: the first 8 bytes are the line
// number and the range (two native int32), the next one picks a padding to put
// in front of the file so that block boundaries fall at many places, and the
// rest is the file. The reply must be well formed and equal to what a plain
// line-by-line model of the window gives.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/report.h"
#include "driver/scan_window.h"
#include "name_checks.h"

namespace {

constexpr std::size_t longest_read = 16383;

// Padding in units of 2 KiB, up to about 254 KiB, so a small input still
// reaches past the 128 KiB read blocks of the tool.
std::string padding(std::uint8_t choice) {
    const std::size_t units = choice & 0x7f;
    std::string unit;
    switch (choice >> 7) {
        case 0: unit = std::string(2048, ' '); break;  // one long blank line
        default: unit = std::string(2047, 'a') + '\n'; break;  // lines of one long name
    }
    std::string out;
    for (std::size_t i = 0; i < units; ++i) out += unit;
    return out;
}

// The lines as the tool counts them, split the obvious way.
std::vector<std::string_view> split_reads(std::string_view file) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < file.size();) {
        std::size_t size = file.size() - at < longest_read ? file.size() - at : longest_read;
        const std::size_t feed = file.find('\n', at);
        if (feed != std::string_view::npos && feed < at + size) size = feed - at + 1;
        lines.push_back(file.substr(at, size));
        at += size;
    }
    return lines;
}

bool scan_copy(std::string_view line, name_set& names) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    return scan_line(buffer.data(), names);
}

// Line 0 stands before line 1: nothing of its own, but the lines after it count.
name_set model_window(const std::vector<std::string_view>& lines, std::int32_t line_number, std::int32_t range) {
    name_set names;
    if (line_number < 0 || static_cast<std::size_t>(line_number) > lines.size()) return names;
    const std::int64_t limit = range > 0 ? range : 0;
    const std::size_t target = static_cast<std::size_t>(line_number);  // index of the line after it
    if (target > 0) scan_copy(lines[target - 1], names);
    std::int64_t counted = 0;
    for (std::size_t i = target; i < lines.size() && counted < limit; ++i) counted += scan_copy(lines[i], names);
    if (target == 0) return names;
    counted = 0;
    for (std::size_t i = target - 1; i-- > 0 && counted < limit;) counted += scan_copy(lines[i], names);
    return names;
}

void require_well_formed(const std::string& reply) {
    require(!reply.empty() && reply.back() == '\n', "reply does not end with a line feed", reply);
    require(reply.find('\n') == reply.size() - 1, "reply holds more than one line feed", reply);
    std::string previous;
    for (std::size_t at = 0; at + 1 < reply.size();) {
        const std::size_t space = reply.find(' ', at);
        require(space != std::string::npos && space > at, "name not followed by one space", reply);
        const std::string name = reply.substr(at, space - at);
        require_valid_name(name);
        require(previous.empty() || bytes_before(previous, name), "reply out of byte order", name);
        previous = name;
        at = space + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    std::int32_t line_number;
    std::int32_t range;
    std::memcpy(&line_number, data, 4);
    std::memcpy(&range, data + 4, 4);
    const std::string file = padding(data[8]) + std::string(reinterpret_cast<const char*>(data + 9), size - 9);

    const int fd = memfd_create("glimber-run-fuzz", MFD_CLOEXEC);
    require(fd >= 0, "memfd_create");
    require(write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()), "write to memfd");
    require(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    name_set names;
    scan_window(fd, line_number, range, names);
    close(fd);

    const std::string reply = format_reply(names);
    require_well_formed(reply);
    require(reply == format_reply(model_window(split_reads(file), line_number, range)),
            "reply differs from the line-by-line model", reply);
    return 0;
}
