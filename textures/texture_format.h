// Which of the two readers a texture file takes, BLP or DDS: the one its first bytes name, so
// that a file named for the one and holding the other is still read as what it is; where they
// name neither, the one its name's extension names, which then says why the file is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/blp_texture.h"
#include "textures/dds_header.h"
#include "textures/texture_failure.h"

namespace tarnvel {

enum class TextureFormat : uint8_t { Blp, Dds };

// How many bytes at a texture file's start tell, with the file's size, its format and whether
// its header lets it be decoded, whichever format it is.
constexpr size_t kTextureDecidingBytes =
    kBlpDecidingBytes > kDdsHeaderReadSize ? kBlpDecidingBytes : kDdsHeaderReadSize;

// "BLP" or "DDS", as the lines name a file's format.
const char* FormatName(TextureFormat format);

// The format a file name's extension names: true for ".blp" and ".dds" in any case, false
// (format untouched) for any other name.
bool FormatNamed(const char* name, size_t length, TextureFormat* format);

// The format the file's first count bytes name ("BLP0" to "BLP2", "DDS "), else named.
TextureFormat FormatOfBytes(const uint8_t* first, size_t count, TextureFormat named);

// ReadDdsHeader, but an empty file is said to be empty, as a BLP file is.
int CheckDdsHeader(const uint8_t* first, size_t count, uint64_t fileSize, DdsLayout& layout,
                   TextureFailure& failure);

// Whether a texture file of format and of fileSize bytes, whose first bytes (the first
// kTextureDecidingBytes, or all of a shorter file) are first, can be decoded as far as its
// header tells: CheckBlpHeader or CheckDdsHeader. Answers 1, or 0 with
// failure saying why.
int CheckTextureHeader(TextureFormat format, const uint8_t* first, size_t count, uint64_t fileSize,
                       TextureFailure& failure);

} // namespace tarnvel
