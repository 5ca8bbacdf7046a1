#include "textures/tga_file.h"

#include "textures/blp_file.h"
#include "textures/texture_files.h"

namespace {

TgaOutcome Fail(TextureFailure& failure, TextureFailureKind kind, int error) {
    RefuseSaying(failure, kind, SystemErrorText(error).c_str());
    return TgaOutcome::Failed;
}

// Clears what an interrupted run left, then answers whether the TGA's name is free.
TgaOutcome PrepareName(const std::filesystem::path& tga, TextureFailure& failure) {
    if (const int error = RemoveFileIfThere(TgaPartialPath(tga)))
        return Fail(failure, TextureFailureKind::CannotRemovePartial, error);
    return NameTaken(tga) ? TgaOutcome::AlreadyThere : TgaOutcome::Written;
}

} // namespace

void FillTgaHeader(const TextureImage& image, uint8_t (&header)[kTgaHeaderSize]) {
    for (uint8_t& byte : header)
        byte = 0;
    header[2] = 2; // uncompressed true colour, no colour map
    header[12] = uint8_t(image.width);
    header[13] = uint8_t(image.width >> 8);
    header[14] = uint8_t(image.height);
    header[15] = uint8_t(image.height >> 8);
    header[16] = 32;   // bits a pixel
    header[17] = 0x08; // 8 alpha bits; origin at the bottom left
}

std::filesystem::path TgaPartialPath(const std::filesystem::path& tga) {
    std::filesystem::path partial = tga;
    partial += kTgaPartialSuffix;
    return partial;
}

TgaOutcome WriteTgaFile(const TextureImage& image, const std::filesystem::path& tga,
                        TextureFailure& failure) {
    const TgaOutcome free = PrepareName(tga, failure);
    if (free != TgaOutcome::Written) return free;

    const std::filesystem::path partial = TgaPartialPath(tga);
    int handle = -1;
    if (const int error = CreateNewFile(partial, handle))
        return Fail(failure, TextureFailureKind::CannotWrite, error);
    uint8_t header[kTgaHeaderSize];
    FillTgaHeader(image, header);
    int error = WriteAll(handle, header, sizeof header);
    if (error == 0) error = WriteAll(handle, image.pixels.get(), image.ByteCount());
    const int closeError = CloseFile(handle);
    if (error == 0) error = closeError;
    if (error != 0) {
        RemoveFileIfThere(partial);
        return Fail(failure, TextureFailureKind::WriteFailed, error);
    }
    error = MoveToFreeName(partial, tga);
    if (error == 0) return TgaOutcome::Written;
    RemoveFileIfThere(partial);
    // Made by someone else since the name was looked at: theirs stays.
    if (error == EEXIST) return TgaOutcome::AlreadyThere;
    return Fail(failure, TextureFailureKind::CannotWrite, error);
}

TgaOutcome ConvertBlpToTga(const std::filesystem::path& blp, const std::filesystem::path& tga,
                           TextureFailure& failure) {
    const TgaOutcome free = PrepareName(tga, failure);
    if (free != TgaOutcome::Written) return free;
    TextureImage image;
    if (!DecodeBlpFile(blp, image, failure)) return TgaOutcome::Failed;
    return WriteTgaFile(image, tga, failure);
}
