// A DDS texture's header: which of the forms the converter takes it holds, its size, and where its
// first mip level lies. Reads the header's bytes alone, so that a caller may read just the header
// first and then just the first level (kDdsHeaderReadSize bytes, then the layout's LevelEnd()).
//
// Taken, and nothing else: the legacy FourCCs DXT1, DXT3, DXT5, ATI1 and BC4U, ATI2 and BC5U;
// DX10 headers of a single 2D texture in BC1 to BC5 (unsigned), R8G8B8A8, B8G8R8A8 or B8G8R8X8,
// their sRGB kinds as stored; legacy uncompressed pixels of 24 or 32 bits whose masks are whole
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/block_content.h"
#include "textures/texture_failure.h"

namespace tarnvel {

// Enough of the file for ReadDdsHeader, whichever header it has: "DDS ", the 124 bytes of the
// header proper and, for a DX10 header, its 20 more.
constexpr size_t kDdsHeaderReadSize = 148;

// Uncompressed pixels: which byte of a pixel holds each channel.
struct DdsPixelBytes {
    static constexpr uint8_t kOpaque = 0xFF; // as alpha: there is none
    uint8_t size;                            // 3 or 4
    uint8_t blue, green, red, alpha;
};

struct DdsLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    bool blocks = false;
    BlockFormat blockFormat = BlockFormat::Bc1; // when blocks
    DdsPixelBytes pixelBytes{};                 // when not
    size_t levelStart = 0;                      // the header's end
    size_t levelSize = 0;                       // bytes of the first mip level

    size_t LevelEnd() const { return levelStart + levelSize; }
};

// Reads the header from bytes, the file's first size bytes (the whole file, or at least
// kDdsHeaderReadSize of them), and checks that the file, of fileSize bytes, holds the first mip
// level. Answers 1, or 0 with failure saying why the texture is not converted.
int ReadDdsHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, DdsLayout& layout,
                  TextureFailure& failure);

} // namespace tarnvel
