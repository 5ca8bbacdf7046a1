/*
 * Gives the tests Windows forms of build paths, temporary folders that delete themselves, and a
 * plugin loaded and unloaded with the object that holds it. A static initialiser also registers a
 * test listener, which puts each test under a 60-second watchdog without the test calling
 * anything.
 */
#include "tests/windows/windows_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/win32.h"
#include "reference_host/watchdog.h"

namespace fs = std::filesystem;

std::string WindowsPath(const std::string& path) {
    // Only a leading slash marks a path to convert: "/tmp/a.blp" becomes "Z:\tmp\a.blp", while a
    // relative or empty path comes back unchanged.
    if (path.empty() || path[0] != '/') return path;
    std::string windows = "Z:" + path;
    for (char& c : windows)
        if (c == '/') c = '\\';
    return windows;
}

std::string ShippedPluginPath() {
    return WindowsPath(TARNVEL_PLUGIN_LIB);
}

std::string ShippedCheckerPath() {
    return WindowsPath(TARNVEL_CHECK_EXE);
}

ScratchFolder::ScratchFolder() {
    char base[MAX_PATH + 1] = {};
    DWORD length = GetTempPathA(MAX_PATH, base);
    // GetTempPathA answers 0 on failure and more than MAX_PATH when the buffer is too small; both
    // fall back to the current directory.
    std::string root = length > 0 && length <= MAX_PATH ? std::string(base, length) : ".\\";
    for (unsigned attempt = 0; path_.empty() && attempt < 100; ++attempt) {
        std::string candidate = root + "tarnvel-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(GetTickCount() + attempt);
        // Creation fails when the name exists, so a taken name moves on to the next number.
        if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    // The current directory may be inside: an import makes the model's folder current.
    char current[MAX_PATH + 1] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
    // Windows refuses to remove a directory that is a process's current one, so step out first.
    if (length > 0 && std::string(current, length).rfind(path_, 0) == 0) {
        char windows[MAX_PATH + 1] = {};
        if (GetWindowsDirectoryA(windows, MAX_PATH) > 0) SetCurrentDirectoryA(windows);
    }
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string file = path_ + "\\" + name;
    // The temporary stream closes at the end of this statement, before the path is handed out.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

ShippedPlugin::ShippedPlugin() {
    LoadPlugin(ShippedPluginPath().c_str(), &plugin_, &error_);
}

ShippedPlugin::~ShippedPlugin() {
    UnloadPlugin(&plugin_);
}

namespace {

// A test whose dialog is never closed would wait in the modal loop for ever; this ends the run
// with the test's name instead.
class WatchEveryTest : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        watchdog_ =
            std::make_unique<Watchdog>(60, std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { watchdog_.reset(); }

  private:
    std::unique_ptr<Watchdog> watchdog_;
};

// The value only serves to run the lambda; the framework owns the appended listener and deletes
// it.
const bool kWatchdogInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchEveryTest);
    return true;
}();

} // namespace
