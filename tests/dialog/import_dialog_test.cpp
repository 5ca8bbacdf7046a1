// The import dialog through the stand-in: what it shows, how it ends, where it goes.
#include <cstring>

#include <gtest/gtest.h>

#include "dialog/import_dialog.h"
#include "mdx/model_memory.h"
#include "mdx/parsed_model.h"
#include "tests/dialog/dialog_test_support.h"

using namespace tarnvel;

namespace {

using dialog_test::ListView;
using dialog_test::ReadLabels;
using dialog_test::ReadList;
using dialog_test::RunDialog;

// Builds one record per name and copies the name into the char array that field points at, so the
// same helper serves textures, bones, helpers and sequences. N is deduced from that member.
// strncpy writes at most N - 1 bytes and pads a shorter name with NULs. The count goes out through
// the pointer, so a model's array and its count are set in one statement. The caller owns the
// array; here it goes into the model, which TearDown releases.
template <typename Record, size_t N>
Record* Named(std::initializer_list<const char*> names, char (Record::*field)[N], int32_t* count) {
    *count = int32_t(names.size());
    Record* records = AllocateArray<Record>(*count);
    int i = 0;
    for (const char* name : names)
        std::strncpy(records[i++].*field, name, N - 1);
    return records;
}

// A model as the reader leaves it; the names are out of alphabetical order so that a sorting
// list would show.
void FillFullModel(ParsedModel& model) {
    // The seven numbers that the labels show come from here: version 800, then 2 geosets, 1
    // material, 2 textures, 3 bones, 1 helper and 2 sequences. The tests below spell these values
    // out, so a change here must be carried into their expectations.
    model.version = 800;
    model.geosetCount = 2;
    // Geosets and materials are only counted by the dialog tests, so their records get no content.
    model.geosets = AllocateArray<GeosetRecord>(2);
    model.materialCount = 1;
    model.materials = AllocateArray<MaterialRecord>(1);
    model.textures = Named({"Zebra.blp", "blank"}, &TextureRecord::imageName, &model.textureCount);
    model.bones = Named({"Root", "Arm_L", "Arm_R"}, &BoneRecord::name, &model.boneCount);
    model.helpers = Named({"Ref_Origin"}, &HelperRecord::name, &model.helperCount);
    model.sequences = Named({"Walk", "Stand"}, &SequenceRecord::name, &model.sequenceCount);
}

class ImportDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override {
        standin::Reset();
        // Frees the arrays that FillFullModel allocated. A test that never filled the model
        // releases the empty one it started with.
        ReleaseParsedModel(model);
    }

    // The import dialog of the plug-in's module, handed the test's model as the import command
    // hands it the parsed model.
    INT_PTR Show(dialog_test::Driver driver, HINSTANCE module = dialog_test::PluginModule()) {
        // The model travels as the dialog's creation parameter, by address and not as a copy, so
        // it has to stay alive until the dialog has ended. As a member of the fixture it does.
        return RunDialog(std::move(driver), ImportDialogProc, module, nullptr,
                         reinterpret_cast<LPARAM>(&model));
    }

    ParsedModel model{};
};

TEST_F(ImportDialogTest, ShowsTheModelsCountsAndNamesInFileOrder) {
    FillFullModel(model);
    std::vector<std::string> labels;
    ListView textures, bones, helpers, sequences;
    std::string caption;
    // Everything is read inside the driver, while the dialog is open. Its controls are destroyed
    // with it, so the checks after Show can only work on copies.
    Show([&](HWND dialog) {
        caption = dialog_test::TextOf(dialog);
        labels = ReadLabels(dialog);
        textures = ReadList(dialog, IDC_TEXTURE_LIST);
        bones = ReadList(dialog, IDC_BONE_LIST);
        helpers = ReadList(dialog, IDC_HELPER_LIST);
        sequences = ReadList(dialog, IDC_SEQUENCE_LIST);
    });
    EXPECT_EQ("Import WarCraft 3 Model", caption);
    // Label order is version, geosets, materials, textures, bones, helpers, sequences.
    EXPECT_EQ((std::vector<std::string>{"800", "2", "1", "2", "3", "1", "2"}), labels);
    EXPECT_EQ((std::vector<std::string>{"Zebra.blp", "blank"}), textures.items);
    EXPECT_EQ((std::vector<std::string>{"Root", "Arm_L", "Arm_R"}), bones.items);
    EXPECT_EQ((std::vector<std::string>{"Ref_Origin"}), helpers.items);
    EXPECT_EQ((std::vector<std::string>{"Walk", "Stand"}), sequences.items);
    for (const ListView* list : {&textures, &bones, &helpers, &sequences}) {
        // A filled list opens with its first entry selected.
        EXPECT_EQ(0, list->selection);
    }
}

