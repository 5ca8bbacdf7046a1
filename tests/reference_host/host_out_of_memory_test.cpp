// The host running out of memory while the plug-in is calling it: each of the host's allocations
// made while a plug-in call is on the stack (its operations, its call log, the stand-in's windows,
// the dialog it reads back) fails in turn. What the host throws must never unwind through the
// plug-in's frames; the host says that it failed, and the plug-in is left as a failed command
// leaves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "mdx/model_memory.h"
#include "platform/standin/standin_control.h"
#include "reference_host/import_run.h"
#include "reference_host/plugin_loader.h"
#include "shell/plugin_entry.h"
#include "tests/support/import_state_checks.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"

namespace {

// Counted only while a call into the plug-in runs; the gFailAt-th of them throws.
bool gArmed = false;
long long gCalls = 0;
long long gFailAt = 0;

} // namespace

// The replaced operators pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of this test program goes through here; the plug-in's own do not (it uses the
// C library's allocator, and its failures are tested on their own).
void* operator new(std::size_t size) {
    if (gArmed && ++gCalls == gFailAt) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

#pragma GCC diagnostic pop

namespace {

using namespace tarnvel;

struct Armed {
    Armed() { gArmed = true; }
    ~Armed() { gArmed = false; }
};

// The plug-in's entry and command callback, each call armed. An exception that reached either
// would have come through the plug-in.
PluginCommandProcFn gCommand = nullptr;

int32_t TARNVEL_CALL WatchedCommand(uint32_t command, HostModel* model, uintptr_t argument) {
    const Armed armed;
    return gCommand(command, model, argument);
}

int32_t TARNVEL_CALL WatchedPluginProc(uint32_t message, PluginRegistration* record,
                                       uintptr_t reserved) {
    int32_t answer = 0;
    {
        const Armed armed;
        answer = PluginProc(message, record, reserved);
    }
    if (message == kMessageRegister && record->commandProc != nullptr) {
        gCommand = record->commandProc;
        record->commandProc = WatchedCommand;
    }
    return answer;
}

TEST(HostOutOfMemory, NoFailureOfTheHostsCrossesThePluginAndEachIsTold) {
    const TestFolder folder("tarnvel-host-out-of-memory");
    MdxWriter writer;
    writer.Version(800);
    writer.Texture("Textures\\Skin.blp").Material().Layer(0);
    writer.Sequence("Stand", 0, 1000);
    AddTexturedTriangleAndItsBone(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    const std::filesystem::path model = folder.path() / "model.mdx";
    std::ofstream(model, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    auto run = [&](long long failAt, ReferenceHostModel::Counts* counts) {
        gCalls = 0;
        gFailAt = failAt;
        ReferenceHostModel host;
        EXPECT_TRUE(host.SetPath(model.string().c_str()));
        const RunOutcome outcome =
            RunImport(WatchedPluginProc, ModuleHandleOf(PluginProc), host, RunOptions{});
        gFailAt = 0;
        *counts = host.counts();
        EXPECT_TRUE(ImportStateIsEmpty());
        EXPECT_EQ(0u, LiveBytes());
        return outcome;
    };

    ReferenceHostModel::Counts whole{};
    const RunOutcome reference = run(0, &whole);
    ASSERT_EQ(1, reference.import);
    ASSERT_EQ(nullptr, reference.hostFailure);
    const long long allocations = gCalls;
    ASSERT_GT(allocations, 10);

    for (long long n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ReferenceHostModel::Counts counts{};
        const RunOutcome outcome = run(n, &counts);
        if (outcome.hostFailure != nullptr) {
            EXPECT_STREQ("the host ran out of memory", outcome.hostFailure);
            continue;
        }
        // A failure the host did not tell is none: the import is the whole one.
        EXPECT_EQ(1, outcome.import);
        EXPECT_EQ(whole.vertices, counts.vertices);
        EXPECT_EQ(whole.faces, counts.faces);
        EXPECT_EQ(whole.joints, counts.joints);
        EXPECT_EQ(whole.textures, counts.textures);
        EXPECT_EQ(reference.dialog.lists, outcome.dialog.lists);
    }
    standin::Reset();
}

} // namespace
