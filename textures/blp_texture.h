// The BLP texture reader: the first mip level of a BLP1 file, with JPEG or palette content, as
// 32-bit pixels. Knows nothing of models, folders or the checker, and reads no file: it is handed
// the bytes it needs in two steps, the header and then the ranges it names.
//
//   TextureImage image;
//   TextureFailure failure;
//   if (!CheckBlpHeader(first, fileSize, header, failure)) ...;   // the first kBlpDecidingBytes
//   const BlpRanges ranges = RangesOf(header);                     // read those, then
//   if (!DecodeBlpLevel(header, content, level, image, failure)) say(TextureFailureText(failure));
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/texture_failure.h"
#include "textures/texture_image.h"

namespace tarnvel {

// The most scans a texture's JPEG may have (a progressive one has a dozen or so; a baseline one
// has one): each scan is one more pass over the whole image.
constexpr uint32_t kTextureMaxJpegScans = 100;

// The most bytes a texture's JPEG header, and its first mip level, may declare beyond the
// picture's own 4 bytes a pixel: no picture needs more, and neither is read before it is checked.
constexpr uint64_t kBlpSlackBytes = 64 * 1024;

// The most bytes the JPEG header, and the first mip level, of a texture of width x height may
// declare: its pixels' 4 bytes each and kBlpSlackBytes.
uint64_t MostBytesForPicture(uint32_t width, uint32_t height);

// libjpeg's memory limit for the JPEG of a texture of width x height: what every JPEG of that size
// needs, the whole-image coefficient buffer of a progressive or multi-scan one (2 bytes a sample
// of four channels, in blocks of 8 x 8 padded to the largest sampling factor, 4) and what libjpeg
// holds before it (rows of the width, tables). About twice the pixels' 4 bytes each.
uint64_t JpegMemoryBound(uint32_t width, uint32_t height);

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
// JPEG or palette content, at most kTextureMaxSide pixels a side, its JPEG header and first mip
// level inside the file and no larger than MostBytesForPicture, the level after the header and
// large enough for a palette's pixels. Answers 1 with header filled, or 0 with failure saying
// why. The decoder refuses no file that passes for another reason than its JPEG data or memory.
int CheckBlpHeader(const uint8_t* first, uint64_t fileSize, BlpHeader& header,
                   TextureFailure& failure);

// The bytes of the file that decoding the first mip level takes besides the header, once
// CheckBlpHeader has passed it: what follows the header for the content (the JPEG header the mip
// levels share, or the palette) and the level. Both lie inside the file.
struct BlpRanges {
    uint64_t contentOffset;
    uint32_t contentSize;
    uint64_t levelOffset;
    uint32_t levelSize;
};

BlpRanges RangesOf(const BlpHeader& header);

// Decodes the first mip level of a BLP file whose header CheckBlpHeader passed into image, at the
// header's size, from the bytes RangesOf names: content and level. JPEG content: the four stored
// channels are blue, green, red and alpha, whatever the header's alpha bits say; a JPEG of
// another size (at least half the header's width and height, at most kTextureMaxSide) is cropped
// or padded with transparent black; its data must end in an end-of-image marker of its own
// inside the level, and libjpeg may take at most JpegMemoryBound of the header's size. Palette
// content: 0, 1, 4 or 8 alpha bits a pixel, least significant first (any other count reads as
// none); none means opaque. Answers 1, or 0 with image empty and failure saying why.
int DecodeBlpLevel(const BlpHeader& header, const uint8_t* content, const uint8_t* level,
                   TextureImage& image, TextureFailure& failure);

} // namespace tarnvel
