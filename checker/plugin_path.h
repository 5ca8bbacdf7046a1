// Paths as the programs get them and as the plug-in takes them. The programs hold paths as UTF-8
// text and std::filesystem paths (UTF-16 on Windows, so that any name Windows gives can be
// walked and opened); the plug-in opens the host model's path field, at most 255 bytes, with the C
// library's fopen, which on Windows reads it in the ANSI code page. The reference host and the
// checker both hand paths to the plug-in through PluginPathOf.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8Of(const std::filesystem::path& path);

struct PluginPath {
    std::string path;    // the full path in a form the plug-in opens; empty when there is none
    std::string problem; // else why not, and what the user can do, as one sentence or two
};

// The full path of file in a form the plug-in can open and the path field can hold. On Windows the
// ANSI form when every character converts without loss; else the same with the short 8.3 name of
// each name that does not convert; else, for a path too long, short names throughout. Elsewhere
// the path's own bytes.
PluginPath PluginPathOf(const std::filesystem::path& file);
