/*
 * Carries out the programs' file calls, with one set of bodies over Win32 handles and another over
 * POSIX descriptors, picked by _WIN32 and keeping to the same signatures. The system's failures
 * pass through LastError or ErrorOf, which sort them into a FileErrorKind and keep the raw code
 * beside it. ReadFileStart opens a file, then ReadFirst allocates the buffer and fills it through
 * ReadAt. ReadAt and WriteAll loop over partial transfers, each call capped by CallSize. A
 * FileHandle owns what an open call stored in it, and its destructor drops the result of closing,
 * so a writer that must know calls Close itself.
 */
#include "program_io/files.h"

#include <cerrno>
#include <cstring>

#include "program_io/file_system.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarnvel {

namespace {

FileError Failed(FileErrorKind kind, uint32_t code = 0, uint64_t bytes = 0) {
    return FileError{kind, code, bytes};
}

// The most one read or write call is handed: Windows' calls count in 32 bits, and Linux moves
// at most about 2 GiB a call.
constexpr size_t kLargestCall = size_t(1) << 30;

// ReadAt and WriteAll ask this again on each pass with what is left, so 2.5 GiB goes out as 1 GiB,
// 1 GiB and 0.5 GiB when every call moves all it is given. The result always fits a DWORD.
size_t CallSize(size_t size) {
    return size < kLargestCall ? size : kLargestCall;
}

#if defined(_WIN32)

HANDLE HandleOf(const FileHandle& file) {
    return reinterpret_cast<HANDLE>(file.handle);
}

// Never gives None: a code not listed here, zero included, becomes Other and keeps its number,
// from which FileErrorText gets the system's own words.
FileError ErrorOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return Failed(FileErrorKind::NotFound, error);
    case ERROR_ACCESS_DENIED:
        return Failed(FileErrorKind::AccessDenied, error);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Failed(FileErrorKind::InUse, error);
    // CreateFileW with CREATE_NEW reports a taken name by the first code, CreateHardLinkW and
    // MoveFileExW by the second; callers see one kind for both.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Failed(FileErrorKind::NameTaken, error);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Failed(FileErrorKind::DiskFull, error);
    case ERROR_WRITE_PROTECT:
        return Failed(FileErrorKind::ReadOnly, error);
    }
    return Failed(FileErrorKind::Other, error);
}

// Call it straight after the call that failed, since another system call in between may replace
// the thread's error value.
FileError LastError() {
    return ErrorOf(GetLastError());
}

// What a hard link is refused with where the file system makes none.
bool NoHardLinks(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}

#else

int DescriptorOf(const FileHandle& file) {
    return int(file.handle);
}

FileError ErrorOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Failed(FileErrorKind::NotFound, uint32_t(error));
    case EACCES:
    case EPERM:
        return Failed(FileErrorKind::AccessDenied, uint32_t(error));
    case EEXIST:
        return Failed(FileErrorKind::NameTaken, uint32_t(error));
    case EISDIR:
        return Failed(FileErrorKind::IsFolder, uint32_t(error));
    case ENOSPC:
    case EDQUOT:
        return Failed(FileErrorKind::DiskFull, uint32_t(error));
    case EROFS:
        return Failed(FileErrorKind::ReadOnly, uint32_t(error));
    }
    return Failed(FileErrorKind::Other, uint32_t(error));
}

FileError LastError() {
    return ErrorOf(errno);
}

// What link() is refused with where the file system makes no hard links.
bool NoHardLinks(int error) {
    // EPERM is tested here before ErrorOf could turn it into AccessDenied, because link() also
    // gives it where hard links are not supported. EMLINK means the file already has as many links
    // as it may have; a rename adds none, so it can still work.
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK;
}

#endif

