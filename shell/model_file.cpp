#include "shell/model_file.h"

#include <cstdint>

#include "common/failure.h"
#include "mdx/model_memory.h"
#include "platform/win32.h"

namespace tarnvel {

namespace {

// Each read call asks for at most this much, so that no single request is larger than what
// every file system, network shares included, answers in one go.
constexpr DWORD kReadChunk = DWORD(1) << 24;

// Why a path did not open, from the system's error right after the attempt.
FailureKind WhyNotOpened(const char* path, DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FailureKind::NoSuchFile;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FailureKind::FileInUse;
    case ERROR_ACCESS_DENIED: {
        // Windows answers a folder so too: it opens only with backup rights.
        const DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return FailureKind::IsFolder;
        return FailureKind::AccessDenied;
    }
    default:
        return FailureKind::CannotOpen;
    }
}

// Reads the open file into one buffer of exactly its length, held by the cursor. From here on
// the plug-in's memory is bounded by the file's size.
int LoadOpenFile(HANDLE file, ByteCursor& cursor) {
    // Only a file on a disk is read: a device or a pipe may never end, or wait for a writer.
    const DWORD type = GetFileType(file);
    TARNVEL_CHECK(type != FILE_TYPE_PIPE, FailureKind::IsPipe);
    TARNVEL_CHECK(type == FILE_TYPE_DISK, FailureKind::IsDevice);
    // In 64 bits on every target, so that a file of more than 2 GB is told as too large rather
    // than as unreadable.
    LARGE_INTEGER length{};
    TARNVEL_CHECK(GetFileSizeEx(file, &length) && length.QuadPart >= 0, FailureKind::CannotOpen);
    // The cursor counts in 32 bits; a longer file is refused, not cut.
    TARNVEL_CHECK(uint64_t(length.QuadPart) <= UINT32_MAX, FailureKind::FileTooLarge,
                  uint64_t(length.QuadPart));
    TARNVEL_CHECK(length.QuadPart > 0, FailureKind::EmptyFile);
    const uint32_t size = uint32_t(length.QuadPart);
    SetMemoryBound(size);
    uint8_t* data = AllocateArray<uint8_t>(size);
    TARNVEL_CHECK(data != nullptr);
    cursor.data = data;
    cursor.size = size;
    cursor.position = 0;
    uint32_t got = 0;
    while (got < size) {
        const uint32_t left = size - got;
        DWORD read = 0;
        if (!ReadFile(file, data + got, left < kReadChunk ? left : kReadChunk, &read, nullptr) ||
            read == 0)
            break;
        got += read;
    }
    TARNVEL_CHECK(got == size, FailureKind::ShortRead, got, size);
    return 1;
}

} // namespace

int LoadModelFile(ByteCursor& cursor, const char* path) {
    // Shared for writing too, as the C runtime opens a file for reading: a file another program
    // holds open for writing still reads. The open does not wait for the other end of a pipe.
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    TARNVEL_CHECK(file != INVALID_HANDLE_VALUE, WhyNotOpened(path, error));
    const int loaded = LoadOpenFile(file, cursor);
    CloseHandle(file);
    return loaded;
}

} // namespace tarnvel
