#include "checker/plugin_path.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The host model's path field, its NUL included.
constexpr size_t kPathField = 256;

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
    // A system set to UTF-8 as its ANSI code page takes every name, but neither the flag nor the
    // used-default answer is allowed with it.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int length = int(wide.size());
    const int bytes =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, used);
    if (bytes <= 0 || usedDefault) return false;
    ansi->resize(size_t(bytes));
    WideCharToMultiByte(codePage, flags, wide.data(), length, ansi->data(), bytes, nullptr, used);
    // Back again: only a form that names the same file will do.
    const int back =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi->data(), bytes, nullptr, 0);
    std::wstring again(size_t(back > 0 ? back : 0), L'\0');
    if (back > 0)
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, ansi->data(), bytes, again.data(),
                            back);
    return !usedDefault && again == wide;
}

// The short 8.3 form of an existing file's path; empty when the file has none or does not exist.
std::wstring ShortForm(const std::wstring& wide) {
    const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (needed == 0) return {};
    std::wstring shortPath(needed, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), needed);
    if (length == 0 || length >= needed) return {};
    shortPath.resize(length);
    return shortPath;
}

// The path with each name that the code page does not hold replaced by its short 8.3 name, the
// others as they are, so that the model's folder, where its textures are, keeps its name; empty
// when such a name has no short form.
std::wstring ShortWhereNeeded(const std::filesystem::path& full) {
    std::filesystem::path result;
    std::string ignored;
    for (const std::filesystem::path& name : full) {
        if (ToAnsi(name.native(), &ignored)) {
            result /= name;
            continue;
        }
        const std::filesystem::path shortName =
            std::filesystem::path(ShortForm((result / name).native())).filename();
        if (shortName.empty() || !ToAnsi(shortName.native(), &ignored)) return {};
        result /= shortName;
    }
    return result.native();
}

PluginPath NativeForm(const std::filesystem::path& full) {
    const std::wstring& wide = full.native();
    std::string ansi;
    const bool converts = ToAnsi(wide, &ansi);
    if (converts && ansi.size() < kPathField) return {ansi, ""};
    // Short names where the code page needs them; then, for a path too long, short names
    // throughout, which may be shorter.
    for (const std::wstring& form :
         {converts ? std::wstring() : ShortWhereNeeded(full), ShortForm(wide)}) {
        std::string candidate;
        if (!form.empty() && ToAnsi(form, &candidate) && candidate.size() < kPathField)
            return {candidate, ""};
    }
    if (converts) return {"", TooLong(ansi.size())};
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES)
        return {"", "Cannot open the file."};
    return {"", "The path has letters that this system's code page does not hold, and it has no "
                "short name that Windows could give the plug-in instead: rename the file (or "
                "its folder) with letters of the system's language."};
}

#else

PluginPath NativeForm(const std::filesystem::path& full) {
    const std::string& bytes = full.native();
    if (bytes.size() >= kPathField) return {"", TooLong(bytes.size())};
    return {bytes, ""};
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
    std::error_code failure;
    const std::filesystem::path full = std::filesystem::absolute(file, failure);
    if (failure) return {"", "Cannot make a full path of it: " + failure.message() + "."};
    return NativeForm(full.lexically_normal());
}
