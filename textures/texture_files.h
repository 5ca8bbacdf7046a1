// The few file operations the TGA writer needs, with any path the system gives (wide on Windows).
// Each answers 0 or the C library's error number (errno values on both systems).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "textures/blp_texture.h"

struct FileBytes {
    size_t size = 0;
    std::unique_ptr<uint8_t[], FreeBytes> bytes;
};

// The file opened for reading, and its size. Answers 1, or 0 with failure saying why (nothing
// is left open).
int OpenWithSize(const std::filesystem::path& path, int& handle, int64_t& size,
                 TextureFailure& failure);

// count bytes at offset of the open file of size bytes into bytes, and nothing else. Answers 1,
// or 0 with failure saying why (as many bytes as the file gave).
int ReadFileRange(int handle, uint64_t size, uint64_t offset, size_t count, uint8_t* bytes,
                  TextureFailure& failure);

// The first count bytes of the file (all of a shorter one), in one allocation of that many, and
// the file's size; nothing past them is read. Answers 1, or 0 with failure saying why.
int ReadFileStart(const std::filesystem::path& path, size_t count, FileBytes& start,
                  uint64_t& fileSize, TextureFailure& failure);

// Whether anything, a file, a folder or a link, has that name.
bool NameTaken(const std::filesystem::path& path);
// Removes the file; one that is not there is no error.
int RemoveFileIfThere(const std::filesystem::path& path);
// Creates a file of that name for writing, failing (EEXIST) when the name is taken.
int CreateNewFile(const std::filesystem::path& path, int& handle);
int WriteAll(int handle, const uint8_t* bytes, size_t size);
int CloseFile(int handle);
// Gives the file from the name to; never replaces what has that name (EEXIST). from is gone on
// success.
int MoveToFreeName(const std::filesystem::path& from, const std::filesystem::path& to);

// The system's words for an error number.
std::string SystemErrorText(int error);
