// SPDX-License-Identifier: MIT
#include <csignal>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "driver/answer.h"
#include "driver/serve.h"

// Running out of memory ends the run like any reply that cannot be given:
// status 1 and nothing on standard error, instead of an uncaught exception's
// message and an abort. The names gathered so far are not worth freeing. In
// the resident mode it ends the process too, before the answer is begun.
[[noreturn]] static void out_of_memory() { std::_Exit(failure_status); }

int main(int argc, char** argv) {
    std::set_new_handler(out_of_memory);
    // A reader that went away, or an output over the file size limit, shows as a
    // failed write, hence status 1, not as death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc == 2 && argv[1] == serve_option) return serve(STDIN_FILENO);
    const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
    read_blocks blocks = make_read_blocks();
    answer run = answer_arguments(argv + (argc > 0 ? 1 : 0), count, blocks);
    return write_answer(run) ? run.status : failure_status;
}
