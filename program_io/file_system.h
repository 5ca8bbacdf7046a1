// The file system as the checker walks it. On Windows every call goes through the wide API with
// the long-path form (\\?\), so that a folder deeper than 260 characters is listed like any
// other, and a network path (\\server\share) or a path already in the long-path form is taken
// as it is, never rewritten onto the current drive. Elsewhere POSIX and std::filesystem.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnvel {

// The full path as the system means it: relative to the current folder (on Windows, to the
// current folder of its drive); a network path and one in the long-path form as they are.
std::filesystem::path FullPathOf(const std::filesystem::path& path);

#if defined(_WIN32)
// The full path in the long-path form (\\?\C:\..., \\?\UNC\server\share\...), the one form
// the wide API takes past 260 characters; a path already in that form, or a device's, as it is.
std::wstring LongPathForm(const std::filesystem::path& path);

// A path that LongPathForm gave, or one Windows made from it, in the form the user wrote: the
// long-path prefix taken off again unless user had written it.
std::wstring AsWritten(const std::wstring& longForm, const std::filesystem::path& user);

// The system's own words for an error number of GetLastError's, without the full stop.
std::string SystemMessage(uint32_t error);
#endif

enum class PathKind : uint8_t {
    Missing,      // nothing of that name, or nothing the checker may look at
    File,         // anything that is not a folder: a regular file, or a device, a pipe
    Folder,       // a folder, or a link to one that was given by name
    LinkToFolder, // a symbolic link or junction to a folder, met in a folder's listing
};

// What path names; a link given by name is what it leads to.
PathKind KindOf(const std::filesystem::path& path);

struct DirectoryEntry {
    std::filesystem::path name; // the long name, never the 8.3 form
    PathKind kind;
};

// The folder's entries, "." and ".." left out, in the order the system gives; false, with the
// system's reason, when the folder cannot be listed.
bool ListFolder(const std::filesystem::path& folder, std::vector<DirectoryEntry>* entries,
                std::string* why);

// What tells two names of one file or folder apart from two files: the volume and the file's
// number on it, whatever link, case, short name or network path led to it.
struct FileIdentity {
    uint64_t volume;
    uint64_t file;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of what path names; false when it cannot be told (it does not exist, or may not
// be looked at). Opens nothing that a look could block or use up (pipes and devices on Windows
// are not asked).
bool IdentityOf(const std::filesystem::path& path, FileIdentity* identity);

} // namespace tarnvel
