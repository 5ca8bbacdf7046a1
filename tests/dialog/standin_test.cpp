// The stand-in behaves like user32 where the plug-in and the host rely on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/dialog/dialog_test_support.h"

namespace {

using dialog_test::RunDialog;
using dialog_test::TextOf;

INT_PTR CALLBACK IgnoringProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

INT_PTR CALLBACK EndsAtOnceProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 42);
    return TRUE;
}

// Ends with its creation parameter, which WM_INITDIALOG brings in its second parameter.
INT_PTR CALLBACK EndsWithParameterProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_INITDIALOG) EndDialog(dialog, lparam);
    return TRUE;
}

INT_PTR CALLBACK EndsOnCancelProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) EndDialog(dialog, 7);
    return message == WM_COMMAND;
}

class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override { standin::Reset(); }
    void TearDown() override { standin::Reset(); }
};

// Template units become pixels at 6/4 across and 13/8 down; the dialog's frame and caption lie
// outside its client area, and controls are placed in the client area.
TEST_F(StandInTest, DialogGeometryFollowsTheBaseUnits) {
    const HWND owner = standin::CreateTopLevelWindow("Owner", "host", 40, 30, 800, 600);
    RECT dialogRect{}, importRect{}, listRect{};
    HWND dialogSeen = nullptr, parentOfImport = nullptr, parentOfDialog = nullptr;
    HWND unnamed = nullptr;
    char className[32] = {};
    RunDialog(
        [&](HWND dialog) {
            dialogSeen = dialog;
            GetWindowRect(dialog, &dialogRect);
            GetWindowRect(GetDlgItem(dialog, IDOK), &importRect);
            GetWindowRect(GetDlgItem(dialog, IDC_TEXTURE_LIST), &listRect);
            parentOfImport = GetParent(GetDlgItem(dialog, IDOK));
            parentOfDialog = GetParent(dialog);
            unnamed = GetDlgItem(dialog, 0xFFFF); // a classic template keeps -1 in 16 bits
            GetClassNameA(dialog, className, sizeof className);
            EXPECT_EQ("Info", TextOf(unnamed));
            EXPECT_EQ(0xFFFF, GetDlgCtrlID(unnamed));
        },
        EndsOnCancelProc, dialog_test::PluginModule(), owner);
    // 187 x 196 units: 281 x 319 pixels of client area in a 3-pixel frame under a 19-pixel
    // caption, at the template's 0,0 in the owner's client area.
    EXPECT_EQ(40, dialogRect.left);
    EXPECT_EQ(30, dialogRect.top);
    EXPECT_EQ(281 + 3 + 3, dialogRect.right - dialogRect.left);
    EXPECT_EQ(319 + 22 + 3, dialogRect.bottom - dialogRect.top);
    // Import at 130,15 size 50 x 14 units: 195,24 size 75 x 23 pixels in the client area.
    EXPECT_EQ(40 + 3 + 195, importRect.left);
    EXPECT_EQ(30 + 22 + 24, importRect.top);
    EXPECT_EQ(75, importRect.right - importRect.left);
    EXPECT_EQ(23, importRect.bottom - importRect.top);
    // A combo box's height includes its drop-down list: 130 units, 211 pixels.
    EXPECT_EQ(211, listRect.bottom - listRect.top);
    EXPECT_EQ(dialogSeen, parentOfImport);
    EXPECT_EQ(owner, parentOfDialog);
    EXPECT_STREQ("#32770", className);
    EXPECT_FALSE(IsWindow(unnamed)); // destroyed with its dialog
}

TEST_F(StandInTest, DialogEndsHoweverItsProcedureBehaves) {
    bool driven = false;
    // Ended while opening: the loop never runs, so neither does the driver.
    EXPECT_EQ(42, RunDialog([&](HWND) { driven = true; }, EndsAtOnceProc));
    EXPECT_FALSE(driven);
    // The creation parameter reaches the procedure unchanged, as the import dialog's model does.
    EXPECT_EQ(0x1234567, RunDialog([](HWND) {}, EndsWithParameterProc, dialog_test::PluginModule(),
                                   nullptr, 0x1234567));
    // Left open by the driver: closed from the title bar, which reaches the procedure as IDCANCEL.
    EXPECT_EQ(7, RunDialog([](HWND) {}, EndsOnCancelProc));
    // A procedure that never ends its dialog cannot be closed; the stand-in gives up with -1.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(-1, RunDialog([](HWND) {}, IgnoringProc));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("did not end"), std::string::npos);
    // An owner that is no window: nothing is created, and the answer is 0 as on Windows.
    EXPECT_EQ(0, RunDialog([](HWND) {}, EndsOnCancelProc, dialog_test::PluginModule(),
                           reinterpret_cast<HWND>(0x4)));
    // A dialog destroyed instead of ended answers -1.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(-1, RunDialog([](HWND dialog) { DestroyWindow(dialog); }, IgnoringProc));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("destroyed"), std::string::npos);
}