// The labels are written as signed decimals; the version is a 32-bit word from the file.
TEST_F(ImportDialogTest, WritesNumbersAsSignedDecimals) {
    // All 32 bits set is 4294967295 unsigned and -1 signed, so the two ways of printing cannot be
    // confused.
    model.version = 0xFFFFFFFFu;
    std::vector<std::string> labels;
    Show([&](HWND dialog) { labels = ReadLabels(dialog); });
    EXPECT_EQ("-1", labels[0]);
}

// An import command without a read hands over an empty model, and a dialog handed none shows
// the same: every count 0 and empty lists without a selection. Filling again replaces what an
// earlier fill put in the lists.
TEST_F(ImportDialogTest, EmptyModelShowsZerosAndEmptyLists) {
    // The dialog opens on the full model first, so the later fill with the empty one has real
    // entries to remove.
    FillFullModel(model);
    const ParsedModel empty{};
    std::vector<std::string> refilledLabels, unhandedLabels;
    std::vector<ListView> refilledLists, unhandedLists;
    int filled = 0;
    Show([&](HWND dialog) {
        filled = FillImportDialog(dialog, empty);
        refilledLabels = ReadLabels(dialog);
        for (int id : kDialogListIds)
            refilledLists.push_back(ReadList(dialog, id));
    });
    // No creation parameter is passed here, which is how the procedure comes to have no model.
    RunDialog([&](HWND dialog) {
        unhandedLabels = ReadLabels(dialog);
        for (int id : kDialogListIds)
            unhandedLists.push_back(ReadList(dialog, id));
    });
    EXPECT_EQ(1, filled);
    for (const auto* labels : {&refilledLabels, &unhandedLabels})
        EXPECT_EQ(std::vector<std::string>(7, "0"), *labels);
    for (const auto* lists : {&refilledLists, &unhandedLists}) {
        // The size is asserted so that the loop below cannot pass by having nothing to look at.
        ASSERT_EQ(4u, lists->size());
        for (const ListView& list : *lists) {
            EXPECT_TRUE(list.items.empty());
            EXPECT_EQ(CB_ERR, list.selection);
        }
    }
}

// One way of ending the dialog: press acts on the open dialog, and result is what the dialog call
// must then return.
struct EndingCase {
    const char* what;
    dialog_test::Driver press;
    INT_PTR result;
};

