#include "program_io/plugin_path.h"

#include "host/host_interface.h"
#include "program_io/file_system.h"
#include "program_io/printable_text.h"
#include "program_io/wide_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnvel {

namespace {

// The host model's path field, its NUL included.
constexpr size_t kPathField = sizeof(HostModel::filePath);

std::string TooLong(size_t bytes) {
    return "The full path takes " + std::to_string(bytes) +
           " bytes, and the plug-in takes paths of at most " + std::to_string(kPathField - 1) +
           ": move the file into a folder with a shorter path, or give it a shorter name.";
}

#if defined(_WIN32)

// The text in the ANSI code page, or false when a character has no exact equal there.
bool ToAnsi(const std::wstring& wide, std::string* ansi) {
    ansi->clear();
    if (wide.empty()) return true;
    const UINT codePage = GetACP();
    // A system set to UTF-8 as its ANSI code page takes every name, but not the flag.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    bool usedDefault = false;
    *ansi = TextOf(wide, codePage, flags, &usedDefault);
    if (ansi->empty() || usedDefault) return false;
    // Back again: only a form that names the same file will do.
    return WideOf(*ansi, codePage, MB_ERR_INVALID_CHARS) == wide;
}

// The text in the ANSI code page with a question mark for each character it lacks.
std::string LossyAnsi(const std::wstring& wide) {
    const UINT codePage = GetACP();
    return TextOf(wide, codePage, codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS);
}

// The short 8.3 form of an existing file's full path, in the form the user wrote it (without
// the long-path prefix unless it was given); empty when the file has none or does not exist.
std::wstring ShortForm(const std::filesystem::path& full) {
    const std::wstring form = LongPathForm(full);
    const DWORD needed = GetShortPathNameW(form.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring shortPath(needed, L'\0');
    const DWORD length = GetShortPathNameW(form.c_str(), shortPath.data(), needed);
    if (length == 0 || length >= needed) return {};
    shortPath.resize(length);
    return AsWritten(shortPath, full);
}

// Where the first name of a full path starts: after "C:\", "\\server\share\", and their
// long-path forms "\\?\C:\" and "\\?\UNC\server\share\".
size_t FirstNameAt(const std::wstring& full) {
    size_t at = 0;
    if (full.rfind(L"\\\\?\\", 0) == 0) at = 4;
    const bool network =
        at == 0 ? full.rfind(L"\\\\", 0) == 0 : _wcsnicmp(full.c_str() + at, L"UNC\\", 4) == 0;
    if (!network) {
        const size_t root = full.find(L'\\', at);
        return root == std::wstring::npos ? full.size() : root + 1;
    }
    at += at == 0 ? 2 : 4;
    // The server's name and the share's.
    for (int part = 0; part < 2 && at < full.size(); ++part) {
        const size_t end = full.find(L'\\', at);
        at = end == std::wstring::npos ? full.size() : end + 1;
    }
    return at;
}

// The path with each name that the code page does not hold replaced by its short 8.3 name, the
// others as they are, so that the model's folder, where its textures are, keeps its name; empty
// when such a name has no short form.
std::wstring ShortWhereNeeded(const std::wstring& full) {
    const size_t first = FirstNameAt(full);
    std::wstring result = full.substr(0, first);
    std::string ignored;
    if (!ToAnsi(result, &ignored)) return {};
    for (size_t at = first; at < full.size();) {
        size_t end = full.find(L'\\', at);
        if (end == std::wstring::npos) end = full.size();
        const std::wstring name = full.substr(at, end - at);
        if (ToAnsi(name, &ignored)) {
            result += name;
        } else {
            const std::wstring shortPath = ShortForm(std::filesystem::path(result + name));
            const std::wstring shortName = shortPath.substr(shortPath.find_last_of(L'\\') + 1);
            if (shortPath.empty() || !ToAnsi(shortName, &ignored)) return {};
            result += shortName;
        }
        if (end < full.size()) result += L'\\';
        at = end + 1;
    }
    return result;
}

PluginPath NativeForm(const std::filesystem::path& full) {
    const std::wstring& wide = full.native();
    std::string ansi;
    const bool converts = ToAnsi(wide, &ansi);
    if (converts && ansi.size() < kPathField) return {ansi, ""};
    // Short names where the code page needs them; then, for a path too long, short names
    // throughout, which may be shorter.
    for (const std::wstring& form :
         {converts ? std::wstring() : ShortWhereNeeded(wide), ShortForm(full)}) {
        std::string candidate;
        if (!form.empty() && ToAnsi(form, &candidate) && candidate.size() < kPathField)
            return {candidate, ""};
    }
    if (converts) return {"", TooLong(ansi.size())};
    if (KindOf(full) == PathKind::Missing) {
        // Nothing there has a short name: the plug-in is handed the path with a question mark
        // for each letter the code page lacks, which no file's name holds, and says itself why
        // it cannot be opened.
        const std::string lossy = LossyAnsi(wide);
        if (lossy.size() < kPathField) return {lossy, ""};
        return {"", TooLong(lossy.size())};
    }
    return {"", "The path has letters that this system's code page does not hold, and it has no "
                "short name that Windows could give the plug-in instead: rename the file (or "
                "its folder) with letters of the system's language."};
}

// Text in the ANSI code page, as the host reads the paths the plug-in gives it, in UTF-16.
std::wstring WideOfAnsi(const std::string& ansi) {
    return WideOf(ansi, CP_ACP);
}

// The folder's long names, where it exists; as it is where not.
std::wstring LongForm(const std::wstring& folder) {
    const std::filesystem::path given(folder);
    // The long-path form only where it is needed: Wine does not expand short names in it.
    const std::wstring full = FullPathOf(given).native();
    const std::wstring form = full.size() < MAX_PATH ? full : LongPathForm(given);
    const DWORD needed = GetLongPathNameW(form.c_str(), nullptr, 0);
    if (needed == 0) return folder;
    std::wstring longPath(needed, L'\0');
    const DWORD length = GetLongPathNameW(form.c_str(), longPath.data(), needed);
    if (length == 0 || length >= needed) return folder;
    longPath.resize(length);
    return AsWritten(longPath, given);
}

std::filesystem::path SystemForm(const std::string& pluginPath) {
    return std::filesystem::path(WideOfAnsi(pluginPath));
}

std::string UserForm(const std::string& pluginPath) {
    const std::wstring wide = WideOfAnsi(pluginPath);
    // The file itself may be missing (a texture that is not there); its folder is looked up.
    const size_t separator = wide.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return Utf8Of(std::filesystem::path(wide));
    const size_t first = FirstNameAt(wide);
    const std::wstring folder = wide.substr(0, separator < first ? first : separator);
    const std::wstring rest = wide.substr(folder.size());
    return Utf8Of(std::filesystem::path(LongForm(folder) + rest));
}

#else

PluginPath NativeForm(const std::filesystem::path& full) {
    const std::string& bytes = full.native();
    if (bytes.size() >= kPathField) return {"", TooLong(bytes.size())};
    return {bytes, ""};
}

// The stand-in takes a backslash for a separator, as Windows does.
std::string WithSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::filesystem::path SystemForm(const std::string& pluginPath) {
    return std::filesystem::path(WithSlashes(pluginPath));
}

std::string UserForm(const std::string& pluginPath) {
    return WithSlashes(pluginPath);
}

#endif

} // namespace

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

PluginPath PluginPathOf(const std::filesystem::path& file) {
    return NativeForm(FullPathOf(file));
}

std::string UserFormOf(const std::string& pluginPath) {
    return PrintableText(UserForm(pluginPath));
}

std::filesystem::path SystemPathOf(const std::string& pluginPath) {
    return SystemForm(pluginPath);
}

} // namespace tarnvel
