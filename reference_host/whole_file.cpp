#include "reference_host/whole_file.h"

#include <system_error>

#include "program_io/files.h"

namespace fs = std::filesystem;

using tarnvel::FilePath;
using tarnvel::FilePathOf;

namespace {

// Nothing allocates while the file exists half written: a host that runs out of memory then
// ends without leaving one.
bool Written(tarnvel::FileHandle& file, const std::string& text) {
    const bool written =
        !tarnvel::WriteAll(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return !tarnvel::Close(file) && written;
}

// Into what has the name: a device, a pipe, a link's target.
bool WriteInto(const FilePath& path, const std::string& text) {
    tarnvel::FileHandle file;
    return !tarnvel::OpenToWrite(path, file) && Written(file, text);
}

// Into a new file of that name, removed again when the write fails.
bool WriteNew(const FilePath& path, const std::string& text) {
    tarnvel::FileHandle file;
    if (tarnvel::CreateNewFile(path, file)) return false;
    if (Written(file, text)) return true;
    tarnvel::RemoveFile(path);
    return false;
}

// A name beside target that no other process writing the same target at once would take.
fs::path TemporaryBeside(const fs::path& target) {
    fs::path name = target.filename();
    name += ".partial-" + std::to_string(tarnvel::ThisProcessNumber());
    return target.parent_path() / name;
}

} // namespace

bool WriteWholeFile(const fs::path& path, const std::string& text) {
    std::error_code failure;
    const fs::file_status status = fs::status(path, failure);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return WriteInto(FilePathOf(path), text);
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, failure))) {
        // A link that names nothing yet is written through, as opening it would.
        if (!fs::exists(status)) return WriteInto(FilePathOf(path), text);
        target = fs::canonical(path, failure);
        if (failure) return false;
    }
    // Every name is made before the file is.
    const FilePath temporary = FilePathOf(TemporaryBeside(target));
    const FilePath replaced = FilePathOf(target);
    if (!WriteNew(temporary, text)) return false;
    if (tarnvel::MoveOnto(temporary, replaced)) {
        tarnvel::RemoveFile(temporary);
        return false;
    }
    return true;
}
