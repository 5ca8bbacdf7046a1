// The BLP texture reader: the first mip level of a BLP1 file, with JPEG or palette content, as
// 32-bit pixels. Knows nothing of models, folders or the checker.
//
//   TextureImage image;
//   TextureFailure failure;
//   if (!DecodeBlp(bytes, size, image, failure)) say(TextureFailureText(failure));
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/texture_failure.h"
#include "textures/texture_image.h"

// The most scans a texture's JPEG may have (a progressive one has a dozen or so; a baseline one
// has one): each scan is one more pass over the whole image.
constexpr uint32_t kTextureMaxJpegScans = 100;

// Decodes the first mip level of the BLP file in bytes into image, at the header's size. JPEG
// content: the four stored channels are blue, green, red and alpha, whatever the header's alpha
// bits say; a JPEG of another size is cropped or padded with transparent black. Palette content:
// 0, 1, 4 or 8 alpha bits a pixel, least significant first (any other count reads as none);
// none means opaque. Answers 1, or 0 with image empty and failure saying why.
int DecodeBlp(const uint8_t* bytes, size_t size, TextureImage& image, TextureFailure& failure);
