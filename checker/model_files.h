// The files a check names: each file as it is given, and the model files of each folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ModelFiles {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> problems; // a folder that could not be listed, one sentence each
};

// A file given is checked whatever its name (one that does not exist too, so that it is told as
// such); of a folder, every entry whose name ends in ".mdx" in any case, and with recursive those
// of its sub-folders. The entries of each folder go in the order of their names, a sub-folder's
// files where its name falls; links to folders are not followed.
ModelFiles FindModelFiles(const std::vector<std::filesystem::path>& arguments, bool recursive);

// Whether the name ends in ".mdx", in any case.
bool HasModelExtension(const std::filesystem::path& path);
