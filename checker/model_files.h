// The files a check names: each file as it is given, the files a wildcard matches, and the model
// files of each folder; each file once, however it was named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnvel {

struct FoundFile {
    std::filesystem::path path; // as the user named it: given, or a folder's path and the name
    bool folder = false;        // a folder given by a model file's name, told as not a model file
};

struct ModelFiles {
    std::vector<FoundFile> files;
    // For the user, one sentence each, in the order they were met: a folder that could not be
    // listed, a wildcard that matched nothing, a link passed over, what a folder without model
    // files holds.
    std::vector<std::string> said;
    bool problem = false; // a folder could not be listed, or a wildcard matched nothing
    uint64_t foldersWithoutModels = 0; // folders given that hold no model file
};

// A file given is checked whatever its name (one that does not exist too, so that it is told as
// such), and so is a folder given by a name that ends in ".mdx". An argument that names nothing
// and holds "*" or "?" in its last part stands for what matches it in its folder, each as if
// given. Of a folder, every entry whose name ends in ".mdx" in any case, and with recursive
// those of its sub-folders, in the order of their names, a sub-folder's files where its name
// falls; a link to a folder met on the way is passed over (and said), and no folder is walked
// twice. A file met again, by another name, another link or in another argument, is left out.
ModelFiles FindModelFiles(const std::vector<std::filesystem::path>& arguments, bool recursive);

// Whether the name ends in ".mdx", in any case.
bool HasModelExtension(const std::filesystem::path& path);

} // namespace tarnvel
