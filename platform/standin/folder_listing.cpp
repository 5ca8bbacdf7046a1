// Folder listings: FindFirstFileA, FindNextFileA and FindClose over opendir and readdir. The
// plug-in hands over Windows-shaped patterns, so backslashes become slashes; an entry is a
// directory, a file, or (a socket, a device, a link to nothing) neither, which Windows never
// lists among a folder's files.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/standin/guarded.h"
#include "platform/standin/standin_control.h"

namespace standin {

namespace {

std::vector<std::string>& Listed() {
    static std::vector<std::string> listed;
    return listed;
}

DWORD AttributesOf(DIR* folder, const dirent* entry) {
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat status;
        if (fstatat(dirfd(folder), entry->d_name, &status, 0) != 0) return FILE_ATTRIBUTE_DEVICE;
        type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) return FILE_ATTRIBUTE_DIRECTORY;
    return type == DT_REG ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}

// The next entry whose name fits the record, or false at the end of the folder.
bool NextEntry(DIR* folder, WIN32_FIND_DATAA* found) {
    for (const dirent* entry; (entry = readdir(folder)) != nullptr;) {
        const size_t length = std::strlen(entry->d_name);
        if (length >= sizeof found->cFileName) continue;
        std::memset(found, 0, sizeof *found);
        found->dwFileAttributes = AttributesOf(folder, entry);
        std::memcpy(found->cFileName, entry->d_name, length + 1);
        return true;
    }
    return false;
}

} // namespace

std::vector<std::string> ListedFolders() {
    return Listed();
}

void ForgetListedFolders() {
    Listed().clear();
}

} // namespace standin

extern "C" {

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
    if (pattern == nullptr || found == nullptr) return INVALID_HANDLE_VALUE;
    return standin::Guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        std::string folder = pattern;
        const bool everyName = !folder.empty() && folder.back() == '*' &&
                               (folder.size() == 1 || folder[folder.size() - 2] == '\\' ||
                                folder[folder.size() - 2] == '/');
        if (!everyName) return INVALID_HANDLE_VALUE;
        folder.pop_back();
        standin::Listed().push_back(folder);
        for (char& c : folder)
            if (c == '\\') c = '/';
        DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
        if (listing == nullptr) return INVALID_HANDLE_VALUE;
        if (!standin::NextEntry(listing, found)) {
            closedir(listing);
            return INVALID_HANDLE_VALUE;
        }
        return static_cast<HANDLE>(listing); // the search is the open folder itself
    });
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found) {
    if (search == nullptr || search == INVALID_HANDLE_VALUE || found == nullptr) return FALSE;
    return standin::NextEntry(static_cast<DIR*>(search), found) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE search) {
    if (search == nullptr || search == INVALID_HANDLE_VALUE) return FALSE;
    return closedir(static_cast<DIR*>(search)) == 0 ? TRUE : FALSE;
}

} // extern "C"
