// The import state's life: what the read and import commands leave behind, whatever happens.
#include "shell/import_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mdx/model_memory.h"
#include "platform/standin/standin_control.h"
#include "reference_host/dialog_hook.h"
#include "reference_host/dialog_reader.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "shell/plugin_entry.h"
#include "tests/support/import_state_checks.h"
#include "tests/support/small_models.h"
#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// The smallest model these tests need: one textured triangle gives it one geoset, which is the
// count of 1 the tests look for in the parsed state.
std::vector<uint8_t> SmallModel() {
    MdxWriter w;
    w.Version(800);
    w.Texture("Textures\\Skin.blp");
    w.Material().Layer(0);
    w.Bone("Root", 0);
    w.Sequence("Stand", 0, 1000);
    w.Pivot({0, 0, 0});
    AddTexturedTriangle(w);
    return w.Bytes();
}

// A global, because the dialog hook is a plain function installed once in SetUp. A test changes
// the answer between imports by assigning here, and SetUp puts it back to IDOK.
int PressButton = IDOK;

void PressConfiguredButton(HWND dialog, void*) {
    PressDialogButton(dialog, PressButton);
}

// The import state outlives a single test, so it is released both before and after each one: a
// test that stops at a failed ASSERT leaves no model to the next.
class ImportStateLife : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::Reset();
        ReleaseAll();
        // The test's name and a random number keep runs going on at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("tarnvel-state-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        PressButton = IDOK;
        InstallDialogHook(PressConfiguredButton, nullptr);
    }
    void TearDown() override {
        RemoveDialogHook();
        ReleaseAll();
        standin::Reset();
        fs::remove_all(dir_);
    }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value.
    int32_t Read(ReferenceHostModel& host, const std::string& path) {
        EXPECT_TRUE(host.SetPath(path.c_str()));
        return PluginCommandProc(kCommandRead, host.model(), 0);
    }

    int32_t Import(ReferenceHostModel& host) {
        return PluginCommandProc(kCommandImport, host.model(), ModuleHandleOf(PluginProc));
    }

    fs::path dir_;
};

TEST_F(ImportStateLife, FailedReadsLeaveTheStateEmpty) {
    // In order: no bytes, fewer bytes than the magic, the magic alone, and eight bytes with a
    // wrong magic.
    const std::vector<std::vector<uint8_t>> files = {
        {}, {'M', 'D', 'L'}, {'M', 'D', 'L', 'X'}, {'X', 'X', 'X', 'X', 0, 0, 0, 0}};
    ReferenceHostModel first;
    // Fills the state first, so the first bad file has to clear a held model and not merely leave
    // an empty state empty.
    ASSERT_EQ(1, Read(first, Write("good.mdx", SmallModel())));
    for (size_t i = 0; i < files.size(); ++i) {
        ReferenceHostModel host;
        EXPECT_EQ(0, Read(host, Write("bad" + std::to_string(i) + ".mdx", files[i]))) << i;
        EXPECT_TRUE(ImportStateIsEmpty()) << i;
    }
    ReferenceHostModel missing;
    EXPECT_EQ(0, Read(missing, (dir_ / "missing.mdx").string()));
    EXPECT_TRUE(ImportStateIsEmpty());
    ReferenceHostModel directory;
    EXPECT_EQ(0, Read(directory, dir_.string()));
    EXPECT_TRUE(ImportStateIsEmpty());
}

TEST_F(ImportStateLife, SuccessfulReadKeepsTheModelAndPathsButNotTheFile) {
    ReferenceHostModel host;
    const std::string path = Write("unit.mdx", SmallModel());
    ASSERT_EQ(1, Read(host, path));
    const ImportState& state = TheImportState();
    EXPECT_EQ(nullptr, state.cursor.data);
    EXPECT_EQ(0u, state.cursor.size);
    EXPECT_EQ(1, state.parsed.geosetCount);
    EXPECT_EQ(std::string(state.filePath), path);
}

TEST_F(ImportStateLife, SecondReadFreesTheFirstModel) {
    const std::string path = Write("unit.mdx", SmallModel());
    ReferenceHostModel host;
    ResetAllocationStats();
    ASSERT_EQ(1, Read(host, path));
    const uint64_t oneModel = GetAllocationStats().liveBytes;
    ASSERT_GT(oneModel, 0u);
    ASSERT_EQ(1, Read(host, path));
    // Equal to one model's bytes: had the second read kept the first model, this would be twice as
    // much.
    EXPECT_EQ(oneModel, GetAllocationStats().liveBytes);
    ReleaseAll();
    EXPECT_EQ(0u, GetAllocationStats().liveBytes);
}

TEST_F(ImportStateLife, EveryCheckedImportEndsEmpty) {
    struct Case {
        const char* what;
        int button;
        bool creationFails;
        int failMaterial; // AddMaterial call to fail, 0 for none
        // A dialog that cannot open gives the same answer as a cancel, 2, while a builder failure
        // gives 0.
        int32_t answer;
    };
    const Case cases[] = {
        {"import", IDOK, false, 0, 1},
        {"cancel", IDCANCEL, false, 0, 2},
        {"dialog cannot open", IDOK, true, 0, 2},
        {"builder fails", IDOK, false, 1, 0},
    };
    const std::string path = Write("unit.mdx", SmallModel());
    for (const Case& c : cases) {
        ReferenceHostModel host;
        // Each import empties the state, so every case needs its own read. The new host also keeps
        // a failure set for one case out of the next.
        ASSERT_EQ(1, Read(host, path)) << c.what;
        PressButton = c.button;
        standin::SetDialogCreationFails(c.creationFails);
        if (c.failMaterial != 0) host.FailAt(HostOp::AddMaterial, c.failMaterial);
        EXPECT_EQ(c.answer, Import(host)) << c.what;
        EXPECT_TRUE(ImportStateIsEmpty()) << c.what;
        // SetUp runs once for the whole table, so the switch is turned off here for the next
        // case's dialog.
        standin::SetDialogCreationFails(false);
    }
}

TEST_F(ImportStateLife, FailedArgumentChecksReleaseNothing) {
    ReferenceHostModel host;
    ASSERT_EQ(1, Read(host, Write("unit.mdx", SmallModel())));
    EXPECT_EQ(0, PluginCommandProc(kCommandImport, host.model(), 0));
    EXPECT_EQ(0, PluginCommandProc(kCommandImport, nullptr, ModuleHandleOf(PluginProc)));
    EXPECT_EQ(0, PluginCommandProc(kCommandRead, nullptr, 0));
    EXPECT_EQ(0, ReadModelFile(nullptr));
    EXPECT_EQ(0, ImportModel(host.model(), 0));
    // The model read at the start must survive all five refused calls, and the import after them
    // shows that it is still usable.
    EXPECT_EQ(1, TheImportState().parsed.geosetCount);
    EXPECT_EQ(1, Import(host));
}

// With no model read, the import still answers 1 but makes no host call, even though the host
// already holds a vertex.
TEST_F(ImportStateLife, ImportWithoutAReadShowsZerosAndBuildsNothing) {
    ReferenceHostModel host;
    host.AddExistingVertex(1, 2, 3);
    EXPECT_EQ(1, Import(host));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_TRUE(ImportStateIsEmpty());
}

} // namespace