// The file's first count bytes into one allocation of that many.
FileError ReadFirst(const FileHandle& file, size_t count, FileBytes& bytes) {
    // malloc(0) may return null, which would look like a lack of memory, so an empty file gets one
    // byte and ends with size 0 and a buffer that is not null. The memory has to come from malloc
    // because FreeBytes releases it with free.
    bytes.bytes.reset(static_cast<uint8_t*>(std::malloc(count > 0 ? count : 1)));
    if (bytes.bytes == nullptr) return Failed(FileErrorKind::OutOfMemory, 0, count);
    size_t got = 0;
    const FileError error = ReadAt(file, 0, bytes.bytes.get(), count, got);
    // Fewer bytes than count without an error means the file became shorter after its size was
    // taken: 100 expected and 60 read gives Cut with bytes 60.
    if (!error && got == count) {
        bytes.size = count;
        return {};
    }
    // The partial buffer is released, so on failure the caller holds an empty FileBytes.
    bytes = FileBytes{};
    return error ? error : Failed(FileErrorKind::Cut, 0, got);
}

} // namespace

std::string FileErrorText(const FileError& error) {
    switch (error.kind) {
    case FileErrorKind::None:
        return "no error";
    case FileErrorKind::NotFound:
        return "No such file or directory";
    case FileErrorKind::AccessDenied:
        return "Permission denied";
    case FileErrorKind::InUse:
        return "another program has the file open and does not share it";
    case FileErrorKind::NameTaken:
        return "File exists";
    case FileErrorKind::IsFolder:
        return "Is a directory";
    case FileErrorKind::NotAFile:
        return "it is a device or a pipe, not a file";
    case FileErrorKind::DiskFull:
        return "the disk is full";
    case FileErrorKind::ReadOnly:
        return "Read-only file system";
    case FileErrorKind::OutOfMemory:
        return "not enough memory";
    case FileErrorKind::Cut:
        return "the file ended before its size";
    case FileErrorKind::Other:
        break;
    }
#if defined(_WIN32)
    return SystemMessage(error.code);
#else
    return std::strerror(int(error.code));
#endif
}

FilePath FilePathOf(const std::filesystem::path& path) {
#if defined(_WIN32)
    return {LongPathForm(path)};
#else
    return {path.native()};
#endif
}

FileError ReadFileStart(const FilePath& path, size_t count, FileBytes& start, uint64_t& size) {
    start = FileBytes{};
    FileHandle file;
    if (const FileError error = OpenToRead(path, file, size)) return error;
    // The comparison is made in 64 bits and size is narrowed only when it is below count, so the
    // cast loses nothing. With a size of 10 and a count of 4, four bytes are read and size still
    // says 10.
    return ReadFirst(file, size < count ? size_t(size) : count, start);
}

#if defined(_WIN32)

FileHandle::~FileHandle() {
    if (handle != kClosed) CloseHandle(HandleOf(*this));
}

// The file handed in must be closed, as its handle is overwritten without being closed first; the
// other open calls expect the same. size stays 0 on every failure.
FileError OpenToRead(const FilePath& path, FileHandle& file, uint64_t& size) {
    size = 0;
    const HANDLE handle =
        CreateFileW(path.text.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // A folder opens only with backup semantics.
        const DWORD error = GetLastError();
        // The error was saved first because this call may change it. A folder fails with the same
        // access error as a forbidden file, and only the attributes tell them apart.
        const DWORD attributes = GetFileAttributesW(path.text.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return Failed(FileErrorKind::IsFolder, error);
        return ErrorOf(error);
    }
    // Stored before the checks below, so that the FileHandle closes it when one of them returns
    // early.
    file.handle = reinterpret_cast<intptr_t>(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) return Failed(FileErrorKind::NotAFile);
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(handle, &bytes)) return LastError();
    size = uint64_t(bytes.QuadPart);
    return {};
}

FileError ReadAt(const FileHandle& file, uint64_t offset, uint8_t* bytes, size_t count,
                 size_t& got) {
    got = 0;
    while (got < count) {
        // The offset travels with each call, so the read does not depend on where the file pointer
        // stands. It is split into 32-bit halves: position 0x100000010 becomes Offset 0x10 and
        // OffsetHigh 1.
        OVERLAPPED at{};
        const uint64_t position = offset + got;
        at.Offset = DWORD(position);
        at.OffsetHigh = DWORD(position >> 32);
        DWORD read = 0;
        if (!ReadFile(HandleOf(file), bytes + got, DWORD(CallSize(count - got)), &read, &at)) {
            // With an offset given, reading at or past the end fails with this code instead of
            // returning zero bytes. It is no error here; got simply stays below count.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return LastError();
        }
        if (read == 0) break;
        got += read;
    }
    return {};
}

