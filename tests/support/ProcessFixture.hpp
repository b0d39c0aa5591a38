#pragma once
// The real program on a save folder of its own for each test, driven over its automation
// pipe; the folder is removed afterwards. Tests define MORUNDA_EXE, the program's path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ProgramPipe.hpp"

class ProcessTest : public ::testing::Test {
protected:
    using Json = nlohmann::json;

    // `prefix` names the folder in the temp folder, with the process id and the test's name.
    explicit ProcessTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        program.reset();
        std::filesystem::remove_all(dir);
    }

    // A run on the same save folder (the one before it ended first), `frames` frames on.
    ProgramPipe& launch(int frames) {
        program.reset();
        program = std::make_unique<ProgramPipe>(dir.string());
        EXPECT_TRUE(program->started());
        program->frames(frames);
        return *program;
    }

    std::filesystem::path dir;
    std::unique_ptr<ProgramPipe> program;

private:
    std::string prefix_;
};
