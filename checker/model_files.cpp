#include "checker/model_files.h"

#include <algorithm>
#include <system_error>

#include "checker/plugin_path.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
    fs::path path;
    bool folder;
};

// The folder's entries in the order of their names; a problem when it cannot be listed.
std::vector<Entry> ListFolder(const fs::path& folder, std::vector<std::string>* problems) {
    std::vector<Entry> entries;
    std::error_code failure;
    fs::directory_iterator it(folder, failure);
    for (; !failure && it != fs::directory_iterator(); it.increment(failure)) {
        std::error_code ignored;
        const bool isFolder = it->is_directory(ignored);
        // A link to a folder is not followed: one to a folder above would never end.
        if (isFolder && it->is_symlink(ignored)) continue;
        entries.push_back({it->path(), isFolder});
    }
    if (failure)
        problems->push_back("Cannot list the folder " + Utf8Of(folder) + ": " + failure.message() +
                            ".");
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.path.filename() < b.path.filename(); });
    return entries;
}

void AddFolder(const fs::path& folder, bool recursive, ModelFiles* found) {
    for (const Entry& entry : ListFolder(folder, &found->problems)) {
        if (entry.folder) {
            if (recursive) AddFolder(entry.path, recursive, found);
        } else if (HasModelExtension(entry.path)) {
            found->files.push_back(entry.path);
        }
    }
}

} // namespace

bool HasModelExtension(const fs::path& path) {
    std::string extension = Utf8Of(path.extension());
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return extension == ".mdx";
}

ModelFiles FindModelFiles(const std::vector<fs::path>& arguments, bool recursive) {
    ModelFiles found;
    for (const fs::path& argument : arguments) {
        std::error_code failure;
        if (fs::is_directory(argument, failure))
            AddFolder(argument, recursive, &found);
        else
            found.files.push_back(argument);
    }
    return found;
}
