// The 4 x 4 pixel blocks of block-compressed textures: BC1 to BC3 (DXT1, DXT3, DXT5) through
// libsquish, BC4 and BC5 (one and two channels, each coded as BC3 codes its alpha) by our own
// rule, since libsquish 1.15 reads their blocks as colour blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

enum class BlockFormat : uint8_t {
    Bc1, // colour with one-bit alpha
    Bc2, // colour with four-bit alpha
    Bc3, // colour with interpolated alpha
    Bc4, // one channel: grey, opaque
    Bc5, // two channels: red and green, blue 0, opaque
};

constexpr uint32_t kBlockSide = 4;
constexpr size_t kBlockPixels = size_t(kBlockSide) * kBlockSide;

// The bytes of one block: 8 for BC1 and BC4, 16 for the others.
constexpr size_t BlockBytes(BlockFormat format) {
    return format == BlockFormat::Bc1 || format == BlockFormat::Bc4 ? 8 : 16;
}

// Decodes one block of BlockBytes(format) bytes into its 16 pixels, left to right and top to
// bottom, 4 bytes each: blue, green, red and alpha.
void DecodeBlock(BlockFormat format, const uint8_t* block, uint8_t (&bgra)[kBlockPixels * 4]);

} // namespace tarnvel
