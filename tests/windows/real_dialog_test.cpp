// The shipped DLL's import dialog on Windows' own user32, driven from inside its modal loop the
// way a person would use it.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "reference_host/dialog_driver_win32.h"
#include "reference_host/dialog_hook.h"
#include "reference_host/dialog_reader.h"
#include "reference_host/outcome_json.h"
#include "reference_host/reference_host.h"
#include "tests/windows/windows_support.h"
#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace {

const char kCaption[] = "Import WarCraft 3 Model";

// What the visitor does once the dialog is up: optional picks in the lists, then one way out.
struct DialogPlan {
    std::vector<std::pair<int, int>> picks; // list id, item
    DialogExit exit = DialogExit::Import;
};

// The hook's context: VisitDialog reads plan and fills in the rest. plan is borrowed, and Import
// sets it before the hook is installed. visits stays 0 when no dialog appears, which is how a test
// tells that case from a cancelled dialog.
struct DialogVisit {
    const DialogPlan* plan;
    int visits = 0;
    bool foundByCaption = false;
    bool picked = true;
    DialogContents contents;              // before the picks
    std::array<int, 4> selectionsAfter{}; // after them
};

std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1] = {};
    DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // On success the length excludes the terminator and is below MAX_PATH; for a buffer too small
    // it is the size needed, above MAX_PATH. That case and 0, a failure, give an empty string.
    return length > 0 && length <= MAX_PATH ? std::string(buffer, length) : std::string();
}

// Runs while the import command is still inside the dialog's modal loop. Both readings need the
// live controls, so they come before ExitDialog, which has to be the last step; without it the
// command would not return.
void VisitDialog(HWND dialog, void* context) {
    DialogVisit& visit = *static_cast<DialogVisit*>(context);
    ++visit.visits;
    visit.foundByCaption = FindOwnDialog(kCaption) == dialog;
    visit.contents = ReadDialog(dialog);
    // SelectListItem stands left of &&, so later picks are still tried after one has failed, and
    // picked stays false from then on.
    for (const auto& pick : visit.plan->picks)
        visit.picked = SelectListItem(dialog, pick.first, pick.second) && visit.picked;
    visit.selectionsAfter = ReadDialog(dialog).selections;
    ExitDialog(dialog, visit.plan->exit);
}

// The tests' expected labels, list items and host counts are taken from this model: one geoset,
// one material, two textures, two bones, one helper and two sequences. A change here has to be
// carried over to them.
MdxWriter SmallModel() {
    MdxWriter writer;
    writer.Version(800);
    writer.Sequence("Stand", 0, 1000).Sequence("Walk", 1000, 2000);
    writer.Texture("Textures\\Skin.blp").Texture("");
    writer.Bone("Root", 0);
    writer.Bone("Arm", 1, 0);
    writer.Helper("Mount", 2);
    // Three pivots, for the two bones and the helper.
    writer.Pivot({0, 0, 0}).Pivot({1, 2, 3}).Pivot({0, 0, 5});
    writer.Material().Layer(0);
    // The group sizes {1, 2} divide the three matrix indices: group 0 gets {0}, group 1 gets {0,
    // 1}. The first two vertices use group 0, the third group 1.
    writer.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .Triangles({0, 1, 2})
        .VertexGroups({0, 0, 1})
        .MatrixGroups({1, 2})
        .MatrixIndices({0, 0, 1})
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    return writer;
}

class RealDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(plugin.loaded()) << plugin.error();
        ASSERT_FALSE(folder.path().empty());
        model = folder.Write("small.mdx", SmallModel().Bytes());
        // Taken before an import makes the model's folder current, so that TearDown can go back.
        startDirectory = CurrentDirectory();
    }
    void TearDown() override {
        RemoveDialogHook();
        // The current directory belongs to the process and would carry over into the next test.
        // Windows also refuses to delete a directory that is current, and TearDown runs before
        // folder is destroyed.
        SetCurrentDirectoryA(startDirectory.c_str());
    }

    // Registers, reads model and runs the import command with the plan carried out on the
    // dialog; answers the import command's result.
    int32_t Import(ReferenceHostModel& host, const DialogPlan& plan, DialogVisit& visit,
                   uintptr_t moduleHandle) {
        // The order matters: registering yields the command procedure, reading has to succeed
        // before importing, and the hook is in place just for the import command, which blocks
        // until VisitDialog closes the dialog. The result is 1 for an import and 2 for a cancel.
        ReferenceRegistration registration;
        EXPECT_EQ(1, plugin.get().proc(kMessageRegister, registration.record(), 0));
        PluginCommandProcFn command = registration.view().commandProc;
        EXPECT_TRUE(host.SetPath(model.c_str()));
        EXPECT_EQ(1, command(kCommandRead, host.model(), 0));
        visit.plan = &plan;
        InstallDialogHook(VisitDialog, &visit);
        int32_t result = command(kCommandImport, host.model(), moduleHandle);
        RemoveDialogHook();
        return result;
    }
    // The usual case: the DLL's own module, which holds the dialog template.
    int32_t Import(ReferenceHostModel& host, const DialogPlan& plan, DialogVisit& visit) {
        return Import(host, plan, visit, plugin.get().moduleHandle);
    }

    ShippedPlugin plugin;
    ScratchFolder folder;
    std::string model;
    std::string startDirectory;
};

