// Writes BLP1 texture files from code, for the tests' fixtures, the fuzz seeds and the benchmark.
// The header's words can be set apart from the pixels, so that damaged files are as easy to state
// as good ones:
//
//   BlpPixels image = BlpPixels::Filled(64, 32, {10, 20, 30, 255});
//   std::vector<uint8_t> jpeg = JpegBlp(image);                    // JPEG content, 8 alpha bits
//   std::vector<uint8_t> palette = PaletteBlp(PaletteImage::Of(image), {.alphaBits = 4});
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/blp_writer/jpeg_encode.h"

// Where the header's words lie.
constexpr size_t kBlpContentAt = 4;
constexpr size_t kBlpAlphaBitsAt = 8;
constexpr size_t kBlpWidthAt = 12;
constexpr size_t kBlpHeightAt = 16;
constexpr size_t kBlpMipOffsetAt = 28;
constexpr size_t kBlpMipSizeAt = 28 + 16 * 4;
constexpr size_t kBlpHeaderSize = 156;
constexpr size_t kBlpJpegHeaderSizeAt = kBlpHeaderSize;

// Pixels of 4 bytes, blue, green, red and alpha, top row first (the order BLP files store).
struct BlpPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;

    static BlpPixels Filled(uint32_t width, uint32_t height, std::array<uint8_t, 4> bgra);
    // Smooth gradients in each channel, with a shape in the alpha, so that rows, columns and
    // channels cannot be mistaken for one another.
    static BlpPixels Pattern(uint32_t width, uint32_t height);
    const uint8_t* At(uint32_t x, uint32_t y) const {
        return bgra.data() + (size_t(y) * width + x) * 4;
    }
};

struct JpegBlpOptions {
    uint32_t alphaBits = 8; // the header's word only: the fourth channel is written anyway
    int quality = 100;
    int scans = kJpegBaseline;
    bool adobeMarker = false;
    // Bytes of the JPEG stream kept in the shared header; the rest is mip level 0. By default
    // everything before the first scan, as the game's files have it.
    size_t headerBytes = SIZE_MAX;
    // The header's size when it is not the JPEG's own (0: the JPEG's).
    uint32_t width = 0;
    uint32_t height = 0;
};

// The JPEG stream alone, four channels as they are (the BLP's mip level 0 joined to its header).
std::vector<uint8_t> FourChannelJpeg(const BlpPixels& image, int quality = 100,
                                     int scans = kJpegBaseline, bool adobeMarker = false);
// A BLP1 file with JPEG content: image as its only mip level.
std::vector<uint8_t> JpegBlp(const BlpPixels& image, const JpegBlpOptions& options = {});
// The same around a given JPEG stream, split after headerBytes.
std::vector<uint8_t> JpegBlpAround(const std::vector<uint8_t>& jpeg, uint32_t width,
                                   uint32_t height, uint32_t alphaBits,
                                   size_t headerBytes = SIZE_MAX);

// Palette content: 256 colours of 4 bytes (blue, green, red, unused), one index a pixel and one
// alpha a pixel, top row first.
struct PaletteImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::array<uint8_t, 256 * 4> palette{};
    std::vector<uint8_t> indices;
    std::vector<uint8_t> alpha;

    // The image's colours, each pixel its own palette entry modulo 256, with its alpha.
    static PaletteImage Of(const BlpPixels& image);
};

struct PaletteBlpOptions {
    uint32_t alphaBits = 8; // 0, 1, 4 or 8; the alpha is cut to as many top bits
    uint32_t width = 0;     // the header's size when it is not the image's own (0: the image's)
    uint32_t height = 0;
};

std::vector<uint8_t> PaletteBlp(const PaletteImage& image, const PaletteBlpOptions& options = {});

// The pixels a decoder must give for image with that many alpha bits: the alpha cut as the
// file stores it and spread back to 8 bits (0 bits: opaque).
BlpPixels ExpectedPalettePixels(const PaletteImage& image, uint32_t alphaBits);

// Sets a little-endian word of the file.
void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value);