TEST_F(ImportDialogTest, EndsWithOneForImportAndZeroForEveryWayOfCancelling) {
    // Sends the dialog the WM_COMMAND a control would send: the id in the low word, the
    // notification code in the high word and the control's handle in the second parameter. This
    // reaches the procedure without involving the button itself, whereas click goes through the
    // button.
    auto command = [](int id, WORD code = BN_CLICKED) {
        return [=](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        };
    };
    auto click = [](int id) {
        return [=](HWND dialog) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
    };
    // In the "left open" case the driver returns without ending anything, and the dialog is then
    // closed as if from its title bar, so it counts as cancelled.
    const EndingCase cases[] = {
        {"Import button", click(IDOK), 1},
        {"IDOK command", command(IDOK), 1},
        {"Enter", [](HWND d) { standin::PressKey(d, VK_RETURN); }, 1},
        {"Cancel button", click(IDCANCEL), 0},
        {"Escape", [](HWND d) { standin::PressKey(d, VK_ESCAPE); }, 0},
        {"close box", [](HWND d) { standin::CloseFromTitleBar(d); }, 0},
        {"left open", [](HWND) {}, 0},
        {"another sequence picked, then Import",
         [&](HWND d) {
             // CB_SETCURSEL changes the selection without notifying the parent, so the
             // notification a user's pick would cause is sent by hand afterwards.
             SendMessageA(GetDlgItem(d, IDC_SEQUENCE_LIST), CB_SETCURSEL, 1, 0);
             command(IDC_SEQUENCE_LIST, 1 /* selection changed */)(d);
             click(IDOK)(d);
         },
         1},
        {"unknown command, then Cancel",
         [&](HWND d) {
             command(IDC_TEXTURE_LIST, 1)(d);
             command(4242)(d);
             click(IDCANCEL)(d);
         },
         0},
    };
    FillFullModel(model);
    for (const EndingCase& c : cases) {
        // Keeps the handle beyond the dialog's life so that IsWindow can be asked about it after
        // Show has returned.
        HWND seen = nullptr;
        const INT_PTR result = Show([&](HWND dialog) {
            seen = dialog;
            c.press(dialog);
        });
        EXPECT_EQ(c.result, result) << c.what;
        EXPECT_FALSE(IsWindow(seen)) << c.what << ": the dialog is destroyed when it ends";
    }
}

