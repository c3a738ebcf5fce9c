// SPDX-License-Identifier: MIT
// A whole run of the tool on an arbitrary file: the first 8 bytes are the line
// number and the range (two native int32), the next one picks a padding to put
// in front of the file so that block boundaries fall at many places, and the
// rest is the file. The reply must be well formed and equal to what a plain
// line-by-line model of the window gives.
//
// Each padding is built once, in a file of its own in memory and in a string
// for the model, and only the part after it is rewritten for each input.
#include <malloc.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/line_reader.h"
#include "driver/report.h"
#include "driver/scan_window.h"
#include "name_checks.h"

// Each run makes two readers, and each reader a block of read_block_size bytes.
// AddressSanitizer maps a block that large afresh for every allocation and
// unmaps it when freed, which cost more than all the rest of a run. Freed
// blocks of that size are therefore kept for the next run, poisoned while they
// wait, so that a use after free is still caught. Every other size, and every
// block beyond the few kept, goes to malloc and free as before.
namespace {

constexpr std::size_t kept_blocks_max = 4;
void* kept_blocks[kept_blocks_max];
std::size_t kept_block_count = 0;

}  // namespace

void* operator new[](std::size_t size) {
    if (size == read_block_size && kept_block_count > 0) {
        void* block = kept_blocks[--kept_block_count];
        ASAN_UNPOISON_MEMORY_REGION(block, size);
        return block;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete[](void* memory) noexcept {
    if (memory != nullptr && kept_block_count < kept_blocks_max && malloc_usable_size(memory) == read_block_size) {
        ASAN_POISON_MEMORY_REGION(memory, read_block_size);
        kept_blocks[kept_block_count++] = memory;
        return;
    }
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept { operator delete[](memory); }

namespace {

constexpr std::size_t longest_read = 16383;

// Padding in units of 2 KiB, up to about 254 KiB, so a small input still
// reaches past the 128 KiB read blocks of the tool. The readers take NUL bytes
// as any others, but the scanner stops at one, so padding made mostly of them
// costs a run little more than reading it.
std::string padding(std::uint8_t choice) {
    const std::size_t size = (choice & 0x7f) * std::size_t{2048};
    std::string out(size, '\0');
    if (choice >> 7 == 0) {
        // One long line without content. Its last read, the one the input's
        // first line joins, is blank, so that that line is scanned from its start.
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(size / longest_read * longest_read), out.end(), ' ');
    } else {
        // Lines of 2048 bytes, each with content: one name, then NUL bytes.
        for (std::size_t at = 0; at < size; at += 2048) {
            out.replace(at, 8, "pad-name");
            out[at + 2047] = '\n';
        }
    }
    return out;
}

constexpr std::size_t padding_choices = 256;

// One padding and whatever input follows it, both as the tool reads it (an
// in-memory file) and as the model reads it (a string).
struct padded_file {
    int fd = -1;
    std::size_t padding_size = 0;
    std::string bytes;
};

padded_file make_padded_file(std::uint8_t choice) {
    padded_file file;
    file.bytes = padding(choice);
    file.padding_size = file.bytes.size();
    file.fd = memfd_create("glimber-run-fuzz", MFD_CLOEXEC);
    require(file.fd >= 0, "memfd_create");
    const auto size = static_cast<ssize_t>(file.bytes.size());
    require(pwrite(file.fd, file.bytes.data(), file.bytes.size(), 0) == size, "write padding to memfd");
    return file;
}

// The file for one input: its padding, kept from the first input that chose it,
// then `tail`, replacing the previous input's.
const padded_file& padded(std::uint8_t choice, std::string_view tail) {
    static std::unique_ptr<padded_file> files[padding_choices];
    std::unique_ptr<padded_file>& file = files[choice];
    if (!file) file = std::make_unique<padded_file>(make_padded_file(choice));
    file->bytes.resize(file->padding_size);
    file->bytes.append(tail);
    const auto at = static_cast<off_t>(file->padding_size);
    require(pwrite(file->fd, tail.data(), tail.size(), at) == static_cast<ssize_t>(tail.size()), "write to memfd");
    require(ftruncate(file->fd, static_cast<off_t>(file->bytes.size())) == 0, "ftruncate memfd");
    return *file;
}

// The lines as the tool counts them, split the obvious way.
void split_reads(std::string_view file, std::vector<std::string_view>& lines) {
    lines.clear();
    for (std::size_t at = 0; at < file.size();) {
        std::size_t size = file.size() - at < longest_read ? file.size() - at : longest_read;
        const std::size_t feed = file.substr(at, size).find('\n');
        if (feed != std::string_view::npos) size = feed + 1;
        lines.push_back(file.substr(at, size));
        at += size;
    }
}

bool scan_copy(std::string_view line, name_set& names) {
    static std::vector<char> buffer;  // kept between calls, only to spare the allocations
    buffer.assign(line.begin(), line.end());
    buffer.push_back('\0');
    return scan_line(buffer.data(), names);
}

// Scanning the same bytes again adds no names and tells the same, and the
// padding is mostly one line over and over.
struct model_scanner {
    name_set names;
    std::string_view last;
    bool last_had_content = false;
    bool scanned = false;
};

bool scan_once(model_scanner& scanner, std::string_view line) {
    if (!scanner.scanned || line != scanner.last) {
        scanner.last_had_content = scan_copy(line, scanner.names);
        scanner.last = line;
        scanner.scanned = true;
    }
    return scanner.last_had_content;
}

// Line 0 stands before line 1: nothing of its own, but the lines after it count.
name_set model_window(const std::vector<std::string_view>& lines, std::int32_t line_number, std::int32_t range) {
    model_scanner scanner;
    if (line_number < 0 || static_cast<std::size_t>(line_number) > lines.size()) return std::move(scanner.names);
    const std::int64_t limit = range > 0 ? range : 0;
    const std::size_t target = static_cast<std::size_t>(line_number);  // index of the line after it
    if (target > 0) scan_once(scanner, lines[target - 1]);
    std::int64_t counted = 0;
    for (std::size_t i = target; i < lines.size() && counted < limit; ++i) counted += scan_once(scanner, lines[i]);
    if (target == 0) return std::move(scanner.names);
    counted = 0;
    for (std::size_t i = target - 1; i-- > 0 && counted < limit;) counted += scan_once(scanner, lines[i]);
    return std::move(scanner.names);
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
    const padded_file& file = padded(data[8], std::string_view(reinterpret_cast<const char*>(data + 9), size - 9));

    require(lseek(file.fd, 0, SEEK_SET) == 0, "lseek");
    name_set names;
    // Lent to every run, as the resident mode lends them to every request.
    static read_blocks blocks = make_read_blocks();
    scan_window(file.fd, line_number, range, blocks, names);

    const std::string reply = format_reply(names);
    require_well_formed(reply);
    static std::vector<std::string_view> lines;
    split_reads(file.bytes, lines);
    require(reply == format_reply(model_window(lines, line_number, range)),
            "reply differs from the line-by-line model", reply);
    return 0;
}