// A combo box as the dialog's lists use it: appended in order unless it sorts, indexes out of
// range answer CB_ERR and leave no selection.
TEST_F(StandInTest, ComboBoxMessages) {
    static const standin::DialogControl controls[] = {
        {10, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 50, 50},
        {11, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 50, 50},
    };
    static const standin::DialogTemplate lists = {100, WS_POPUP, "lists",  8, "MS Sans Serif", 0, 0,
                                                  60,  60,       controls, 2};
    static int moduleTag;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(&moduleTag);
    standin::RegisterDialogTemplates(module, &lists, 1);
    RunDialog(
        [](HWND dialog) {
            const HWND plain = GetDlgItem(dialog, 10);
            const HWND sorted = GetDlgItem(dialog, 11);
            auto add = [](HWND list, const char* text) {
                return SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            };
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(0, add(plain, "walk"));
            EXPECT_EQ(1, add(plain, "Attack"));
            EXPECT_EQ(0, add(sorted, "walk"));
            EXPECT_EQ(0, add(sorted, "Attack"));
            EXPECT_EQ(1, add(sorted, "stand"));
            EXPECT_EQ((std::vector<std::string>{"Attack", "stand", "walk"}),
                      dialog_test::ReadList(dialog, 11).items);

            EXPECT_EQ(1, SendMessageA(plain, CB_SETCURSEL, 1, 0));
            EXPECT_EQ("Attack", TextOf(plain)); // a drop-down list shows its selection
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_SETCURSEL, 2, 0));
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_GETCURSEL, 0, 0));
            EXPECT_EQ("", TextOf(plain));
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_SETCURSEL, WPARAM(-1), 0));

            char item[16] = "untouched";
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_GETLBTEXTLEN, 2, 0));
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_GETLBTEXT, WPARAM(-1), LPARAM(item)));
            EXPECT_STREQ("untouched", item);
            EXPECT_EQ(4, SendMessageA(plain, CB_GETLBTEXT, 0, LPARAM(item)));
            EXPECT_STREQ("walk", item);

            SendMessageA(plain, CB_SETCURSEL, 0, 0);
            EXPECT_EQ(CB_OKAY, SendMessageA(plain, CB_RESETCONTENT, 0, 0));
            EXPECT_EQ(0, SendMessageA(plain, CB_GETCOUNT, 0, 0));
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_GETCURSEL, 0, 0));
            EXPECT_EQ(CB_ERR, SendMessageA(plain, CB_SETCURSEL, 0, 0));
            EndDialog(dialog, 1);
        },
        IgnoringProc, module);
    standin::UnregisterDialogTemplates(module);
}

TEST_F(StandInTest, TextCallsCopyAtMostTheBufferAndAlwaysTerminate) {
    const HWND window = standin::CreateTopLevelWindow("Owner", "abcdef", 0, 0, 1, 1);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(3, GetWindowTextA(window, buffer, sizeof buffer));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(6, GetWindowTextLengthA(window));
    EXPECT_EQ(2, GetClassNameA(window, buffer, 3));
    EXPECT_STREQ("Ow", buffer);
    EXPECT_EQ(0, GetWindowTextA(reinterpret_cast<HWND>(0x4), buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(TRUE, SetWindowTextA(window, "new"));
    EXPECT_EQ("new", TextOf(window));
    EXPECT_EQ(FALSE, SetDlgItemTextA(window, 5, "none"));
}

// Windows takes either separator; a Windows-shaped path with backslashes reaches the same
// directory as its slashed form.
TEST_F(StandInTest, CurrentDirectoryTakesEitherSeparator) {
    char original[4096] = {};
    ASSERT_NE(getcwd(original, sizeof original), nullptr);
    char base[] = "/tmp/tarnvel-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const std::string sub = std::string(base) + "/models";
    ASSERT_EQ(0, mkdir(sub.c_str(), 0700));

    const std::string windowsShaped = std::string(base) + "\\models\\";
    EXPECT_EQ(TRUE, SetCurrentDirectoryA(windowsShaped.c_str()));
    char now[4096] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof now, now);
    EXPECT_EQ(std::string(now), sub);
    EXPECT_EQ(sub.size(), length);
    // Too small a buffer: the size it needs, NUL included, and the buffer untouched.
    char small[4] = "abc";
    EXPECT_EQ(sub.size() + 1, GetCurrentDirectoryA(sizeof small, small));
    EXPECT_STREQ("abc", small);

    EXPECT_EQ(FALSE, SetCurrentDirectoryA((std::string(base) + "\\missing").c_str()));
    EXPECT_EQ(FALSE, SetCurrentDirectoryA(""));
    EXPECT_EQ(FALSE, SetCurrentDirectoryA(nullptr));
    EXPECT_EQ(std::string(getcwd(now, sizeof now)), sub); // failures leave it where it was

    ASSERT_EQ(0, chdir(original));
    rmdir(sub.c_str());
    rmdir(base);
}

TEST_F(StandInTest, ScreenDeviceContext) {
    standin::SetScreenSize(1920, 1080);
    const HDC dc = GetDC(nullptr);
    EXPECT_EQ(1920, GetDeviceCaps(dc, HORZRES));
    EXPECT_EQ(1080, GetDeviceCaps(dc, VERTRES));
    EXPECT_EQ(1, standin::OpenDeviceContexts());
    EXPECT_EQ(1, ReleaseDC(nullptr, dc));
    EXPECT_EQ(0, ReleaseDC(nullptr, dc));
    EXPECT_EQ(0, GetDeviceCaps(dc, HORZRES)); // released
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(1920, desktop.right);
    EXPECT_EQ(1080, desktop.bottom);
}

int gInThisProgram = 0;

TEST_F(StandInTest, ModuleOfAddressIsTheBaseOfTheModuleHoldingIt) {
    const HINSTANCE self = standin::ModuleOfAddress(&gInThisProgram);
    EXPECT_NE(self, nullptr);
    EXPECT_EQ(self, standin::ModuleOfAddress(reinterpret_cast<const void*>(&RunDialog)));
    const HINSTANCE libc = standin::ModuleOfAddress(stdout); // the stream object lives in libc
    EXPECT_NE(libc, nullptr);
    EXPECT_NE(libc, self);
    EXPECT_EQ(nullptr, standin::ModuleOfAddress(nullptr));
}

} // namespace
