// SPDX-License-Identifier: MIT
#include "driver/serve.h"

#include <cstring>
#include <vector>

#include "driver/report.h"
#include "driver/request_reader.h"

const std::string_view serve_option = "--serve";

std::string answer_header(const answer& run) {
    return std::to_string(run.status) + " " + std::to_string(answer_size(run)) + "\n";
}

int serve(int input) {
    // The blocks are touched once here, so that the first request costs the
    // memory any later one does, however much of them it fills.
    request_reader reader = make_request_reader(input);
    std::memset(reader.block.get(), 0, request_block_size);
    read_blocks blocks = make_read_blocks();
    std::memset(blocks.forward.get(), 0, read_block_size);
    std::memset(blocks.backward.get(), 0, read_block_size);
    std::vector<std::string> fields;
    std::vector<const char*> arguments;
    while (read_request(reader, fields)) {
        arguments.clear();
        for (const std::string& field : fields) arguments.push_back(field.c_str());
        answer run = answer_arguments(arguments.data(), arguments.size(), blocks);
        if (!write_output(answer_header(run)) || !write_answer(run)) return failure_status;
    }
    return reader.failed ? failure_status : success_status;
}
