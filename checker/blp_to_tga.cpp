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

// The whole BLP file, in one allocation of its size.
int ReadBlpFile(const fs::path& blp, FileBytes& bytes, TextureFailure& failure) {
    uint64_t size = 0;
    // Every offset of a BLP file is 32 bits.
    const FileError error = ReadWholeFile(FilePathOf(blp), UINT32_MAX, bytes, size);
    if (!error) return 1;
    if (error.kind == FileErrorKind::TooLarge)
        return Refuse(failure, TextureFailureKind::FileTooLarge, size);
    return RefuseRead(failure, error, size);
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

// Writes the TGA's bytes as the file tga, never over anything.
TgaOutcome WriteTga(const TgaBytes& bytes, const fs::path& tga, TextureFailure& failure,
                    NameHolder* holder) {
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

} // namespace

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
    FileBytes file;
    if (!ReadBlpFile(blp, file, failure)) return TgaOutcome::Failed;
    TextureImage image;
    if (!DecodeBlp(file.bytes.get(), file.size, image, failure)) return TgaOutcome::Failed;
    file = FileBytes{};
    return WriteTga(TgaFileBytes(image), tga, failure, holder);
}

} // namespace tarnvel
