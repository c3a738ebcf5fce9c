#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/command_line.h"
#include "driver/report.h"
#include "driver/scan_window.h"

// Opens the source for reading, or returns -1. Lines before the target are
// read again by position, so only files that can be read at any position will
// do; a directory or a pipe is reported as a file that cannot be opened rather
// than answered as if it were empty. O_NONBLOCK keeps a FIFO without a writer
// from hanging the open.
static int open_source(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat status;
    const bool readable = fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode) &&
                          (S_ISREG(status.st_mode) || lseek(fd, 0, SEEK_CUR) >= 0);
    if (!readable) {
        close(fd);
        return -1;
    }
    return fd;
}

int main(int argc, char** argv) {
    // A reader that went away shows as a failed write, hence status 1, not as death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc >= 2 && is_version_request(argv[1])) return write_output(version_line) ? 0 : 1;
    if (argc < 4) {
        write_output(usage_text);
        return 1;
    }
    const std::int32_t line_number = parse_number(argv[2]);
    const std::int32_t range = parse_number(argv[3]);
    const int fd = open_source(argv[1]);
    if (fd < 0) {
        write_output(std::string(open_error_prefix) + argv[1] + "\n");
        return 1;
    }
    name_set names;
    scan_window(fd, line_number, range, names);
    close(fd);
    return write_reply(names) ? 0 : 1;
}
