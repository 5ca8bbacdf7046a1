// One texture file, BLP or DDS, converted to one TGA file, for --tga (and any decoded texture
// written as one): read through the programs' file layer (program_io/files.h), only as far as
// its header and first mip level, decoded in memory (textures/), and written under a temporary name
// of the run's own beside the TGA, made by an exclusive create, then given the TGA's name by a link
// that replaces nothing. Whatever has either name (a file, a folder, a link to anywhere or to
// nothing, a pipe) is never opened, replaced or removed: the run removes only the temporary file it
// made itself.
//
// The temporary name is the TGA's name, the process's number and kTgaPartialSuffix
// ("Footman.tga" is written as "Footman.tga.4242.tarnvel-partial"), so that two runs at once
// never share one; a file of such a name that a run meets beside the TGA was left by an
// interrupted run (or is another run's, still going), and only the user may delete it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "program_io/files.h"
#include "textures/texture_failure.h"
#include "textures/texture_format.h"
#include "textures/texture_image.h"

namespace tarnvel {

constexpr const char kTgaPartialSuffix[] = ".tarnvel-partial";

enum class TgaOutcome : uint8_t {
    Written,
    AlreadyThere, // something has the TGA's name, and it is left as it is
    Failed,       // nothing written; the failure says why
};

// The temporary name of this run's attempt (0, 1, ...) at writing tga.
std::filesystem::path TgaTemporaryPath(const std::filesystem::path& tga, uint32_t attempt);

// Whether a name in the TGA's folder is one a run gives its temporary file for the TGA named
// tgaName (in any case; the form without the process's number too, which runs before this one
// used).
bool IsTgaTemporaryName(const std::string& tgaName, const std::string& name);

// What keeps a texture file from being read into memory, as a texture failure: the file layer's
// error, and the file's size when it is known.
int RefuseRead(TextureFailure& failure, const FileError& error, uint64_t size);

// Writes the decoded image as the TGA file tga, from one buffer in one call (its header goes into
// the room before the pixels). AlreadyThere when the link finds the TGA's name taken; holder, when
// given, then says what has it.
TgaOutcome WriteTgaFile(TextureImage& image, const std::filesystem::path& tga,
                        TextureFailure& failure, NameHolder* holder = nullptr);

// Decodes the texture file and writes it as the TGA file tga, as WriteTgaFile does. Its format
// is the one its first bytes name, else its name's (FormatOfBytes); format, when given, says
// which it was read as, refused or not. Only the file's first kTextureDecidingBytes are read,
// then, once its header passed, what the header names for the first mip level (a BLP file's
// JPEG header or palette and the level; a DDS file's header and level, LevelEnd()), never the
// whole file.
TgaOutcome ConvertTextureToTga(const std::filesystem::path& texture,
                               const std::filesystem::path& tga, TextureFailure& failure,
                               NameHolder* holder = nullptr, TextureFormat* format = nullptr);

} // namespace tarnvel
