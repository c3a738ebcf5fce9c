// SPDX-License-Identifier: MIT
// A test fixture with a fresh directory of its own, removed afterwards.
#ifndef GLIMBER_TESTS_TEMP_DIR_TEST_H
#define GLIMBER_TESTS_TEMP_DIR_TEST_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_tool.h"

class temp_dir_test : public ::testing::Test {
protected:
    void SetUp() override { dir_ = make_temp_dir(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes a file into the directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        write_file(path, bytes);
        return path;
    }

    std::string dir_;
};

#endif