TEST_F(RealDialog, ShowsTheModelAndImportsIt) {
    ReferenceHostModel host;
    DialogPlan plan;
    DialogVisit visit{};
    EXPECT_EQ(1, Import(host, plan, visit));
    ASSERT_EQ(1, visit.visits);
    EXPECT_TRUE(visit.foundByCaption);
    EXPECT_EQ(kCaption, visit.contents.caption);
    // version, geosets, materials, textures, bones, helpers, sequences
    EXPECT_EQ((std::array<std::string, 7>{"800", "1", "1", "2", "2", "1", "2"}),
              visit.contents.labels);
    using Items = std::vector<std::string>;
    // A texture is listed by its file name without the folder, and the one with an empty path as
    // "blank".
    EXPECT_EQ((Items{"Skin.blp", "blank"}), visit.contents.lists[0]);
    EXPECT_EQ((Items{"Root", "Arm"}), visit.contents.lists[1]);
    EXPECT_EQ((Items{"Mount"}), visit.contents.lists[2]);
    EXPECT_EQ((Items{"Stand", "Walk"}), visit.contents.lists[3]);
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), visit.contents.selections);

    EXPECT_EQ(1u, host.materials().size());
    EXPECT_EQ(3u, host.vertices().size());
    // Two bones and one helper make three joints.
    EXPECT_EQ(3u, host.joints().size());
    // The model's folder is current from the material transfer on, and stays so afterwards.
    EXPECT_EQ(CurrentDirectory(), folder.path());
}

TEST_F(RealDialog, EveryWayOutButImportCancels) {
    for (DialogExit exit : {DialogExit::Cancel, DialogExit::Escape, DialogExit::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(exit));
        // A fresh host for each way out, so the empty call list below speaks for this exit alone.
        ReferenceHostModel host;
        DialogPlan plan;
        plan.exit = exit;
        DialogVisit visit{};
        EXPECT_EQ(2, Import(host, plan, visit));
        EXPECT_EQ(1, visit.visits);
        EXPECT_TRUE(host.calls().empty());
        // The dialog is gone, not merely hidden.
        EXPECT_EQ(nullptr, FindOwnDialog(kCaption));
    }
}

TEST_F(RealDialog, PicksInTheListsDoNotChangeTheImport) {
    ReferenceHostModel plain;
    DialogPlan leave;
    DialogVisit leaveVisit{};
    ASSERT_EQ(1, Import(plain, leave, leaveVisit));

    ReferenceHostModel picked;
    DialogPlan pick;
    // Items count from 0, so these pick "blank", "Arm" and "Walk". The helper list is left alone
    // and stays at 0.
    pick.picks = {{IDC_TEXTURE_LIST, 1}, {IDC_BONE_LIST, 1}, {IDC_SEQUENCE_LIST, 1}};
    DialogVisit pickVisit{};
    ASSERT_EQ(1, Import(picked, pick, pickVisit));
    EXPECT_TRUE(pickVisit.picked);
    // textures, bones, helpers, sequences
    EXPECT_EQ((std::array<int, 4>{1, 1, 0, 1}), pickVisit.selectionsAfter);

    // The same empty outcome and the same path go into both texts, so a difference can come only
    // from the two hosts.
    RunOutcome none;
    EXPECT_EQ(OutcomeJson(model, none, plain), OutcomeJson(model, none, picked));
}

TEST_F(RealDialog, ModuleWithoutTheTemplateCancelsWithoutADialog) {
    ReferenceHostModel host;
    DialogPlan plan;
    DialogVisit visit{};
    // The test program itself holds no dialog 100.
    uintptr_t self = reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
    // The result is the same 2 as for a cancelled dialog; the visit count of 0 shows that none was
    // opened.
    EXPECT_EQ(2, Import(host, plan, visit, self));
    EXPECT_EQ(0, visit.visits);
    EXPECT_TRUE(host.calls().empty());
}

} // namespace
