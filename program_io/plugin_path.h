// Paths as the programs get them and as the plug-in takes them. The programs hold paths as UTF-8
// text and std::filesystem paths (UTF-16 on Windows, so that any name Windows gives can be
// walked and opened); the plug-in opens the host model's path field, at most 255 bytes, which on
// Windows it reads in the ANSI code page. The reference host and the checker both hand paths to
// the plug-in through PluginPathOf; the 8.3 names it may use go to the plug-in alone, and what
// the programs print names files as the user does (UserFormOf).
#pragma once

#include <filesystem>
#include <string>

namespace tarnvel {

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8Of(const std::filesystem::path& path);

struct PluginPath {
    std::string path;    // the full path in a form the plug-in opens; empty when there is none
    std::string problem; // else why not, and what the user can do, as one sentence or two
};

// The full path of file (FullPathOf) in a form the plug-in can open and the path field can hold.
// On Windows the ANSI form when every character converts without loss; else the same with the
// short 8.3 name of each name that does not convert; else, for a path too long, short names
// throughout; a file that does not exist, with a question mark for each letter the code page
// lacks, so that the plug-in tells why it cannot open it. Elsewhere the path's own bytes.
PluginPath PluginPathOf(const std::filesystem::path& file);

// A path in the plug-in's form (one it was handed, or one it composed from it, such as a
// texture's beside the model) as the user names it, in UTF-8: on Windows read in the ANSI code
// page, with the long names of the folders that exist; elsewhere its bytes, with a slash for
// each backslash (the stand-in's separator too). Whatever is no printable text is a question
// mark.
std::string UserFormOf(const std::string& pluginPath);

// The file a path in the plug-in's form names, as the programs open it: on Windows read in the
// ANSI code page (short names stay short), elsewhere with a slash for each backslash.
std::filesystem::path SystemPathOf(const std::string& pluginPath);

} // namespace tarnvel
