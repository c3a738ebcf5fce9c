// SPDX-License-Identifier: MIT
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/scan_window.h"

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
static source_file open_source(const char* path) {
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

// Running out of memory ends the run like any reply that cannot be given:
// status 1 and nothing on standard error, instead of an uncaught exception's
// message and an abort. The names gathered so far are not worth freeing.
[[noreturn]] static void out_of_memory() { std::_Exit(1); }

int main(int argc, char** argv) {
    std::set_new_handler(out_of_memory);
    // A reader that went away, or an output over the file size limit, shows as a
    // failed write, hence status 1, not as death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc >= 2 && is_version_request(argv[1])) return write_output(version_line) ? 0 : 1;
    if (argc < 4) {
        write_output(usage_text);
        return 1;
    }
    const std::int32_t line_number = parse_number(argv[2]);
    const std::int32_t range = parse_number(argv[3]);
    const source_file source = open_source(argv[1]);
    if (source.fd < 0) {
        write_output(std::string(open_error_prefix) + argv[1] + "\n");
        return 1;
    }
    name_set names;
    if (source.read_lines) scan_window(source.fd, line_number, range, names);
    close(source.fd);
    return write_reply(names) ? 0 : 1;
}
