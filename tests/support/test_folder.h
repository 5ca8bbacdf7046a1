// A folder of the running test's own in the temporary folder, removed with all it holds when the
// test is done: the tests of a run may go in parallel processes, and two runs at once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TestFolder {
  public:
    // prefix names the suite, so that a folder left behind says whose it was.
    explicit TestFolder(const std::string& prefix) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string test = info != nullptr ? info->name() : "outside-a-test";
        path_ = std::filesystem::temp_directory_path() /
                (prefix + "-" + test + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