// Import and Cancel are handled; everything else is left to the dialog manager.
TEST_F(ImportDialogTest, ProcedureAnswersWhetherItHandledTheMessage) {
    // These messages must be answered without needing a real window, so a null handle will do.
    const HWND none = nullptr;
    EXPECT_EQ(FALSE, ImportDialogProc(none, WM_COMMAND, MAKEWPARAM(IDC_SEQUENCE_LIST, 1), 0));
    // WM_CLOSE is declined because the dialog manager's default handling turns it into an IDCANCEL
    // command, which the procedure does handle.
    EXPECT_EQ(FALSE, ImportDialogProc(none, WM_CLOSE, 0, 0));
    // Both start at the opposite of what is expected, so the test fails if the driver never runs.
    INT_PTR handledImport = 0;
    INT_PTR handledOther = 1;
    RunDialog([&](HWND dialog) {
        // The list notification goes first because the IDOK command ends the dialog.
        handledOther = ImportDialogProc(dialog, WM_COMMAND, MAKEWPARAM(IDC_BONE_LIST, 1), 0);
        handledImport = ImportDialogProc(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(FALSE, handledOther);
    EXPECT_EQ(TRUE, handledImport);
}

// Without a driver the dialog is printed in its own words and order, and Import is pressed.
TEST_F(ImportDialogTest, WithoutDriverPrintsTheDialogAndImports) {
    FillFullModel(model);
    ::testing::internal::CaptureStderr();
    // Calls DialogBoxParamA directly because RunDialog would install a driver.
    const INT_PTR result =
        DialogBoxParamA(dialog_test::PluginModule(), MAKEINTRESOURCEA(100), nullptr,
                        ImportDialogProc, reinterpret_cast<LPARAM>(&model));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, result);
    EXPECT_EQ("Import WarCraft 3 Model\n"
              "Info\n"
              "version: 800\n"
              "geosets: 2\n"
              "materials: 1\n"
              "Textures: 2\n"
              "  Zebra.blp\n"
              "  blank\n"
              "Bones: 3\n"
              "  Root\n"
              "  Arm_L\n"
              "  Arm_R\n"
              "Helpers: 1\n"
              "  Ref_Origin\n"
              "Sequences: 2\n"
              "  Walk\n"
              "  Stand\n"
              "[Import] [Cancel]\n"
              "pressed: Import\n",
              printed);
}

// A dialog procedure is a plain function with no context pointer of its own, so the count has to
// be global. It is set back to 0 before each case.
int gProcedureCalls = 0;
INT_PTR CALLBACK CountingProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    ++gProcedureCalls;
    return ImportDialogProc(dialog, message, wparam, lparam);
}

TEST_F(ImportDialogTest, DialogThatCannotOpenAnswersMinusOneWithoutCallingTheProcedure) {
    // Only the address matters: it is a non-null module handle for which no templates were
    // registered.
    int other = 0;
    struct Case {
        const char* what;
        bool creationFails;
        HINSTANCE module;
        int templateId;
    };
    const Case cases[] = {
        {"creation fails", true, dialog_test::PluginModule(), 100},
        {"no such template", false, dialog_test::PluginModule(), 101},
        {"module without templates", false, reinterpret_cast<HINSTANCE>(&other), 100},
        {"null module", false, nullptr, 100},
    };
    for (const Case& c : cases) {
        standin::SetDialogCreationFails(c.creationFails);
        gProcedureCalls = 0;
        bool driven = false;
        // A lambda without captures converts to the plain function pointer wanted here, and driven
        // reaches it through the context pointer. That pointer refers to a variable of this
        // iteration, hence the Reset before the iteration ends.
        standin::SetDialogDriver([](HWND, void* d) { *static_cast<bool*>(d) = true; }, &driven);
        EXPECT_EQ(
            -1, DialogBoxParamA(c.module, MAKEINTRESOURCEA(c.templateId), nullptr, CountingProc, 0))
            << c.what;
        EXPECT_EQ(0, gProcedureCalls) << c.what;
        EXPECT_FALSE(driven) << c.what;
        standin::Reset();
    }
}

// A template whose helpers list is missing: the labels and the lists before it are filled, the
// rest are left alone, and the dialog still opens and imports.
TEST_F(ImportDialogTest, MissingListStopsTheFillButNotTheDialog) {
    // Owns the shortened control array. The template below only points into it, so the vector must
    // neither grow nor go away before the template is unregistered.
    std::vector<standin::DialogControl> controls;
    for (int i = 0; i < tarnvel::ImportDialogTemplate().controlCount; ++i) {
        if (tarnvel::ImportDialogTemplate().controls[i].id != IDC_HELPER_LIST) {
            controls.push_back(tarnvel::ImportDialogTemplate().controls[i]);
        }
    }
    standin::DialogTemplate withoutHelpers = tarnvel::ImportDialogTemplate();
    withoutHelpers.controls = controls.data();
    withoutHelpers.controlCount = int(controls.size());
    // The address of a static serves as a module handle of its own, which leaves the plug-in
    // module's registered template alone.
    static int moduleTag;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
    standin::RegisterDialogTemplates(module, &withoutHelpers, 1);

    FillFullModel(model);
    int filled = -1;
    std::vector<std::string> labels;
    ListView bones, textures, sequences;
    const INT_PTR result = Show(
        [&](HWND dialog) {
            // Opening the dialog has already filled it once. The second call is there to get the
            // return value, which is 0 when the fill stops early.
            filled = FillImportDialog(dialog, model);
            labels = ReadLabels(dialog);
            bones = ReadList(dialog, IDC_BONE_LIST);
            textures = ReadList(dialog, IDC_TEXTURE_LIST);
            sequences = ReadList(dialog, IDC_SEQUENCE_LIST);
            SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
        module);
    standin::UnregisterDialogTemplates(module);

    EXPECT_EQ(1, result);
    EXPECT_EQ(0, filled);
    EXPECT_EQ((std::vector<std::string>{"800", "2", "1", "2", "3", "1", "2"}), labels);
    // Bones are filled before helpers, textures and sequences after, which is why only the bone
    // list has entries. All seven labels are present because they are written before any list.
    EXPECT_EQ(3u, bones.items.size());
    EXPECT_TRUE(textures.items.empty());
    EXPECT_TRUE(sequences.items.empty());
    EXPECT_EQ(0, FillImportDialog(nullptr, model));
}

// The dialog centres itself on the screen when it opens.
TEST_F(ImportDialogTest, OpensCentredOnTheScreen) {
    // Set before the dialog opens, since the position is worked out while opening.
    standin::SetScreenSize(1280, 1024);
    RECT rect{};
    RunDialog([&](HWND dialog) { GetWindowRect(dialog, &rect); });
    const LONG w = rect.right - rect.left;
    const LONG h = rect.bottom - rect.top;
    // A dialog 287 by 344 pixels, for example, lands at (1280 - 287) / 2 = 496 and (1024 - 344) /
    // 2 = 340.
    EXPECT_EQ((1280 - w) / 2, rect.left);
    EXPECT_EQ((1024 - h) / 2, rect.top);
}

// A window of width by height is centred over the rectangle and then kept on the screen; x and y
// are the expected top left corner.
struct PlacementCase {
    const char* what;
    int screenWidth, screenHeight;
    RECT over; // screen rectangle of the window centred over
    int width, height;
    LONG x, y;
};

TEST(CenterWindowOverTest, PlacesTheWindowByTheTable) {
    // Each axis starts at the near edge plus half the size difference: 100 + (400 - 200) / 2 =
    // 200. A negative start becomes 0; otherwise a window past the far edge is moved back to end
    // there: 900 + (200 - 300) / 2 = 850 would reach 1150, so it becomes 1024 - 300 = 724. Only
    // one correction applies. The 1000 wide window stays at 0 when its start was -100, but goes to
    // 800 - 1000 = -200 when its start was 100.
    const PlacementCase cases[] = {
        {"centred on the screen", 1024, 768, {0, 0, 1024, 768}, 287, 344, 368, 212},
        {"centred over a window", 1024, 768, {100, 50, 500, 350}, 200, 100, 200, 150},
        {"odd difference truncates", 1024, 768, {0, 0, 301, 303}, 200, 200, 50, 51},
        {"negative half truncates toward zero",
         1024,
         768,
         {500, 400, 600, 500},
         201,
         201,
         450,
         350},
        {"off the left and top edges", 1024, 768, {-300, -200, -100, -100}, 100, 50, 0, 0},
        {"off the right and bottom edges", 1024, 768, {900, 700, 1100, 800}, 300, 200, 724, 568},
        {"exactly fits", 300, 200, {0, 0, 300, 200}, 300, 200, 0, 0},
        {"wider than the screen, centred on it", 800, 600, {0, 0, 800, 600}, 1000, 100, 0, 250},
        {"wider than the screen, over a window to the right",
         800,
         600,
         {300, 0, 900, 600},
         1000,
         100,
         -200,
         250},
        {"taller than the screen, over a window below",
         800,
         600,
         {0, 300, 800, 700},
         100,
         700,
         350,
         -100},
    };
    for (const PlacementCase& c : cases) {
        standin::Reset();
        standin::SetScreenSize(c.screenWidth, c.screenHeight);
        const HWND over =
            standin::CreateTopLevelWindow("Owner", "", c.over.left, c.over.top,
                                          c.over.right - c.over.left, c.over.bottom - c.over.top);
        // No case expects 7 or 9, so a window that was never moved is noticed.
        const HWND window = standin::CreateTopLevelWindow("Moved", "", 7, 9, c.width, c.height);
        EXPECT_EQ(TRUE, CenterWindowOver(window, over)) << c.what;
        RECT placed{};
        GetWindowRect(window, &placed);
        EXPECT_EQ(c.x, placed.left) << c.what;
        EXPECT_EQ(c.y, placed.top) << c.what;
        // Centring must leave the size and the stacking order alone.
        EXPECT_EQ(c.width, placed.right - placed.left) << c.what;
        EXPECT_EQ(c.height, placed.bottom - placed.top) << c.what;
        EXPECT_FALSE(standin::ZOrderChanged(window)) << c.what;
        EXPECT_EQ(0, standin::OpenDeviceContexts()) << c.what << ": the context is released";
    }
    standin::Reset();
}

TEST(CenterWindowOverTest, NullWindowMovesNothing) {
    standin::Reset();
    const HWND window = standin::CreateTopLevelWindow("Moved", "", 7, 9, 10, 10);
    // Either handle being null gives 0, and the window keeps its starting position.
    EXPECT_EQ(0, CenterWindowOver(window, nullptr));
    EXPECT_EQ(0, CenterWindowOver(nullptr, GetDesktopWindow()));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(7, rect.left);
    EXPECT_EQ(9, rect.top);
    standin::Reset();
}

} // namespace
