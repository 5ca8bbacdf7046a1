// One whole run through the host in this process: registration, the read command, the dialog as
// the host reads it back from its controls, and the import command's answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/standin/standin_control.h"
#include "reference_host/import_run.h"
#include "reference_host/plugin_loader.h"
#include "shell/plugin_entry.h"
#include "tests/support/small_models.h"
#include "tools/mdx_writer/mdx_writer.h"

namespace fs = std::filesystem;

namespace {

class ImportRun : public ::testing::Test {
  protected:
    void SetUp() override {
        standin::Reset();
        // The test's name and a random number keep runs going on at the same time from writing or
        // removing each other's file.
        path_ = fs::temp_directory_path() /
                ("tarnvel-import-run-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(std::random_device{}()) + ".mdx");
    }
    void TearDown() override {
        // The cancel test ends with dialog creation set to fail, which must not carry over into a
        // later test.
        standin::Reset();
        fs::remove(path_);
    }

    RunOutcome Run(const MdxWriter& writer, ReferenceHostModel& host, bool cancel = false) {
        std::vector<uint8_t> bytes = writer.Bytes();
        // The stream is a temporary, destroyed at the end of this statement, so the bytes are
        // flushed and the file closed before the plug-in opens it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // EXPECT rather than ASSERT, since an ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(host.SetPath(path_.string().c_str()));
        RunOptions options;
        options.cancel = cancel;
        return RunImport(PluginProc, ModuleHandleOf(PluginProc), host, options);
    }

    fs::path path_;
};

// Holds no bone, helper, sequence or texture entry, so a test that needs list items adds them to
// its own writer.
MdxWriter Triangle() {
    MdxWriter writer;
    writer.Version(800);
    AddTexturedTriangle(writer);
    return writer;
}

TEST_F(ImportRun, DialogIsReadBackThroughItsControls) {
    MdxWriter writer = Triangle();
    writer.Sequence("Stand", 0, 1000).Sequence("Walk", 1000, 2000);
    // A path is listed by its file name alone, an empty one as "blank".
    writer.Texture("Textures\\Skin.blp").Texture("");
    writer.Bone("Root", 0);
    writer.Bone("Arm", 1, 0);
    // A lone byte above ASCII must come back from the list control unchanged.
    writer.Helper("Mount \xe9", 2);
    ReferenceHostModel host;
    RunOutcome outcome = Run(writer, host);
    EXPECT_TRUE(Registered(outcome)) << outcome.registerProblem;
    EXPECT_EQ(1, outcome.read);
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_EQ("Import WarCraft 3 Model", outcome.dialog.caption);
    // version, geosets, materials (raised to 1), textures, bones, helpers, sequences
    EXPECT_EQ((std::array<std::string, 7>{"800", "1", "1", "2", "2", "1", "2"}),
              outcome.dialog.labels);
    using Items = std::vector<std::string>;
    EXPECT_EQ((Items{"Skin.blp", "blank"}), outcome.dialog.lists[0]);
    EXPECT_EQ((Items{"Root", "Arm"}), outcome.dialog.lists[1]);
    EXPECT_EQ((Items{"Mount \xe9"}), outcome.dialog.lists[2]);
    EXPECT_EQ((Items{"Stand", "Walk"}), outcome.dialog.lists[3]);
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), outcome.dialog.selections);
    EXPECT_EQ(1, outcome.import);
    EXPECT_EQ(3u, host.vertices().size());
    // Two bones and one helper make three joints.
    EXPECT_EQ(3u, host.joints().size());
}

TEST_F(ImportRun, EmptyListsHaveNoSelection) {
    ReferenceHostModel host;
    RunOutcome outcome = Run(Triangle(), host);
    ASSERT_TRUE(outcome.dialogShown);
    EXPECT_EQ("0", outcome.dialog.labels[3]);
    for (size_t i = 0; i < outcome.dialog.lists.size(); ++i) {
        EXPECT_TRUE(outcome.dialog.lists[i].empty()) << kDialogListNames[i];
        // -1 means no selection; 0 would name a first item that an empty list lacks.
        EXPECT_EQ(-1, outcome.dialog.selections[i]) << kDialogListNames[i];
    }
}

TEST_F(ImportRun, CancelOrNoDialogAnswersTwoAndTouchesNothing) {
    // The first pass shows the dialog and cancels it, the second never gets one; both must answer
    // 2 after a successful read.
    for (bool creationFails : {false, true}) {
        standin::SetDialogCreationFails(creationFails);
        ReferenceHostModel host;
        RunOutcome outcome = Run(Triangle(), host, /*cancel=*/true);
        EXPECT_EQ(1, outcome.read);
        EXPECT_EQ(!creationFails, outcome.dialogShown);
        EXPECT_EQ(2, outcome.import);
        EXPECT_TRUE(host.calls().empty());
    }
}

TEST_F(ImportRun, FailedReadStopsBeforeTheImportCommand) {
    MdxWriter writer;
    writer.Version(800);
    ReferenceHostModel host;
    RunOutcome outcome = Run(writer, host);
    EXPECT_EQ(0, outcome.read);
    EXPECT_EQ("No geometry found.", outcome.message);
    EXPECT_FALSE(outcome.dialogShown);
    // kNotRun tells a command that was never sent from one that answered.
    EXPECT_EQ(kNotRun, outcome.import);
}

} // namespace
