// tarnvel.dll and tarnvel-check.exe as they ship, read back through Windows itself: their version
// information through the version API, and the DLL's dialog 100 both as its resource holds it and
// as the real dialog shows it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog/resource_ids.h"
#include "reference_host/dialog_driver_win32.h"
#include "reference_host/dialog_hook.h"
#include "reference_host/reference_host.h"
#include "tarnvel_build.h"
#include "tarnvel_version.h"
#include "tests/windows/windows_support.h"
#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace {

// ---- version information ----

std::vector<char> VersionBlock(const std::string& file) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoA(file.c_str(), 0, size, block.data())) block.clear();
    return block;
}

// The fixed part of the version information, read through the version API.
bool FixedVersion(const std::vector<char>& block, VS_FIXEDFILEINFO* out) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (block.empty() ||
        !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof *fixed)
        return false;
    *out = *fixed;
    return true;
}

// Both programs carry the release's numbers. The DLL's texts are those numbers whatever the
// commit; the checker's say which build of the release it is ("2.15+3.g1a2b3c4"), the numbers
// only for the release's own commit.
TEST(ShippedPrograms, VersionInformation) {
    const struct {
        std::string file;
        DWORD type;
        const char* versionText;
        const char* name;
        const char* originalName;
    } programs[] = {
        {ShippedPluginPath(), VFT_DLL, TARNVEL_VERSION_NUMBERS_TEXT, "tarnvel", "tarnvel.dll"},
        {ShippedCheckerPath(), VFT_APP, TARNVEL_BUILD_RESOURCE_TEXT, "tarnvel-check",
         "tarnvel-check.exe"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.file);
        std::vector<char> block = VersionBlock(program.file);
        ASSERT_FALSE(block.empty()) << "no version information";

        VS_FIXEDFILEINFO fixed{};
        ASSERT_TRUE(FixedVersion(block, &fixed));
        EXPECT_EQ(0xFEEF04BDu, fixed.dwSignature);
        // The project's version, file and product alike.
        const DWORD high = DWORD(TARNVEL_VERSION_MAJOR) << 16 | DWORD(TARNVEL_VERSION_MINOR);
        const DWORD low = DWORD(TARNVEL_VERSION_PATCH) << 16 | DWORD(TARNVEL_VERSION_TWEAK);
        EXPECT_EQ(high, fixed.dwFileVersionMS);
        EXPECT_EQ(low, fixed.dwFileVersionLS);
        EXPECT_EQ(high, fixed.dwProductVersionMS);
        EXPECT_EQ(low, fixed.dwProductVersionLS);
        EXPECT_EQ(program.type, fixed.dwFileType);

        WORD* translation = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                                   reinterpret_cast<void**>(&translation), &length));
        ASSERT_EQ(4u, length); // one language block
        EXPECT_EQ(0x0409, translation[0]);
        EXPECT_EQ(0x04B0, translation[1]);

        const struct {
            const char* name;
            const char* value;
        } strings[] = {
            {"FileVersion", program.versionText}, {"ProductVersion", program.versionText},
            {"FileDescription", program.name},    {"InternalName", program.name},
            {"ProductName", "tarnvel"},           {"OriginalFilename", program.originalName},
        };
        for (const auto& entry : strings) {
            std::string key = std::string("\\StringFileInfo\\040904b0\\") + entry.name;
            char* value = nullptr;
            ASSERT_TRUE(VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value),
                                       &length))
                << entry.name;
            EXPECT_STREQ(entry.value, value) << entry.name;
        }
    }
}

// The host shows the registration text, Windows the resource: the same version, told as the host
// tells it (2.1.5 is "2.15"), and the project's.
TEST(ShippedDll, RegistrationTextAgreesWithTheVersionResource) {
    VS_FIXEDFILEINFO fixed{};
    ASSERT_TRUE(FixedVersion(VersionBlock(ShippedPluginPath()), &fixed));
    ShippedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    ReferenceRegistration registration;
    ASSERT_EQ(1, plugin.get().proc(kMessageRegister, registration.record(), 0));

    const std::string fromResource = std::to_string(HIWORD(fixed.dwFileVersionMS)) + "." +
                                     std::to_string(LOWORD(fixed.dwFileVersionMS)) +
                                     std::to_string(HIWORD(fixed.dwFileVersionLS));
    EXPECT_EQ(fromResource, registration.versionText());
    EXPECT_EQ(TARNVEL_VERSION_TEXT, registration.versionText());
}

