// The DDS texture reader: the first mip level of a DDS file, in one of the forms dds_header.h
// names, as 32-bit pixels. Knows nothing of models, folders or the checker.
//
//   TextureImage image;
//   TextureFailure failure;
//   if (!DecodeDds(bytes, size, image, failure)) say(TextureFailureText(failure));
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/texture_failure.h"
#include "textures/texture_image.h"

namespace tarnvel {

// Decodes the first mip level of the DDS file whose first size bytes are in bytes into image, at
// the header's size. Reads the header and the first level, nothing after it: bytes may hold the
// whole file or only up to the end of that level (DdsLayout::LevelEnd()). Block forms: BC1's
// one-bit alpha as stored, BC4 as grey, BC5 as red and green with blue 0, both opaque;
// uncompressed forms without alpha are opaque; sRGB forms as stored. Answers 1, or 0 with image
// empty and failure saying why.
int DecodeDds(const uint8_t* bytes, size_t size, TextureImage& image, TextureFailure& failure);

} // namespace tarnvel
