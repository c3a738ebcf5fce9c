// SPDX-License-Identifier: MIT
#include "driver/answer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/scan_window.h"

namespace {

// The arguments a run needs: the file, the line number and the range.
constexpr std::size_t run_argument_count = 3;

struct source_file {
    int fd = -1;  // -1 when it cannot be opened
    // Only a regular file is read. A device that can be positioned, such as
    // /dev/zero or /dev/urandom, never runs out of lines, so it is taken as what
    // it held when it was opened: its size then, which the system gives as 0 for
    // a device. It answers like /dev/null, an empty file, rather than being
    // refused, since /dev/null can be opened and read and has always answered so.
    bool read_lines = false;
};

// Opens the source for reading. Lines before the target are read again by
// position, so only files that can be read at any position will do; a
// directory or a pipe is reported as a file that cannot be opened rather than
// answered as if it were empty. O_NONBLOCK keeps a FIFO without a writer from
// hanging the open.
source_file open_source(const char* path) {
    source_file source;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return source;
    struct stat status;
    const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool readable = regular || (!S_ISDIR(status.st_mode) && lseek(fd, 0, SEEK_CUR) >= 0);
    if (!readable) {
        close(fd);
        return source;
    }
    source.fd = fd;
    source.read_lines = regular;
    return source;
}

answer text_answer(int status, std::string text) {
    answer run;
    run.status = status;
    run.text = std::move(text);
    return run;
}

}  // namespace

answer answer_arguments(const char* const* arguments, std::size_t count, read_blocks& blocks) {
    if (count >= 1 && is_version_request(arguments[0])) return text_answer(success_status, std::string(version_line));
    if (count < run_argument_count) return text_answer(failure_status, std::string(usage_text));
    const std::int32_t line_number = parse_number(arguments[1]);
    const std::int32_t range = parse_number(arguments[2]);
    const source_file source = open_source(arguments[0]);
    if (source.fd < 0) return text_answer(failure_status, std::string(open_error_prefix) + arguments[0] + "\n");
    answer run;
    run.from_names = true;
    if (source.read_lines) scan_window(source.fd, line_number, range, blocks, run.names);
    close(source.fd);
    return run;
}

std::size_t answer_size(const answer& run) { return run.from_names ? reply_size(run.names) : run.text.size(); }

bool write_answer(answer& run) { return run.from_names ? write_reply(run.names) : write_output(run.text); }