// ---- dialog template 100 ----

constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPushButton = kChildVisible | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroupBox = kChildVisible | BS_GROUPBOX;
constexpr DWORD kRightLabel = kChildVisible | SS_RIGHT | WS_GROUP;
constexpr DWORD kLeftLabel = kChildVisible | SS_LEFT | WS_GROUP;
constexpr DWORD kList = kChildVisible | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

struct ExpectedControl {
    int id;
    const char* className;
    DWORD style;
    const char* text;
    short x, y, cx, cy;
};

// In template order, which is also the tab order.
const ExpectedControl kControls[] = {
    {1, "Button", kPushButton, "Import", 130, 15, 50, 14},
    {2, "Button", kPushButton, "Cancel", 130, 33, 50, 14},
    {-1, "Button", kGroupBox, "Info", 5, 10, 115, 55},
    {-1, "Static", kRightLabel, "version:", 15, 25, 26, 8},
    {IDC_VERSION_VALUE, "Static", kLeftLabel, "0", 45, 25, 65, 8},
    {-1, "Static", kRightLabel, "geosets:", 13, 35, 28, 8},
    {IDC_GEOSET_COUNT, "Static", kLeftLabel, "0", 45, 35, 65, 8},
    {-1, "Static", kRightLabel, "materials:", 11, 45, 30, 8},
    {IDC_MATERIAL_COUNT, "Static", kLeftLabel, "0", 45, 45, 65, 8},
    {-1, "Static", kLeftLabel, "Textures:", 5, 70, 30, 8},
    {IDC_TEXTURE_COUNT, "Static", kLeftLabel, "0", 37, 70, 65, 8},
    {IDC_TEXTURE_LIST, "ComboBox", kList, "", 5, 80, 115, 130},
    {-1, "Static", kLeftLabel, "Bones:", 5, 100, 25, 8},
    {IDC_BONE_COUNT, "Static", kLeftLabel, "0", 30, 100, 65, 8},
    {IDC_BONE_LIST, "ComboBox", kList, "", 5, 111, 115, 100},
    {-1, "Static", kLeftLabel, "Helpers:", 5, 130, 25, 8},
    {IDC_HELPER_COUNT, "Static", kLeftLabel, "0", 35, 130, 65, 8},
    {IDC_HELPER_LIST, "ComboBox", kList, "", 5, 140, 115, 100},
    {-1, "Static", kLeftLabel, "Sequences:", 5, 160, 40, 8},
    {IDC_SEQUENCE_COUNT, "Static", kLeftLabel, "0", 45, 160, 65, 8},
    {IDC_SEQUENCE_LIST, "ComboBox", kList, "", 5, 171, 115, 100},
};
constexpr size_t kControlCount = sizeof kControls / sizeof kControls[0];
constexpr DWORD kDialogStyle = 0x80C800C0; // popup, caption, system menu, modal frame, set font

// A DLGTEMPLATE and its items, decoded as the dialog manager reads them.
class TemplateReader {
  public:
    TemplateReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    uint16_t Word() {
        uint16_t value = 0;
        if (!Take(&value, 2)) return 0;
        return value;
    }
    uint32_t Dword() {
        uint32_t value = 0;
        if (!Take(&value, 4)) return 0;
        return value;
    }
    // A wide text, plain ASCII expected.
    std::string Text() {
        std::string text;
        for (uint16_t c = Word(); ok_ && c != 0; c = Word())
            text += c < 0x80 ? static_cast<char>(c) : '?';
        return text;
    }
    // A class, menu or title field: 0xFFFF and an ordinal, or a wide text.
    std::string NameOrOrdinal() {
        if (!ok_ || at_ + 2 > size_) return std::string();
        uint16_t first = 0;
        std::memcpy(&first, data_ + at_, 2);
        if (first != 0xFFFF) return Text();
        Word();
        return "#" + std::to_string(Word());
    }
    void AlignDword() { at_ = (at_ + 3) & ~size_t(3); }

