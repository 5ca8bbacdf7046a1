// Reading an existing file through the Win32 file calls, with POSIX underneath. Only what the
// plug-in relies on is modelled: CreateFileA opens for reading, never blocks (a FIFO without a
// writer opens at once) and, like Windows without FILE_FLAG_BACKUP_SEMANTICS, refuses a folder
// with ERROR_ACCESS_DENIED; GetFileType tells a file from a device or a pipe. With no access
// asked for, CreateFileA opens the name for its attributes only (O_PATH), and with backup
// semantics a folder too, named as the plug-in joins names to a folder: with backslashes, which
// become slashes. GetFileInformationByHandle tells the device and inode as the volume and the
// file's index. Windows' sharing modes have no POSIX counterpart and are not modelled. A handle
// is the descriptor plus one, so that no handle is null.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/standin/win32_standin.h"

namespace {

thread_local DWORD gLastError = ERROR_SUCCESS;

// The system error Windows gives where POSIX gives errno.
DWORD ErrorOf(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_READ_FAULT;
    }
    return ERROR_GEN_FAILURE;
}

HANDLE HandleOf(int descriptor) {
    return reinterpret_cast<HANDLE>(intptr_t(descriptor) + 1);
}

// The descriptor behind a handle, or -1 for one no call of ours gave.
int DescriptorOf(HANDLE handle) {
    const intptr_t value = reinterpret_cast<intptr_t>(handle);
    return value > 0 && value - 1 <= intptr_t(INT32_MAX) ? int(value - 1) : -1;
}

BOOL Failed(DWORD error) {
    gLastError = error;
    return FALSE;
}

} // namespace

extern "C" {

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
    if (path == nullptr || (access != GENERIC_READ && access != 0) ||
        disposition != OPEN_EXISTING) {
        gLastError = ERROR_INVALID_PARAMETER;
        return INVALID_HANDLE_VALUE;
    }
    const bool folders = (flags & FILE_FLAG_BACKUP_SEMANTICS) != 0;
    char slashed[4096];
    if (folders) {
        const size_t length = std::strlen(path);
        if (length >= sizeof slashed) {
            gLastError = ERROR_FILENAME_EXCED_RANGE;
            return INVALID_HANDLE_VALUE;
        }
        for (size_t i = 0; i <= length; ++i)
            slashed[i] = path[i] == '\\' ? '/' : path[i];
    }
    const int mode = access == 0 ? O_PATH : O_RDONLY | O_NONBLOCK | O_NOCTTY;
    int descriptor = -1;
    do {
        descriptor = open(folders ? slashed : path, mode | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        gLastError = ErrorOf(errno);
        return INVALID_HANDLE_VALUE;
    }
    // With backup semantics any name opens, a folder among them: there is nothing to refuse.
    if (folders) {
        gLastError = ERROR_SUCCESS;
        return HandleOf(descriptor);
    }
    struct stat status;
    const bool told = fstat(descriptor, &status) == 0;
    if (!told || S_ISDIR(status.st_mode)) {
        gLastError = told ? ERROR_ACCESS_DENIED : ErrorOf(errno);
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    gLastError = ERROR_SUCCESS;
    return HandleOf(descriptor);
}

DWORD GetFileType(HANDLE file) {
    struct stat status;
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        gLastError = ERROR_INVALID_HANDLE;
        return FILE_TYPE_UNKNOWN;
    }
    gLastError = ERROR_SUCCESS;
    if (S_ISREG(status.st_mode)) return FILE_TYPE_DISK;
    if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
    return FILE_TYPE_UNKNOWN; // a block device: Windows has no such kind of handle
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    struct stat status;
    const int descriptor = DescriptorOf(file);
    if (size == nullptr) return Failed(ERROR_INVALID_PARAMETER);
    if (descriptor < 0 || fstat(descriptor, &status) != 0) return Failed(ERROR_INVALID_HANDLE);
    size->QuadPart = int64_t(status.st_size);
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
    struct stat status;
    const int descriptor = DescriptorOf(file);
    if (information == nullptr) return Failed(ERROR_INVALID_PARAMETER);
    if (descriptor < 0 || fstat(descriptor, &status) != 0) return Failed(ERROR_INVALID_HANDLE);
    std::memset(information, 0, sizeof *information);
    information->dwFileAttributes =
        S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // The serial number has 32 bits: both halves of the device number go into it.
    const uint64_t device = uint64_t(status.st_dev);
    information->dwVolumeSerialNumber = DWORD(device ^ (device >> 32));
    const uint64_t inode = uint64_t(status.st_ino);
    information->nFileIndexHigh = DWORD(inode >> 32);
    information->nFileIndexLow = DWORD(inode);
    return TRUE;
}

// One read of at most toRead bytes; 0 bytes read and TRUE at the end of the file, as on Windows.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read != nullptr) *read = 0;
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0) return Failed(ERROR_INVALID_HANDLE);
    if (buffer == nullptr || read == nullptr || overlapped != nullptr)
        return Failed(ERROR_INVALID_PARAMETER);
    ssize_t got = -1;
    do {
        got = ::read(descriptor, buffer, toRead);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Failed(ErrorOf(errno));
    *read = DWORD(got);
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    const int descriptor = DescriptorOf(handle);
    if (descriptor < 0 || close(descriptor) != 0) return Failed(ERROR_INVALID_HANDLE);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
    struct stat status;
    if (path == nullptr) {
        gLastError = ERROR_INVALID_PARAMETER;
        return INVALID_FILE_ATTRIBUTES;
    }
    if (stat(path, &status) != 0) {
        gLastError = ErrorOf(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetLastError() {
    return gLastError;
}

void SetLastError(DWORD error) {
    gLastError = error;
}

} // extern "C"
