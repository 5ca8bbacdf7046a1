// The import dialog: a summary of the parsed model (version and counts) and the names of its
// textures, bones, helpers and sequences; the user imports or cancels.
#pragma once

#include "mdx/parsed_model.h"
#include "platform/win32.h"

namespace tarnvel {

// The procedure of dialog template 100, shown with the parsed model as its creation parameter
// (DialogBoxParamA's last argument, a const ParsedModel*; null shows an empty model). Ends the
// dialog with 1 for Import, 0 for Cancel.
INT_PTR CALLBACK ImportDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Fills the labels and lists from the parsed model; 0 if the dialog or one of its lists is
// missing (the lists from that one on are then left as they were).
int FillImportDialog(HWND dialog, const ParsedModel& model);

// Moves window so that it is centred over other, kept on the screen where it fits; answers the
// move's result, or 0 if either window is null.
int CenterWindowOver(HWND window, HWND other);

} // namespace tarnvel
