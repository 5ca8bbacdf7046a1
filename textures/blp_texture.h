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

// How many bytes at the start of a BLP file decide, with the file's size, whether it can be
// decoded: the header and the word after it, which for JPEG content is the size of the JPEG
// header that the mip levels share.
constexpr size_t kBlpDecidingBytes = 160;

// What the header says of the first mip level.
struct BlpHeader {
    uint32_t content;   // 0 JPEG, 1 palette
    uint32_t alphaBits; // of a palette's pixels: 1, 4 or 8, else 0 (none)
    uint32_t width;
    uint32_t height;
    uint32_t mipOffset; // the first mip level's
    uint32_t mipSize;
    uint32_t jpegHeaderSize; // JPEG content only
};

// Whether a BLP file of fileSize bytes, whose first bytes (the first kBlpDecidingBytes, or all of
// a shorter file) are first, can be decoded as far as its header tells: not empty, BLP1 with
// JPEG or palette content, at most kTextureMaxSide pixels a side, its first mip level after the
// header and inside the file, large enough for a palette's pixels. Answers 1 with header filled,
// or 0 with failure saying why. The decoder refuses no file that passes for another reason than
// its JPEG data or memory.
int CheckBlpHeader(const uint8_t* first, uint64_t fileSize, BlpHeader& header,
                   TextureFailure& failure);

// Decodes the first mip level of the BLP file in bytes into image, at the header's size. JPEG
// content: the four stored channels are blue, green, red and alpha, whatever the header's alpha
// bits say; a JPEG of another size is cropped or padded with transparent black. Palette content:
// 0, 1, 4 or 8 alpha bits a pixel, least significant first (any other count reads as none);
// none means opaque. Answers 1, or 0 with image empty and failure saying why.
int DecodeBlp(const uint8_t* bytes, size_t size, TextureImage& image, TextureFailure& failure);
