// Reading the import dialog back through its controls, as a person looking at it would, and
// pressing its buttons. Plain Win32 calls only, so the same code drives the stand-in and the real
// dialog.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/win32.h"

// The labels in the order version, geosets, materials, textures, bones, helpers, sequences.
constexpr std::array<int, 7> kDialogLabelIds = {112, 107, 110, 108, 109, 113, 111};
constexpr std::array<const char*, 7> kDialogLabelNames = {
    "version", "geosets", "materials", "textures", "bones", "helpers", "sequences"};
// The lists in the order textures, bones, helpers, sequences.
constexpr std::array<int, 4> kDialogListIds = {1007, 1008, 1009, 1006};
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
