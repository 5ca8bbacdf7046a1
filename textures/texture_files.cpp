/*
 * Reads and writes files through raw descriptors, with one set of thin wrappers for Windows and
 * one for POSIX systems beneath shared loops. Reading goes from OpenWithSize to ReadFileRange;
 * ReadFileStart joins the two and closes the handle itself. The reading steps answer 1 or 0 and
 * fill a TextureFailure, while the writing steps answer 0 or an errno value, so success is tested
 * the opposite way. A handle given by OpenWithSize or CreateNewFile belongs to the caller until
 * CloseFile.
 */
#include "textures/texture_files.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
int OpenForReading(const std::filesystem::path& path) {
    // Binary mode matters: in text mode the C runtime would turn CR LF into LF and end at a Ctrl-Z
    // byte, so counts would not match the file's size.
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
}
int64_t FileSizeOf(int handle) {
    struct _stat64 status;
    return _fstat64(handle, &status) == 0 ? int64_t(status.st_size) : -1;
}
// _read and _write take at most INT_MAX bytes a call.
constexpr size_t kLargestCall = size_t(1) << 30;
long ReadSome(int handle, uint8_t* bytes, size_t size) {
    // A request above 1 GiB is cut, so a short count here does not mean the end of the file;
    // ReadFileRange keeps asking for the rest.
    return _read(handle, bytes, unsigned(size < kLargestCall ? size : kLargestCall));
}
bool SeekTo(int handle, uint64_t offset) {
    return _lseeki64(handle, int64_t(offset), SEEK_SET) >= 0;
}
long WriteSome(int handle, const uint8_t* bytes, size_t size) {
    return _write(handle, bytes, unsigned(size < kLargestCall ? size : kLargestCall));
}
#else
int OpenForReading(const std::filesystem::path& path) {
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
int64_t FileSizeOf(int handle) {
    struct stat status;
    if (fstat(handle, &status) != 0) return -1;
    // A folder opens for reading too; it has no bytes to give.
    if (S_ISDIR(status.st_mode)) {
        // fstat succeeded, so errno is set by hand for OpenWithSize to turn into words.
        errno = EISDIR;
        return -1;
    }
    return int64_t(status.st_size);
}
long ReadSome(int handle, uint8_t* bytes, size_t size) {
    return long(read(handle, bytes, size));
}
bool SeekTo(int handle, uint64_t offset) {
    return lseek(handle, off_t(offset), SEEK_SET) >= 0;
}
long WriteSome(int handle, const uint8_t* bytes, size_t size) {
    return long(write(handle, bytes, size));
}
#endif

} // namespace

int OpenWithSize(const std::filesystem::path& path, int& handle, int64_t& size,
                 TextureFailure& failure) {
    handle = OpenForReading(path);
    if (handle < 0)
        return RefuseSaying(failure, TextureFailureKind::CannotOpen, std::strerror(errno));
    size = FileSizeOf(handle);
    if (size >= 0) return 1;
    // Closing can change errno, so the reason is kept before the handle is released.
    const int error = errno;
    CloseFile(handle);
    return RefuseSaying(failure, TextureFailureKind::CannotOpen, std::strerror(error));
}

int ReadFileRange(int handle, uint64_t size, uint64_t offset, size_t count, uint8_t* bytes,
                  TextureFailure& failure) {
    size_t done = 0;
    if (SeekTo(handle, offset)) {
        while (done < count) {
            const long got = ReadSome(handle, bytes + done, count - done);
            // A signal can interrupt a read before any byte arrives; it is tried again rather than
            // taken for a failure.
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += size_t(got);
        }
    }
    if (done == count) return 1;
    // The number told is the position reached in the file: 40 bytes got from offset 100 are
    // reported as 140.
    return Refuse(failure, TextureFailureKind::ShortRead, offset + done, size);
}

namespace {

// The first count bytes of the open file into file, in one allocation; the handle is closed.
int ReadFirst(int handle, size_t count, uint64_t size, FileBytes& file, TextureFailure& failure) {
    file.size = count;
    // malloc may answer null for 0 bytes, which would make an empty file look like a lack of
    // memory, so at least 1 is asked for.
    file.bytes.reset(static_cast<uint8_t*>(std::malloc(count > 0 ? count : 1)));
    if (file.bytes == nullptr) {
        CloseFile(handle);
        file = FileBytes{};
        return Refuse(failure, TextureFailureKind::OutOfMemory, count);
    }
    const int read = ReadFileRange(handle, size, 0, count, file.bytes.get(), failure);
    CloseFile(handle);
    if (!read) file = FileBytes{};
    return read;
}

} // namespace

int ReadFileStart(const std::filesystem::path& path, size_t count, FileBytes& start,
                  uint64_t& fileSize, TextureFailure& failure) {
    start = FileBytes{};
    fileSize = 0;
    int handle = -1;
    int64_t size = 0;
    if (!OpenWithSize(path, handle, size, failure)) return 0;
    fileSize = uint64_t(size);
    // A 100-byte file asked for 156 bytes gives its 100 and no ShortRead. The size is narrowed to
    // size_t only when it is below count, so it fits.
    return ReadFirst(handle, fileSize < count ? size_t(fileSize) : count, fileSize, start, failure);
}

#if defined(_WIN32)
bool NameTaken(const std::filesystem::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int RemoveFileIfThere(const std::filesystem::path& path) {
    if (DeleteFileW(path.c_str())) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
    return error == ERROR_ACCESS_DENIED ? EACCES : EIO;
}

int CreateNewFile(const std::filesystem::path& path, int& handle) {
    handle = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return handle < 0 ? errno : 0;
}

int CloseFile(int handle) {
    return _close(handle) == 0 ? 0 : errno;
}

int MoveToFreeName(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name.
    if (MoveFileExW(from.c_str(), to.c_str(), 0)) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return EEXIST;
    return error == ERROR_ACCESS_DENIED ? EACCES : EIO;
}
#else
bool NameTaken(const std::filesystem::path& path) {
    // Where the name cannot even be looked at, creating the file tells why.
    struct stat status;
    // lstat looks at a link itself, so one whose target is gone still counts as taken.
    return lstat(path.c_str(), &status) == 0;
}

int RemoveFileIfThere(const std::filesystem::path& path) {
    // ENOTDIR means a parent in the path is no folder, so the file cannot be there either.
    return unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR ? 0 : errno;
}

int CreateNewFile(const std::filesystem::path& path, int& handle) {
    handle = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return handle < 0 ? errno : 0;
}

int CloseFile(int handle) {
    return close(handle) == 0 ? 0 : errno;
}

int MoveToFreeName(const std::filesystem::path& from, const std::filesystem::path& to) {
    // A new link fails when anything has the name, where a rename would replace it.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}
#endif

int WriteAll(int handle, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const long wrote = WriteSome(handle, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        // A write that takes nothing and gives no error is told as a full disk; without this the
        // loop could go on forever.
        if (wrote == 0) return ENOSPC;
        done += size_t(wrote);
    }
    return 0;
}

std::string SystemErrorText(int error) {
    return std::strerror(error);
}
