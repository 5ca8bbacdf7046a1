#include "checker/blp_to_tga.h"

#include "common/ascii_case.h"
#include "textures/blp_texture.h"
#include "textures/tga_file.h"

namespace tarnvel {

namespace {

namespace fs = std::filesystem;

// How many temporary names a run tries for one TGA: the first is taken only when a run of the
// same process number was interrupted there, or the user made that name.
constexpr uint32_t kTemporaryAttempts = 8;

TgaOutcome Fail(TextureFailure& failure, TextureFailureKind kind, const FileError& error) {
    RefuseSaying(failure, kind, FileErrorText(error).c_str());
    return TgaOutcome::Failed;
}

// count bytes at offset of the open BLP file of size bytes, and nothing else.
int ReadRange(const FileHandle& file, uint64_t size, uint64_t offset, size_t count, uint8_t* bytes,
              TextureFailure& failure) {
    size_t got = 0;
    if (!ReadAt(file, offset, bytes, count, got) && got == count) return 1;
    return Refuse(failure, TextureFailureKind::ShortRead, offset + got, size);
}

int CheckedHeader(const FileHandle& file, uint64_t size, BlpHeader& header,
                  TextureFailure& failure) {
    uint8_t first[kBlpDecidingBytes];
    const size_t count = size < kBlpDecidingBytes ? size_t(size) : kBlpDecidingBytes;
    return ReadRange(file, size, 0, count, first, failure) &&
           CheckBlpHeader(first, size, header, failure);
}

// Decodes the first mip level of the BLP file, read in two steps: its first kBlpDecidingBytes,
// checked, then only the ranges the header names for the first mip level (the JPEG header or the
// palette, and the level), never the whole file, so that what a file makes the run read and hold
// is bounded by the picture its header declares, however large the file is.
int DecodeBlpFile(const fs::path& blp, TextureImage& image, TextureFailure& failure) {
    FileHandle file;
    uint64_t size = 0;
    if (const FileError error = OpenToRead(FilePathOf(blp), file, size))
        return RefuseRead(failure, error, size);
    BlpHeader header{};
    if (!CheckedHeader(file, size, header, failure)) return 0;
    // Each range is at most MostBytesForPicture of a side of 8192, which the header check held
    // it to: both together fit a 32-bit size_t.
    const BlpRanges ranges = RangesOf(header);
    const size_t count = size_t(ranges.contentSize) + ranges.levelSize;
    const std::unique_ptr<uint8_t[], FreeBytes> bytes(static_cast<uint8_t*>(std::malloc(count)));
    if (bytes == nullptr) return Refuse(failure, TextureFailureKind::OutOfMemory, count);
    uint8_t* content = bytes.get();
    uint8_t* level = content + ranges.contentSize;
    return ReadRange(file, size, ranges.contentOffset, ranges.contentSize, content, failure) &&
           ReadRange(file, size, ranges.levelOffset, ranges.levelSize, level, failure) &&
           DecodeBlpLevel(header, content, level, image, failure);
}

// Makes the run's temporary file beside tga, under the first of its names that is free.
FileError CreateTemporary(const fs::path& tga, FileHandle& file, FilePath& temporary) {
    FileError error;
    for (uint32_t attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary = FilePathOf(TgaTemporaryPath(tga, attempt));
        error = CreateNewFile(temporary, file);
        if (error.kind != FileErrorKind::NameTaken) return error;
    }
    return error;
}

} // namespace

TgaOutcome WriteTgaFile(TextureImage& image, const fs::path& tga, TextureFailure& failure,
                        NameHolder* holder) {
    const TgaBytes bytes = TgaFileBytes(image);
    // Every name is made before the file is.
    const FilePath target = FilePathOf(tga);
    FilePath temporary;
    FileHandle file;
    if (const FileError error = CreateTemporary(tga, file, temporary))
        return Fail(failure, TextureFailureKind::CannotWrite, error);
    FileError error = WriteAll(file, bytes.data, bytes.size);
    const FileError closed = Close(file);
    if (!error) error = closed;
    if (error) {
        RemoveFile(temporary);
        return Fail(failure, TextureFailureKind::WriteFailed, error);
    }
    bool renamed = false;
    error = LinkToFreeName(temporary, target, renamed);
    if (!renamed) RemoveFile(temporary);
    if (!error) return TgaOutcome::Written;
    if (error.kind != FileErrorKind::NameTaken)
        return Fail(failure, TextureFailureKind::CannotWrite, error);
    if (holder != nullptr) *holder = WhatHasTheName(target);
    return TgaOutcome::AlreadyThere;
}

fs::path TgaTemporaryPath(const fs::path& tga, uint32_t attempt) {
    // Appended piece by piece: mingw's gcc 12 warns of an overlap in a string's operator+.
    std::string suffix = ".";
    suffix += std::to_string(ThisProcessNumber());
    if (attempt > 0) {
        suffix += '-';
        suffix += std::to_string(attempt);
    }
    suffix += kTgaPartialSuffix;
    fs::path temporary = tga;
    temporary += suffix;
    return temporary;
}

bool IsTgaTemporaryName(const std::string& tgaName, const std::string& name) {
    const size_t suffix = sizeof kTgaPartialSuffix - 1;
    if (name.size() < tgaName.size() + suffix || name[tgaName.size()] != '.') return false;
    return SameIgnoringAsciiCase(name.data(), tgaName.data(), tgaName.size()) &&
           SameIgnoringAsciiCase(name.data() + name.size() - suffix, kTgaPartialSuffix, suffix);
}

int RefuseRead(TextureFailure& failure, const FileError& error, uint64_t size) {
    switch (error.kind) {
    case FileErrorKind::OutOfMemory:
        return Refuse(failure, TextureFailureKind::OutOfMemory, error.bytes);
    case FileErrorKind::Cut:
        return Refuse(failure, TextureFailureKind::ShortRead, error.bytes, size);
    default:
        return RefuseSaying(failure, TextureFailureKind::CannotOpen, FileErrorText(error).c_str());
    }
}

TgaOutcome ConvertBlpToTga(const fs::path& blp, const fs::path& tga, TextureFailure& failure,
                           NameHolder* holder) {
    TextureImage image;
    if (!DecodeBlpFile(blp, image, failure)) return TgaOutcome::Failed;
    return WriteTgaFile(image, tga, failure, holder);
}

} // namespace tarnvel
