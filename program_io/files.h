// The programs' one way to files: every open, read, write, link, rename and removal that the
// checker and the reference host make of their own goes through here (the plug-in's own calls,
// the folder listings and the model's read among them, stay the plug-in's). Each call is handed
// a FilePath, made once beforehand: on Windows the full path in the long-path form, so that no
// call meets the 260-character limit and a network path is taken as it is. Where a file is
// made, nothing that has its name is ever opened, followed, replaced or removed: a link of any
// kind, to nothing too, counts as taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tarnvel {

// A path in the form every call below takes: on Windows the full path in the long-path form
// (\\?\C:\..., \\?\UNC\server\share\...), elsewhere the path as given.
struct FilePath {
    std::filesystem::path::string_type text;
};

FilePath FilePathOf(const std::filesystem::path& path);

enum class FileErrorKind : uint8_t {
    None,
    NotFound,     // nothing has the name, or a folder on its way is missing
    AccessDenied, // this user may not
    InUse,        // another program holds the file without sharing it
    NameTaken,    // something has the name: a file, a folder, a link (to nothing too), a pipe
    IsFolder,     // a folder where a file was to be read
    NotAFile,     // a device or a pipe where a file was to be read
    DiskFull,
    ReadOnly,    // the disk may not be written at all
    OutOfMemory, // bytes: asked for
    Cut,         // bytes: read before the file ended short of its size
    Other,       // code: the system's
};

struct FileError {
    FileErrorKind kind = FileErrorKind::None;
    uint32_t code = 0;  // the system's own: errno, or GetLastError's on Windows
    uint64_t bytes = 0; // as the kind says

    explicit operator bool() const { return kind != FileErrorKind::None; }
};

// The error in a few words for a line, without a full stop: the same words on every system for
// each kind ("Permission denied", "the disk is full"), the system's own for the others.
std::string FileErrorText(const FileError& error);

// An open file: a descriptor, or on Windows a HANDLE; closed when it goes (Close tells what
// closing says).
struct FileHandle {
    static constexpr intptr_t kClosed = -1;
    intptr_t handle = kClosed;

    FileHandle() = default;
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
};

// Opens a file to read, without waiting for anything (a pipe or a device is refused as NotAFile,
// a folder as IsFolder), and tells its size.
FileError OpenToRead(const FilePath& path, FileHandle& file, uint64_t& size);

// count bytes from offset into bytes; got says how many there were (fewer at the file's end).
FileError ReadAt(const FileHandle& file, uint64_t offset, uint8_t* bytes, size_t count,
                 size_t& got);

// Makes a new file to write: NameTaken when anything has the name; what has it is never opened.
FileError CreateNewFile(const FilePath& path, FileHandle& file);

// Opens what has the name to write, emptying a file and following a link, or makes a file:
// only for an output the user named (a terminal, a pipe, a device, a link's target).
FileError OpenToWrite(const FilePath& path, FileHandle& file);

// All of bytes, in one call of ours, however many the system takes.
FileError WriteAll(const FileHandle& file, const uint8_t* bytes, size_t size);

// Closes the file; a write the system held back may fail now.
FileError Close(FileHandle& file);

// Gives the file at from a second name, never replacing what has that name (NameTaken): a hard
// link; where the file system makes none (FAT32, some network shares), a rename that replaces
// nothing. renamed says which: after a link from keeps its name, after a rename it is gone.
FileError LinkToFreeName(const FilePath& from, const FilePath& name, bool& renamed);

// Removes the file of that name: only for the programs' own files, which no one else named.
FileError RemoveFile(const FilePath& path);

// Renames from onto to, replacing the file that has the name: for an output the user named.
FileError MoveOnto(const FilePath& from, const FilePath& to);

enum class NameHolder : uint8_t {
    Nothing,
    File,          // a file, or a link to one
    Folder,        // a folder, or a link or junction to one
    LinkToNothing, // a link whose target is missing
    Other,         // a device, a pipe, a socket
};

// What has a name that is taken (a listing showed it, or a create or a link met it), to tell
// the user; opens nothing that could block or be used up. On Windows a taken name that opens as
// nothing is a link to nothing: Wine shows such a link as no name at all.
NameHolder WhatHasTheName(const FilePath& path);

// A number of this process's that no other running process has: what names the files of one
// run apart from another's.
uint64_t ThisProcessNumber();

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// Bytes read from a file, in one allocation of their count.
struct FileBytes {
    size_t size = 0;
    std::unique_ptr<uint8_t[], FreeBytes> bytes;
};

// The first count bytes of the file (all of a shorter one) and its size; nothing past them is
// read.
FileError ReadFileStart(const FilePath& path, size_t count, FileBytes& start, uint64_t& size);

} // namespace tarnvel
