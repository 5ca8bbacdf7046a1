#include "checker/model_files.h"

#include <algorithm>
#include <set>

#include "checker/folder_notes.h"
#include "checker/wildcards.h"
#include "common/ascii_case.h"
#include "program_io/file_system.h"
#include "program_io/plugin_path.h"

namespace tarnvel {

namespace fs = std::filesystem;

namespace {

bool HasExtension(const fs::path& path, const char* wanted) {
    return EqualsIgnoringAsciiCase(Utf8Of(path.extension()).c_str(), wanted);
}

// The entries in the order of their names.
void SortByName(std::vector<DirectoryEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return a.name.native() < b.name.native();
    });
}

class Search {
  public:
    explicit Search(bool recursive) : recursive_(recursive) {}

    void AddArgument(const fs::path& argument) {
        const PathKind kind = KindOf(argument);
        if (kind == PathKind::Missing && HasWildcards(Utf8Of(argument.filename()))) {
            AddMatches(argument);
        } else if (kind == PathKind::Folder) {
            // Named as a model file, it is told as not one; what it holds is checked all the
            // same.
            if (HasModelExtension(argument)) AddFile(argument, true);
            AddFolder(argument);
        } else {
            AddFile(argument, false);
        }
    }

    ModelFiles found;

  private:
    // What was met: by identity where the system tells it, else by the full path.
    struct Met {
        std::set<FileIdentity> identities;
        std::set<std::string> paths;
    };

    static bool FirstTime(const fs::path& path, Met& met) {
        FileIdentity identity;
        if (IdentityOf(path, &identity)) return met.identities.insert(identity).second;
        return met.paths.insert(Utf8Of(FullPathOf(path))).second;
    }

    void AddFile(const fs::path& path, bool folder) {
        if (FirstTime(path, files_)) found.files.push_back({path, folder});
    }

    void Say(const std::string& sentence) { found.said.push_back(sentence); }

    void AddMatches(const fs::path& pattern) {
        const fs::path folder = pattern.parent_path();
        const std::string wanted = Utf8Of(pattern.filename());
        std::vector<DirectoryEntry> entries;
        std::string why;
        ListFolder(folder.empty() ? fs::path(".") : folder, &entries, &why);
        SortByName(entries);
        bool any = false;
        for (const DirectoryEntry& entry : entries) {
            if (!MatchesWildcards(wanted, Utf8Of(entry.name))) continue;
            any = true;
            AddArgument(folder / entry.name);
        }
        if (!any) {
            Say(NothingMatchesNote(Utf8Of(pattern)));
            found.problem = true;
        }
    }

    // A folder given: its model files, and when it holds none, what it holds instead.
    void AddFolder(const fs::path& folder) {
        FolderContents contents;
        if (Walk(folder, contents) && contents.modelFiles == 0) {
            Say(NoModelFilesNote(Utf8Of(folder), contents, recursive_));
            ++found.foldersWithoutModels;
        }
    }

    // False when the folder was walked before or cannot be listed (which is said).
    bool Walk(const fs::path& folder, FolderContents& contents) {
        if (!FirstTime(folder, folders_)) return false;
        std::vector<DirectoryEntry> entries;
        std::string why;
        const bool listed = ListFolder(folder, &entries, &why);
        if (!listed) {
            Say(CannotListNote(Utf8Of(folder), why));
            found.problem = true;
        }
        SortByName(entries);
        for (const DirectoryEntry& entry : entries) {
            const fs::path path = folder / entry.name;
            switch (entry.kind) {
            case PathKind::LinkToFolder:
                // Followed, a link to a folder above would never end, and one to a folder
                // walked anyway would count its files twice.
                ++contents.subFolders;
                ++contents.links;
                if (recursive_) Say(LinkPassedOverNote(Utf8Of(path)));
                break;
            case PathKind::Folder:
                ++contents.subFolders;
                if (recursive_) Walk(path, contents);
                break;
            case PathKind::File:
            case PathKind::Missing:
                if (HasModelExtension(path)) {
                    ++contents.modelFiles;
                    AddFile(path, false);
                } else {
                    ++(HasExtension(path, ".mdl") ? contents.textModels : contents.otherFiles);
                }
                break;
            }
        }
        return listed;
    }

    bool recursive_;
    Met files_;
    Met folders_;
};

} // namespace

bool HasModelExtension(const fs::path& path) {
    return HasExtension(path, ".mdx");
}

ModelFiles FindModelFiles(const std::vector<fs::path>& arguments, bool recursive) {
    Search search(recursive);
    for (const fs::path& argument : arguments)
        search.AddArgument(argument);
    return search.found;
}

} // namespace tarnvel
