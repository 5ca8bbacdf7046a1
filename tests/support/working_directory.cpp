// An import makes the model's folder the process's current directory, and many tests import
// from temporary folders that they delete afterwards. Every test starts where the test program
// started, so that one test's folder never becomes the next one's missing current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace {

class RestoreWorkingDirectory : public ::testing::EmptyTestEventListener {
  public:
    RestoreWorkingDirectory() : start_(std::filesystem::current_path()) {}

    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ignored;
        std::filesystem::current_path(start_, ignored);
    }

  private:
    std::filesystem::path start_;
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreWorkingDirectory);
    return true;
}();

} // namespace