// The share mode of 0 keeps everyone else from opening the new file until this handle is closed.
FileError CreateNewFile(const FilePath& path, FileHandle& file) {
    // CREATE_NEW fails on whatever has the name, a link of any kind among them, without opening
    // it.
    const HANDLE handle = CreateFileW(path.text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file.handle = reinterpret_cast<intptr_t>(handle);
    return {};
}

FileError OpenToWrite(const FilePath& path, FileHandle& file) {
    const HANDLE handle = CreateFileW(path.text.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    file.handle = reinterpret_cast<intptr_t>(handle);
    return {};
}

FileError WriteAll(const FileHandle& file, const uint8_t* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        DWORD wrote = 0;
        if (!WriteFile(HandleOf(file), bytes + done, DWORD(CallSize(size - done)), &wrote, nullptr))
            return LastError();
        // A call that succeeds but takes nothing would repeat forever, so it ends the loop as a
        // full disk. A size of 0 makes no call at all.
        if (wrote == 0) return Failed(FileErrorKind::DiskFull);
        done += wrote;
    }
    return {};
}

FileError Close(FileHandle& file) {
    if (file.handle == FileHandle::kClosed) return {};
    const BOOL closed = CloseHandle(HandleOf(file));
    // Cleared even when closing failed, so that neither the destructor nor a second Close closes
    // the same value again; by then it could belong to another file.
    file.handle = FileHandle::kClosed;
    return closed ? FileError{} : LastError();
}

FileError LinkToFreeName(const FilePath& from, const FilePath& name, bool& renamed) {
    renamed = false;
    if (CreateHardLinkW(name.text.c_str(), from.text.c_str(), nullptr)) return {};
    const DWORD error = GetLastError();
    if (!NoHardLinks(error)) return ErrorOf(error);
    // Without MOVEFILE_REPLACE_EXISTING the move fails on whatever has the name, and a link
    // there is not followed.
    if (!MoveFileExW(from.text.c_str(), name.text.c_str(), 0)) return LastError();
    renamed = true;
    return {};
}

FileError RemoveFile(const FilePath& path) {
    return DeleteFileW(path.text.c_str()) ? FileError{} : LastError();
}

// Copying is not allowed by the flags, so both paths must be on the same volume; otherwise the
// move fails as Other.
FileError MoveOnto(const FilePath& from, const FilePath& to) {
    return MoveFileExW(from.text.c_str(), to.text.c_str(), MOVEFILE_REPLACE_EXISTING) ? FileError{}
                                                                                      : LastError();
}

NameHolder WhatHasTheName(const FilePath& path) {
    // No access asked for: only what it is. A link whose target is missing opens as nothing.
    const HANDLE handle =
        CreateFileW(path.text.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // The open above follows links, while this looks at the name itself. A reparse point that
        // would not open counts as a link to nothing, and anything else that would not open as
        // Other. Nothing is never the answer on Windows.
        const DWORD attributes = GetFileAttributesW(path.text.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return NameHolder::LinkToNothing;
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? NameHolder::LinkToNothing
                                                                : NameHolder::Other;
    }
    BY_HANDLE_FILE_INFORMATION information;
    // Describes the target when the name is a link. If the information cannot be had, a disk
    // object is reported as File.
    const bool told = GetFileInformationByHandle(handle, &information) != 0;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return NameHolder::Other;
    if (told && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return NameHolder::Folder;
    return NameHolder::File;
}

uint64_t ThisProcessNumber() {
    return GetCurrentProcessId();
}

#else

FileHandle::~FileHandle() {
    if (handle != kClosed) close(DescriptorOf(*this));
}

FileError OpenToRead(const FilePath& path, FileHandle& file, uint64_t& size) {
    size = 0;
    // Without waiting: a pipe without a writer opens at once, and is then refused.
    const int descriptor = open(path.text.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    file.handle = descriptor;
    struct stat status;
    // Asks the open descriptor, not the path, so type and size belong to the file that will be
    // read even if the name changes hands meanwhile.
    if (fstat(descriptor, &status) != 0) return LastError();
    // Opening a folder read-only succeeds here, unlike on Windows, so it has to be refused by its
    // type.
    if (S_ISDIR(status.st_mode)) return Failed(FileErrorKind::IsFolder);
    if (!S_ISREG(status.st_mode)) return Failed(FileErrorKind::NotAFile);
    size = uint64_t(status.st_size);
    return {};
}

FileError ReadAt(const FileHandle& file, uint64_t offset, uint8_t* bytes, size_t count,
                 size_t& got) {
    got = 0;
    while (got < count) {
        const ssize_t read =
            pread(DescriptorOf(file), bytes + got, CallSize(count - got), off_t(offset + got));
        // A signal interrupted the call before it read anything; the same range is asked for
        // again.
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return LastError();
        if (read == 0) break;
        got += size_t(read);
    }
    return {};
}

FileError CreateNewFile(const FilePath& path, FileHandle& file) {
    // O_EXCL fails on whatever has the name, a link (to nothing too) among them, and O_NOFOLLOW
    // makes sure no link is ever followed.
    const int descriptor =
        open(path.text.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // ELOOP is what O_NOFOLLOW gives for a link, and here that means the name is taken. ErrorOf
    // would make it Other.
    if (descriptor < 0) return errno == ELOOP ? Failed(FileErrorKind::NameTaken) : LastError();
    file.handle = descriptor;
    return {};
}

FileError OpenToWrite(const FilePath& path, FileHandle& file) {
    // O_NONBLOCK is left out, unlike in OpenToRead: opening a pipe waits for its reader, and
    // writes to it wait for room instead of failing in WriteAll.
    const int descriptor =
        open(path.text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) return LastError();
    file.handle = descriptor;
    return {};
}

FileError WriteAll(const FileHandle& file, const uint8_t* bytes, size_t size) {
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = write(DescriptorOf(file), bytes + done, CallSize(size - done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return LastError();
        if (wrote == 0) return Failed(FileErrorKind::DiskFull);
        done += size_t(wrote);
    }
    return {};
}

FileError Close(FileHandle& file) {
    if (file.handle == FileHandle::kClosed) return {};
    const int closed = close(DescriptorOf(file));
    // Linux releases the descriptor even when close reports an error, so it must not be closed
    // again; the number may already be in use for another file.
    file.handle = FileHandle::kClosed;
    return closed == 0 ? FileError{} : LastError();
}

FileError LinkToFreeName(const FilePath& from, const FilePath& name, bool& renamed) {
    renamed = false;
    // A new link fails on whatever has the name, where a rename would replace it.
    if (link(from.text.c_str(), name.text.c_str()) == 0) return {};
    const int error = errno;
    if (!NoHardLinks(error)) return ErrorOf(error);
    // RENAME_NOREPLACE makes the check for a taken name and the rename one step, so a file that
    // appears in between is not overwritten.
    if (renameat2(AT_FDCWD, from.text.c_str(), AT_FDCWD, name.text.c_str(), RENAME_NOREPLACE) != 0)
        return LastError();
    renamed = true;
    return {};
}

FileError RemoveFile(const FilePath& path) {
    return unlink(path.text.c_str()) == 0 ? FileError{} : LastError();
}

// Works within one file system only; across two, rename fails and the error comes out as Other.
FileError MoveOnto(const FilePath& from, const FilePath& to) {
    return rename(from.text.c_str(), to.text.c_str()) == 0 ? FileError{} : LastError();
}

NameHolder WhatHasTheName(const FilePath& path) {
    // stat opens nothing, so a pipe or a device cannot block it.
    struct stat status;
    if (lstat(path.text.c_str(), &status) != 0) return NameHolder::Nothing;
    // lstat described the link itself; when stat succeeds it overwrites status with the target's.
    // A link to a folder thus passes this line and is reported as Folder below.
    if (S_ISLNK(status.st_mode) && stat(path.text.c_str(), &status) != 0)
        return NameHolder::LinkToNothing;
    if (S_ISDIR(status.st_mode)) return NameHolder::Folder;
    return S_ISREG(status.st_mode) ? NameHolder::File : NameHolder::Other;
}

uint64_t ThisProcessNumber() {
    return uint64_t(getpid());
}

#endif

} // namespace tarnvel
