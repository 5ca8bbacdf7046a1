#include "checker/texture_to_tga.h"

#include "common/ascii_case.h"
#include "textures/blp_texture.h"
#include "textures/dds_texture.h"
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

// count bytes at offset of the open texture file of size bytes, and nothing else.
int ReadRange(const FileHandle& file, uint64_t size, uint64_t offset, size_t count, uint8_t* bytes,
              TextureFailure& failure) {
    size_t got = 0;
    if (!ReadAt(file, offset, bytes, count, got) && got == count) return 1;
    return Refuse(failure, TextureFailureKind::ShortRead, offset + got, size);
}

// count bytes, in one allocation of their number.
int Allocate(size_t count, std::unique_ptr<uint8_t[], FreeBytes>& bytes, TextureFailure& failure) {
    bytes.reset(static_cast<uint8_t*>(std::malloc(count == 0 ? 1 : count)));
    return bytes != nullptr ? 1 : Refuse(failure, TextureFailureKind::OutOfMemory, count);
}

// The first mip level of a BLP file whose header passed: only the ranges the header names (the
// JPEG header or the palette, and the level) are read.
int DecodeBlpFile(const FileHandle& file, uint64_t size, const uint8_t* first, TextureImage& image,
                  TextureFailure& failure) {
    BlpHeader header{};
    if (!CheckBlpHeader(first, size, header, failure)) return 0;
    // Each range is at most MostBytesForPicture of a side of 8192, which the header check held
    // it to: both together fit a 32-bit size_t.
    const BlpRanges ranges = RangesOf(header);
    std::unique_ptr<uint8_t[], FreeBytes> bytes;
    if (!Allocate(size_t(ranges.contentSize) + ranges.levelSize, bytes, failure)) return 0;
    uint8_t* content = bytes.get();
    uint8_t* level = content + ranges.contentSize;
    return ReadRange(file, size, ranges.contentOffset, ranges.contentSize, content, failure) &&
           ReadRange(file, size, ranges.levelOffset, ranges.levelSize, level, failure) &&
           DecodeBlpLevel(header, content, level, image, failure);
}

// The first mip level of a DDS file: its header and that level, up to LevelEnd(), are read, and
// nothing after them. The header is read again with the level and checked again there, so that
// what is decoded is what was read.
int DecodeDdsFile(const FileHandle& file, uint64_t size, const uint8_t* first, size_t count,
                  TextureImage& image, TextureFailure& failure) {
    DdsLayout layout;
    if (!CheckDdsHeader(first, count, size, layout, failure)) return 0;
    // At most the header and 8192 x 8192 pixels of 4 bytes, which the header check held it to.
    const size_t end = layout.LevelEnd();
    std::unique_ptr<uint8_t[], FreeBytes> bytes;
    return Allocate(end, bytes, failure) && ReadRange(file, size, 0, end, bytes.get(), failure) &&
           DecodeDds(bytes.get(), end, image, failure);
}

// Decodes the first mip level of the texture file, read in two steps: its first
// kTextureDecidingBytes, which tell its format and are checked, then only what its header names
// for the first mip level, never the whole file, so that what a file makes the run read and hold
// is bounded by the picture its header declares, however large the file is.
int DecodeTextureFile(const fs::path& texture, TextureImage& image, TextureFailure& failure,
                      TextureFormat& format) {
    const std::string name = texture.filename().string();
    format = TextureFormat::Blp;
    FormatNamed(name.data(), name.size(), &format);
    FileHandle file;
    uint64_t size = 0;
    if (const FileError error = OpenToRead(FilePathOf(texture), file, size))
        return RefuseRead(failure, error, size);
    uint8_t first[kTextureDecidingBytes];
    const size_t count = size < sizeof first ? size_t(size) : sizeof first;
    if (!ReadRange(file, size, 0, count, first, failure)) return 0;
    format = FormatOfBytes(first, count, format);
    return format == TextureFormat::Dds ? DecodeDdsFile(file, size, first, count, image, failure)
                                        : DecodeBlpFile(file, size, first, image, failure);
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

TgaOutcome ConvertTextureToTga(const fs::path& texture, const fs::path& tga,
                               TextureFailure& failure, NameHolder* holder, TextureFormat* format) {
    TextureImage image;
    TextureFormat read = TextureFormat::Blp;
    const int decoded = DecodeTextureFile(texture, image, failure, read);
    if (format != nullptr) *format = read;
    if (!decoded) return TgaOutcome::Failed;
    return WriteTgaFile(image, tga, failure, holder);
}

} // namespace tarnvel
