// Writes DDS texture files from code, for the tests' fixtures, the fuzz seeds and the benchmark:
// the container (a legacy header with a FourCC or with masks, or a DX10 header) around a first
// mip level given as bytes, and those bytes from pixels: BC1 to BC3 blocks encoded by libsquish,
// BC4 and BC5 blocks stated by hand, uncompressed pixels in any byte order. The header's words
// can be set apart from the pixels, so that damaged files are as easy to state as good ones:
//
//   BlpPixels image = BlpPixels::Pattern(37, 21);
//   std::vector<uint8_t> dxt5 = FourCcDds("DXT5", 37, 21, SquishBlocks(image, SquishFormat::Dxt5));
//   std::vector<uint8_t> bc7 = Dx10Dds(98, 4, 4, std::vector<uint8_t>(16));   // a refused form
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/blp_writer/blp_writer.h"

// Where the header's words lie.
constexpr size_t kDdsSizeAt = 4;
constexpr size_t kDdsFlagsAt = 8;
constexpr size_t kDdsHeightAt = 12;
constexpr size_t kDdsWidthAt = 16;
constexpr size_t kDdsDepthAt = 24;
constexpr size_t kDdsMipCountAt = 28;
constexpr size_t kDdsPixelFlagsAt = 80;
constexpr size_t kDdsFourCcAt = 84;
constexpr size_t kDdsBitCountAt = 88;
constexpr size_t kDdsMasksAt = 92; // red, green, blue, alpha
constexpr size_t kDdsCaps2At = 112;
constexpr size_t kDdsHeaderSize = 128;
constexpr size_t kDdsDxgiFormatAt = 128;
constexpr size_t kDdsDimensionAt = 132;
constexpr size_t kDdsMiscFlagAt = 136;
constexpr size_t kDdsArraySizeAt = 140;
constexpr size_t kDdsDx10HeaderSize = 148;

// The pixel format's flags.
constexpr uint32_t kDdsAlphaPixels = 0x1;
constexpr uint32_t kDdsAlphaOnly = 0x2;
constexpr uint32_t kDdsFourCcFlag = 0x4;
constexpr uint32_t kDdsRgb = 0x40;
constexpr uint32_t kDdsYuv = 0x200;
constexpr uint32_t kDdsLuminance = 0x20000;
// The header's flags and second caps word: a volume's depth, a cube map's and a volume's caps.
constexpr uint32_t kDdsDepthFlag = 0x800000;
constexpr uint32_t kDdsCubeMapCaps = 0xFE00; // with all six faces
constexpr uint32_t kDdsVolumeCaps = 0x200000;

struct DdsOptions {
    uint32_t mipCount = 1; // the header's word only: the levels after the first are not written
    uint32_t caps2 = 0;
    // DX10 headers: the resource dimension (3: a 2D texture), misc flag (4: a cube map) and the
    // textures in the array.
    uint32_t dimension = 3;
    uint32_t miscFlag = 0;
    uint32_t arraySize = 1;
};

// A legacy header with the FourCC and its flag, then level.
std::vector<uint8_t> FourCcDds(const char (&fourCc)[5], uint32_t width, uint32_t height,
                               const std::vector<uint8_t>& level, const DdsOptions& options = {});
// A legacy header naming DX10, the DX10 header with the DXGI format, then level.
std::vector<uint8_t> Dx10Dds(uint32_t dxgiFormat, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& level, const DdsOptions& options = {});
// A legacy header with pixel format flags, a bit count and masks (red, green, blue, alpha), then
// level.
std::vector<uint8_t> MaskDds(uint32_t pixelFlags, uint32_t bitCount,
                             const std::array<uint32_t, 4>& masks, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& level, const DdsOptions& options = {});

enum class SquishFormat { Dxt1, Dxt3, Dxt5 };
// image as BC1, BC2 or BC3 blocks, encoded by libsquish (BC1 with its one-bit alpha: pixels of
// alpha below 128 transparent).
std::vector<uint8_t> SquishBlocks(const BlpPixels& image, SquishFormat format);

// One BC4 block: the two end values and each pixel's 3-bit index, left to right, top to bottom.
std::array<uint8_t, 8> Bc4Block(uint8_t first, uint8_t second,
                                const std::array<uint8_t, 16>& indices);
// One channel of image (0 blue to 3 alpha) as BC4 blocks: each block's ends its darkest and
// brightest values, in the order of seven steps in one block and of five (with 0 and 255) in the
// next, each pixel the index nearest its value.
std::vector<uint8_t> Bc4Blocks(const BlpPixels& image, int channel);
// Red and green as BC5 blocks: a red BC4 block, then a green one.
std::vector<uint8_t> Bc5Blocks(const BlpPixels& image);

// image as uncompressed pixels of size bytes, the channels at those bytes of each (a negative
// byte leaves the channel out; bytes no channel takes are 0x5A).
std::vector<uint8_t> PixelBytes(const BlpPixels& image, int size, int blue, int green, int red,
                                int alpha);
