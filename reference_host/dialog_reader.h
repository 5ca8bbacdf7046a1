// Reading the import dialog back through its controls, as a person looking at it would, and
// pressing its buttons. Plain Win32 calls only, so the same code drives the stand-in and the real
// dialog.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialog/resource_ids.h"
#include "platform/win32.h"

// The labels in the order version, geosets, materials, textures, bones, helpers, sequences.
constexpr std::array<int, 7> kDialogLabelIds = {
    IDC_VERSION_VALUE, IDC_GEOSET_COUNT, IDC_MATERIAL_COUNT, IDC_TEXTURE_COUNT,
    IDC_BONE_COUNT,    IDC_HELPER_COUNT, IDC_SEQUENCE_COUNT};
constexpr std::array<const char*, 7> kDialogLabelNames = {
    "version", "geosets", "materials", "textures", "bones", "helpers", "sequences"};
// The lists in the order textures, bones, helpers, sequences.
constexpr std::array<int, 4> kDialogListIds = {IDC_TEXTURE_LIST, IDC_BONE_LIST, IDC_HELPER_LIST,
                                               IDC_SEQUENCE_LIST};
constexpr std::array<const char*, 4> kDialogListNames = {"textures", "bones", "helpers",
                                                         "sequences"};

struct DialogContents {
    std::string caption;
    std::array<std::string, 7> labels;
    std::array<std::vector<std::string>, 4> lists;
    std::array<int, 4> selections; // CB_GETCURSEL of each list; -1 for none
};

// Reads caption, labels and lists. A control that cannot be found reads as empty.
DialogContents ReadDialog(HWND dialog);

// Presses a button as a click does: WM_COMMAND with the button's id.
void PressDialogButton(HWND dialog, int id);
