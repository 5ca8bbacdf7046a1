// The TGA writer and the BLP-to-TGA conversion the checker's --tga runs: a 32-bit uncompressed
// TGA (origin at the bottom left, 8 alpha bits: the form every TGA reader takes), written under a
// temporary name in the TGA's own folder and renamed into place, never over anything already
// there.
//
// The temporary name is the TGA's own name followed by kTgaPartialSuffix ("Footman.tga" is
// written as "Footman.tga.tarnvel-partial"); a file of that name is what an interrupted run left,
// and the next write of the same TGA removes it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "textures/blp_texture.h"
#include "textures/texture_failure.h"

constexpr size_t kTgaHeaderSize = 18;
constexpr const char kTgaPartialSuffix[] = ".tarnvel-partial";

enum class TgaOutcome : uint8_t {
    Written,
    AlreadyThere, // something has the TGA's name, and it is left as it is
    Failed,       // nothing written; the failure says why
};

// The header of image's TGA; its pixels follow it as image holds them.
void FillTgaHeader(const TextureImage& image, uint8_t (&header)[kTgaHeaderSize]);

std::filesystem::path TgaPartialPath(const std::filesystem::path& tga);

// Writes image as the TGA file tga.
TgaOutcome WriteTgaFile(const TextureImage& image, const std::filesystem::path& tga,
                        TextureFailure& failure);

// Decodes the BLP file blp and writes it as the TGA file tga; reads nothing when tga's name is
// taken already.
TgaOutcome ConvertBlpToTga(const std::filesystem::path& blp, const std::filesystem::path& tga,
                           TextureFailure& failure);
