#include "dialog/import_dialog_template.h"

#include "dialog/resource_ids.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kPushButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
constexpr DWORD kLabelRight = kChild | SS_RIGHT | WS_GROUP;
constexpr DWORD kLabelLeft = kChild | SS_LEFT | WS_GROUP;
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// Each row gives id, class, text, style, then x, y, width and height in dialog units. A drop-down
// list's height includes its opened part, so the textures list may reach 80 + 130 = 210, past the
// dialog's height of 196.
const standin::DialogControl kControls[] = {
    {IDOK, "Button", "Import", kPushButton, 130, 15, 50, 14},
    {IDCANCEL, "Button", "Cancel", kPushButton, 130, 33, 50, 14},
    {IDC_UNNAMED, "Button", "Info", kGroupBox, 5, 10, 115, 55},
    {IDC_UNNAMED, "Static", "version:", kLabelRight, 15, 25, 26, 8},
    {IDC_VERSION_VALUE, "Static", "0", kLabelLeft, 45, 25, 65, 8},
    {IDC_UNNAMED, "Static", "geosets:", kLabelRight, 13, 35, 28, 8},
    {IDC_GEOSET_COUNT, "Static", "0", kLabelLeft, 45, 35, 65, 8},
    {IDC_UNNAMED, "Static", "materials:", kLabelRight, 11, 45, 30, 8},
    {IDC_MATERIAL_COUNT, "Static", "0", kLabelLeft, 45, 45, 65, 8},
    {IDC_UNNAMED, "Static", "Textures:", kLabelLeft, 5, 70, 30, 8},
    {IDC_TEXTURE_COUNT, "Static", "0", kLabelLeft, 37, 70, 65, 8},
    {IDC_TEXTURE_LIST, "ComboBox", "", kList, 5, 80, 115, 130},
    {IDC_UNNAMED, "Static", "Bones:", kLabelLeft, 5, 100, 25, 8},
    {IDC_BONE_COUNT, "Static", "0", kLabelLeft, 30, 100, 65, 8},
    {IDC_BONE_LIST, "ComboBox", "", kList, 5, 111, 115, 100},
    {IDC_UNNAMED, "Static", "Helpers:", kLabelLeft, 5, 130, 25, 8},
    {IDC_HELPER_COUNT, "Static", "0", kLabelLeft, 35, 130, 65, 8},
    {IDC_HELPER_LIST, "ComboBox", "", kList, 5, 140, 115, 100},
    {IDC_UNNAMED, "Static", "Sequences:", kLabelLeft, 5, 160, 40, 8},
    {IDC_SEQUENCE_COUNT, "Static", "0", kLabelLeft, 45, 160, 65, 8},
    {IDC_SEQUENCE_LIST, "ComboBox", "", kList, 5, 171, 115, 100},
};

} // namespace

namespace tarnvel {

const standin::DialogTemplate& ImportDialogTemplate() {
    // Built during the registrar's constructor, so it is destroyed after the registrar, whose
    // destructor still needs its address. The control count follows the table: 21 rows now.
    static const standin::DialogTemplate kTemplate = {
        IDD_IMPORT_MODEL,
        DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        "Import WarCraft 3 Model",
        8,
        "MS Sans Serif",
        0,
        0,
        187,
        196,
        kControls,
        int(sizeof kControls / sizeof kControls[0]),
    };
    return kTemplate;
}

} // namespace tarnvel

namespace {

// Registered under the module that holds the table, which is the plug-in's own module: the
// module handle the host passes to the import command.
struct TemplateRegistrar {
    TemplateRegistrar() {
        standin::RegisterDialogTemplates(Module(), &tarnvel::ImportDialogTemplate(), 1);
    }
    ~TemplateRegistrar() { standin::UnregisterDialogTemplates(Module()); }
    static HINSTANCE Module() { return standin::ModuleOfAddress(&tarnvel::ImportDialogTemplate()); }
};

// Must stay below kControls: within a file, initialisation runs in order of definition, and this
// constructor hands the table on.
const TemplateRegistrar gRegistrar;

} // namespace