  private:
    bool Take(void* out, size_t n) {
        if (!ok_ || at_ + n > size_) return ok_ = false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The predefined classes by their ordinals, as a template may name them.
std::string ClassName(const std::string& field) {
    if (field == "#128") return "Button";
    if (field == "#130") return "Static";
    if (field == "#133") return "ComboBox";
    return field;
}

// Classes compare without case: resource compilers and the system spell them differently.
bool SameClass(const std::string& a, const char* b) {
    return _stricmp(a.c_str(), b) == 0;
}

TEST(ShippedDll, DialogTemplateResource) {
    ShippedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    HMODULE module = reinterpret_cast<HMODULE>(plugin.get().moduleHandle);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(5));
    ASSERT_NE(nullptr, resource);
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, resource)));
    ASSERT_NE(nullptr, data);
    TemplateReader in(data, SizeofResource(module, resource));

    EXPECT_EQ(kDialogStyle, in.Dword());
    EXPECT_EQ(0u, in.Dword()); // extended style
    EXPECT_EQ(kControlCount, in.Word());
    EXPECT_EQ((std::vector<int>{0, 0, 187, 196}),
              (std::vector<int>{int16_t(in.Word()), int16_t(in.Word()), int16_t(in.Word()),
                                int16_t(in.Word())}));
    EXPECT_EQ("", in.NameOrOrdinal()); // no menu
    EXPECT_EQ("", in.NameOrOrdinal()); // the dialog class
    EXPECT_EQ("Import WarCraft 3 Model", in.Text());
    EXPECT_EQ(8, in.Word());
    EXPECT_EQ("MS Sans Serif", in.Text());
    for (const ExpectedControl& control : kControls) {
        SCOPED_TRACE(control.text);
        in.AlignDword();
        EXPECT_EQ(control.style, in.Dword());
        EXPECT_EQ(0u, in.Dword());
        int16_t x = int16_t(in.Word()), y = int16_t(in.Word());
        int16_t cx = int16_t(in.Word()), cy = int16_t(in.Word());
        EXPECT_EQ((std::vector<int>{control.x, control.y, control.cx, control.cy}),
                  (std::vector<int>{x, y, cx, cy}));
        EXPECT_EQ(control.id, int16_t(in.Word()));
        EXPECT_TRUE(SameClass(ClassName(in.NameOrOrdinal()), control.className));
        EXPECT_EQ(control.text, in.NameOrOrdinal());
        EXPECT_EQ(0, in.Word()); // no creation data
    }
    EXPECT_TRUE(in.ok());
}

// ---- the real dialog ----

struct ShownDialog {
    bool seen = false;
    DWORD style = 0;
    std::string fontFace;
    RECT client{};      // in pixels
    RECT dialogUnits{}; // the template's 187 x 196 mapped to pixels
    struct Control {
        int id;
        std::string className;
        DWORD style;
        std::string text;
        RECT pixels;   // in the dialog's client area
        RECT expected; // the template's rectangle mapped to pixels
    };
    std::vector<Control> controls;
};

