// SPDX-License-Identifier: MIT
#include "driver/serve.h"

#include <vector>

#include "driver/report.h"
#include "driver/request_reader.h"

const std::string_view serve_option = "--serve";

std::string answer_header(const answer& run) {
    return std::to_string(run.status) + " " + std::to_string(answer_size(run)) + "\n";
}

int serve(int input) {
    request_reader reader = make_request_reader(input);
    std::vector<std::string> fields;
    std::vector<const char*> arguments;
    while (read_request(reader, fields)) {
        arguments.clear();
        for (const std::string& field : fields) arguments.push_back(field.c_str());
        answer run = answer_arguments(arguments.data(), arguments.size());
        if (!write_output(answer_header(run)) || !write_answer(run)) return failure_status;
    }
    return reader.failed ? failure_status : success_status;
}
