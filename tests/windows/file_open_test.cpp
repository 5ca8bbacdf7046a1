// tarnvel.dll's read command on paths that name no readable file, through Windows' own file
// calls: the reasons are the native build's (tests/robustness/failure_reason_test.cpp), and a
// file that another program holds open without sharing it is told as in use.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "reference_host/import_run.h"
#include "reference_host/reference_host.h"
#include "tests/support/open_reasons.h"
#include "tests/windows/windows_support.h"

namespace {

// The read command of the shipped DLL on path: its answer and message.
RunOutcome ReadThroughTheDll(const std::string& path) {
    ShippedPlugin plugin;
    EXPECT_TRUE(plugin.loaded()) << plugin.error();
    if (!plugin.loaded()) return {};
    ReferenceHostModel host;
    EXPECT_TRUE(host.SetPath(path.c_str()));
    return RunRead(plugin.get().proc, host);
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(WindowsFileOpen, APathThatIsNoFileIsRefusedWithWhatItIs) {
    const ScratchFolder folder;
    const std::string inner = folder.path() + "\\folder.mdx";
    ASSERT_TRUE(CreateDirectoryA(inner.c_str(), nullptr));
    // A pipe with a server waiting, as a program serving one would hold it.
    const std::string pipeName =
        "\\\\.\\pipe\\tarnvel-test-" + std::to_string(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE,
                                           1, 4096, 4096, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, server);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.path() + "\\missing.mdx", kNoSuchFileReason},
        {folder.path() + "\\no-folder\\model.mdx", kNoSuchFileReason},
        {inner, kFolderReason},
        {"NUL", kDeviceReason},
        {pipeName, kPipeReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RunOutcome outcome = ReadThroughTheDll(c.path);
        EXPECT_EQ(0, outcome.read);
        EXPECT_EQ(c.reason, outcome.message);
    }
    CloseHandle(server);
}

// The holder of the next test: run in a process of its own, it opens the file it is given
// without sharing it, says so with a marker file and keeps it open until told to let go (or for
// 45 seconds at most, within the watchdog's minute).
TEST(WindowsFileOpen, DISABLED_HoldAFileOpen) {
    char file[MAX_PATH] = {};
    char ready[MAX_PATH] = {};
    char release[MAX_PATH] = {};
    if (GetEnvironmentVariableA("TARNVEL_HOLD_FILE", file, MAX_PATH) == 0 ||
        GetEnvironmentVariableA("TARNVEL_HOLD_READY", ready, MAX_PATH) == 0 ||
        GetEnvironmentVariableA("TARNVEL_HOLD_RELEASE", release, MAX_PATH) == 0)
        GTEST_SKIP() << "only run by WindowsFileOpen.AFileAnotherProgramHoldsIsInUse";
    const HANDLE held =
        CreateFileA(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const HANDLE marker =
        CreateFileA(ready, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    for (int waited = 0; waited < 45000 && !Exists(release); waited += 20)
        Sleep(20);
    CloseHandle(held);
}

// A holder started for one test; told to let go, and ended if it does not, when the test ends.
struct HolderProcess {
    PROCESS_INFORMATION info{};
    std::string release;

    ~HolderProcess() {
        if (info.hProcess == nullptr) return;
        const HANDLE done = CreateFileA(release.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (done != INVALID_HANDLE_VALUE) CloseHandle(done);
        if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0)
            TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
};

TEST(WindowsFileOpen, AFileAnotherProgramHoldsIsInUse) {
    ScratchFolder folder;
    const std::string model = folder.Write("held.mdx", {'M', 'D', 'L', 'X'});
    const std::string ready = folder.path() + "\\ready";
    {
        HolderProcess holder;
        holder.release = folder.path() + "\\release";
        SetEnvironmentVariableA("TARNVEL_HOLD_FILE", model.c_str());
        SetEnvironmentVariableA("TARNVEL_HOLD_READY", ready.c_str());
        SetEnvironmentVariableA("TARNVEL_HOLD_RELEASE", holder.release.c_str());
        char program[MAX_PATH] = {};
        ASSERT_GT(GetModuleFileNameA(nullptr, program, MAX_PATH), 0u);
        std::string command = std::string("\"") + program +
                              "\" --gtest_also_run_disabled_tests --gtest_brief=1"
                              " --gtest_filter=WindowsFileOpen.DISABLED_HoldAFileOpen";
        // The holder says nothing: its standard handles are the null device.
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const HANDLE nothing = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                                           OPEN_EXISTING, 0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
        const BOOL started = CreateProcessA(program, &command[0], nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &holder.info);
        CloseHandle(nothing);
        for (const char* name : {"TARNVEL_HOLD_FILE", "TARNVEL_HOLD_READY", "TARNVEL_HOLD_RELEASE"})
            SetEnvironmentVariableA(name, nullptr);
        ASSERT_TRUE(started);
        for (int waited = 0; waited < 30000 && !Exists(ready); waited += 20) {
            if (WaitForSingleObject(holder.info.hProcess, 20) == WAIT_OBJECT_0) break;
        }
        ASSERT_TRUE(Exists(ready)) << "the holder did not open the file";

        const RunOutcome outcome = ReadThroughTheDll(model);
        EXPECT_EQ(0, outcome.read);
        EXPECT_EQ(kFileInUseReason, outcome.message);
    }
    // Let go, the same file reads on.
    EXPECT_EQ("No geometry found.", ReadThroughTheDll(model).message);
}

} // namespace
