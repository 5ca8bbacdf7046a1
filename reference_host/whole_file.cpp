#include "reference_host/whole_file.h"

#include <cstdio>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Unbuffered, so that nothing is allocated while the file exists half written: a host that runs
// out of memory then ends without leaving one.
bool WriteTo(const fs::path& path, const std::string& text) {
#if defined(_WIN32)
    std::FILE* file = _wfopen(path.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool written =
        text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// A name beside target that no other process writing the same target at once would take.
fs::path TemporaryBeside(const fs::path& target) {
#if defined(_WIN32)
    const long long process = _getpid();
#else
    const long long process = getpid();
#endif
    fs::path name = target.filename();
    name += ".partial-" + std::to_string(process);
    return target.parent_path() / name;
}

} // namespace

bool WriteWholeFile(const fs::path& path, const std::string& text) {
    std::error_code failure;
    const fs::file_status status = fs::status(path, failure);
    if (fs::exists(status) && !fs::is_regular_file(status)) return WriteTo(path, text);
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, failure))) {
        // A link that names nothing yet is written through, as opening it would.
        if (!fs::exists(status)) return WriteTo(path, text);
        target = fs::canonical(path, failure);
        if (failure) return false;
    }
    // Every name is made before the file is, and nothing below allocates.
    const fs::path temporary = TemporaryBeside(target);
    std::error_code ignored;
    if (!WriteTo(temporary, text)) {
        fs::remove(temporary, ignored);
        return false;
    }
    fs::rename(temporary, target, failure);
    if (failure) {
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}
