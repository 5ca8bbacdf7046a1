#include "program_io/file_system.h"

#include <system_error>

#include "program_io/wide_text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tarnvel {

namespace fs = std::filesystem;

#if defined(_WIN32)

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Paths the system takes as they are written: the long-path form, and devices (\\.\).
bool Verbatim(const std::wstring& path) {
    return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

// A reparse point that stands for another folder: a junction, a symbolic link, a mounted
// volume. Wine shows a Unix link to a folder as a reparse point without its tag, so one
// without a tag counts as a link too; a folder kept in the cloud or by a deduplicating volume
// is a folder of its own (no name surrogate) and is walked.
bool IsLink(const WIN32_FIND_DATAW& found) {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
    const DWORD tag = found.dwReserved0;
    return tag == 0 || IsReparseTagNameSurrogate(tag);
}

} // namespace

std::string SystemMessage(uint32_t error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                                message.back() == L'.' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) return "error " + std::to_string(error);
    return TextOf(message, CP_UTF8);
}

std::wstring LongPathForm(const fs::path& path) {
    const std::wstring full = FullPathOf(path).native();
    if (Verbatim(full)) return full;
    if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring AsWritten(const std::wstring& longForm, const fs::path& user) {
    if (Verbatim(FullPathOf(user).native())) return longForm;
    if (StartsWith(longForm, L"\\\\?\\UNC\\")) return L"\\\\" + longForm.substr(8);
    if (StartsWith(longForm, L"\\\\?\\")) return longForm.substr(4);
    return longForm;
}

fs::path FullPathOf(const fs::path& path) {
    const std::wstring& given = path.native();
    if (given.empty() || Verbatim(given)) return path;
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return fs::path(full);
}

PathKind KindOf(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

bool ListFolder(const fs::path& folder, std::vector<DirectoryEntry>* entries, std::string* why) {
    std::wstring pattern = LongPathForm(folder);
    pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // A drive's root has no "." and ".."; empty, it has no entry at all.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return true;
        *why = SystemMessage(error);
        return false;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        PathKind kind = PathKind::File;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            kind = IsLink(found) ? PathKind::LinkToFolder : PathKind::Folder;
        entries->push_back({fs::path(name), kind});
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error == ERROR_NO_MORE_FILES) return true;
    *why = SystemMessage(error);
    return false;
}

bool IdentityOf(const fs::path& path, FileIdentity* identity) {
    const std::wstring form = LongPathForm(path);
    if (StartsWith(form, L"\\\\.\\")) return false;
    // No access asked for, only the file's information: a file that another program holds
    // without sharing, or that may not be read, still answers.
    const HANDLE file =
        CreateFileW(form.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known =
        GetFileInformationByHandle(file, &information) != 0 && GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (!known) return false;
    identity->volume = information.dwVolumeSerialNumber;
    identity->file = uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return true;
}

#else

fs::path FullPathOf(const fs::path& path) {
    std::error_code failure;
    const fs::path full = fs::absolute(path, failure);
    return failure ? path : full.lexically_normal();
}

PathKind KindOf(const fs::path& path) {
    std::error_code failure;
    const fs::file_status status = fs::status(path, failure);
    if (failure || !fs::exists(status)) return PathKind::Missing;
    return fs::is_directory(status) ? PathKind::Folder : PathKind::File;
}

bool ListFolder(const fs::path& folder, std::vector<DirectoryEntry>* entries, std::string* why) {
    std::error_code failure;
    fs::directory_iterator it(folder, failure);
    for (; !failure && it != fs::directory_iterator(); it.increment(failure)) {
        std::error_code ignored;
        PathKind kind = PathKind::File;
        if (it->is_directory(ignored))
            kind = it->is_symlink(ignored) ? PathKind::LinkToFolder : PathKind::Folder;
        entries->push_back({it->path().filename(), kind});
    }
    if (!failure) return true;
    *why = failure.message();
    return false;
}

bool IdentityOf(const fs::path& path, FileIdentity* identity) {
    // stat opens nothing, so a pipe or a device cannot block it.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    identity->volume = uint64_t(status.st_dev);
    identity->file = uint64_t(status.st_ino);
    return true;
}

#endif

} // namespace tarnvel