std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// A template rectangle in pixels, as the dialog manager places a control: position and size are
// each converted on their own, not the two corners.
RECT InPixels(HWND dialog, int x, int y, int cx, int cy) {
    RECT units{x, y, cx, cy};
    MapDialogRect(dialog, &units);
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

void InspectDialog(HWND dialog, void* context) {
    ShownDialog& shown = *static_cast<ShownDialog*>(context);
    shown.seen = true;
    shown.style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // The face the text is drawn with: a font's own record keeps the name asked for even when
    // the system stood another face in.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HDC dc = GetDC(dialog);
    if (font != nullptr && dc != nullptr) {
        HGDIOBJ previous = SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        if (GetTextFaceA(dc, sizeof face, face) > 0) shown.fontFace = face;
        SelectObject(dc, previous);
    }
    if (dc != nullptr) ReleaseDC(dialog, dc);
    GetClientRect(dialog, &shown.client);
    shown.dialogUnits = InPixels(dialog, 0, 0, 187, 196);
    size_t index = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        ShownDialog::Control control;
        control.id = static_cast<int16_t>(GetDlgCtrlID(child));
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        control.className = className;
        control.style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        control.text = TextOf(child);
        GetWindowRect(child, &control.pixels);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.pixels), 2);
        control.expected = RECT{};
        if (index < kControlCount) {
            const ExpectedControl& expected = kControls[index];
            control.expected = InPixels(dialog, expected.x, expected.y, expected.cx, expected.cy);
        }
        shown.controls.push_back(control);
    }
    ExitDialog(dialog, DialogExit::Cancel);
}

TEST(ShippedDll, RealDialogMatchesItsTemplate) {
    ShippedPlugin plugin;
    ASSERT_TRUE(plugin.loaded()) << plugin.error();
    ScratchFolder folder;
    MdxWriter writer;
    writer.Version(800);
    writer.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .Triangles({0, 1, 2})
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
    std::string model = folder.Write("one.mdx", writer.Bytes());

    ReferenceRegistration registration;
    ASSERT_EQ(1, plugin.get().proc(kMessageRegister, registration.record(), 0));
    ReferenceHostModel host;
    ASSERT_TRUE(host.SetPath(model.c_str()));
    ASSERT_EQ(1, registration.view().commandProc(kCommandRead, host.model(), 0));
    ShownDialog shown;
    InstallDialogHook(InspectDialog, &shown);
    EXPECT_EQ(2, registration.view().commandProc(kCommandImport, host.model(),
                                                 plugin.get().moduleHandle));
    RemoveDialogHook();
    ASSERT_TRUE(shown.seen);

    EXPECT_EQ(kDialogStyle, shown.style & kDialogStyle);
    // Found only when the prefix has the font itself; another face changes the pixel sizes.
    EXPECT_EQ("MS Sans Serif", shown.fontFace);
    EXPECT_EQ(shown.dialogUnits.right, shown.client.right);
    EXPECT_EQ(shown.dialogUnits.bottom, shown.client.bottom);

    ASSERT_EQ(kControlCount, shown.controls.size());
    for (size_t i = 0; i < kControlCount; ++i) {
        const ExpectedControl& expected = kControls[i];
        const ShownDialog::Control& control = shown.controls[i];
        SCOPED_TRACE(std::to_string(i) + " " + expected.text);
        EXPECT_EQ(expected.id, control.id);
        EXPECT_TRUE(SameClass(control.className, expected.className)) << control.className;
        bool combo = std::strcmp(expected.className, "ComboBox") == 0;
        // A combo box hands its scroll bar on to its drop-down list.
        DWORD style = combo ? expected.style & ~DWORD(WS_VSCROLL) : expected.style;
        EXPECT_EQ(style, control.style & style);
        // The number labels hold the model's figures by now; they are checked below.
        if (expected.id == -1 || expected.id == 1 || expected.id == 2) {
            EXPECT_EQ(expected.text, control.text);
        }
        EXPECT_EQ(control.expected.left, control.pixels.left);
        EXPECT_EQ(control.expected.top, control.pixels.top);
        EXPECT_EQ(control.expected.right, control.pixels.right);
        // The template height of a combo box includes its closed list, which the window lacks.
        if (!combo) {
            EXPECT_EQ(control.expected.bottom, control.pixels.bottom);
        }
    }
    // Label texts as filled for this model: version, geosets, materials (raised to 1).
    EXPECT_EQ("800", shown.controls[4].text);
    EXPECT_EQ("1", shown.controls[6].text);
    EXPECT_EQ("1", shown.controls[8].text);
}

} // namespace
