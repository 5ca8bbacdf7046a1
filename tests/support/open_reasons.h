// What the read command says of a path it cannot read as a file, word for word: the same on
// Linux and, under Wine, from tarnvel.dll, wherever both can make the case.
#pragma once

constexpr const char* kNoSuchFileReason =
    "There is no file at this path: it may have been moved, renamed or deleted.";
constexpr const char* kAccessDeniedReason =
    "Access to the file is denied: this user may not read it.";
constexpr const char* kFileInUseReason =
    "The file is in use by another program, which does not let it be read: close that program "
    "and open the file again.";
constexpr const char* kFolderReason =
    "This is a folder, not a model file: open a model file inside it.";
constexpr const char* kDeviceReason = "This is a device, not a model file.";
constexpr const char* kPipeReason = "This is a pipe, not a model file.";
