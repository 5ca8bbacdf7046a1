/*
 * Turns bytes into a record of one import: they go to a temporary file, a new host model is
 * pointed at it with the fault armed, and the results are copied out before the fault is disarmed.
 * The working directory is shared by the process and the file by the whole test, so runs must
 * follow one another, not overlap.
 */
#include "tests/robustness/import_harness.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

#include "mdx/model_memory.h"
#include "reference_host/plugin_loader.h"
#include "shell/import_state.h"
#include "shell/plugin_entry.h"
#include "tests/support/import_checks.h"
#include "tests/support/import_state_checks.h"
#include "tests/support/test_files.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// One file per test and process: the tests of a run may go in parallel processes, and two runs
// (two build folders, say) may go at once.
std::string ModelPath() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr ? test->name() : "outside-a-test";
    return (fs::temp_directory_path() /
            ("tarnvel-robustness-" + name + "-" + std::to_string(getpid()) + ".mdx"))
        .string();
}

} // namespace

uint64_t MemoryBoundOfFile(uint64_t fileSize) {
    // A file of 1,000 bytes gets 64,000 + 1,048,576 = 1,112,576 bytes; an empty one still gets the
    // fixed 1 MiB.
    return 64 * fileSize + (uint64_t(1) << 20);
}

ImportRecord ImportBytes(const std::vector<uint8_t>& bytes, const Fault& fault, bool cancel) {
    const std::string path = ModelPath();
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the import opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const fs::path workingDirectory = fs::current_path();

    ReferenceHostModel host;
    host.SetPath(path.c_str());
    if (fault.hostOp) host.FailAt(fault.op, fault.callNumber);
    ResetAllocationStats();
    GetAllocationStats().failAtCall = fault.allocationCall;

    ImportRecord record;
    RunOptions options;
    options.cancel = cancel;
    record.outcome = RunImport(PluginProc, ModuleHandleOf(PluginProc), host, options);
    record.allocations = GetAllocationStats().calls;
    record.peakBytes = GetAllocationStats().peakBytes;
    record.liveBytesAfter = GetAllocationStats().liveBytes;
    record.stateEmpty = ImportStateIsEmpty();
    record.calls = host.calls();
    record.nonFinite = NonFiniteInHost(host);
    record.hostMaterials = host.counts().materials;
    // Disarmed so that a later allocation cannot hit this run's fault.
    GetAllocationStats().failAtCall = 0;

    fs::current_path(workingDirectory);
    fs::remove(path);
    return record;
}

// Failed calls count too. A clean run's count n gives the call numbers, 1 to n, at which a fault
// can be placed.
int CallsOf(const ImportRecord& record, HostOp op) {
    int count = 0;
    for (const HostCall& call : record.calls)
        count += call.op == op;
    return count;
}

std::vector<uint8_t> SampleModelBytes() {
    return ReadFileBytes(std::string(TARNVEL_SOURCE_DIR) + "/examples/sample.mdx");
}
