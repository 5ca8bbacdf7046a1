/*
 * Encodes one image up front into block formats and pixel layouts, then puts the same bytes under
 * many headers, so that fixtures sharing a payload differ only in how the header names it. The
 * refused files need no real picture: their payload is one repeated byte, and the fault lies in
 * the header or in the file's length. Each function builds its list afresh and shares no state
 * with the other.
 */
#include "tests/support/dds_fixtures.h"

#include "tools/dds_writer/dds_writer.h"

namespace {

// Takes the image by value, so the caller's pixels keep their alpha for the fixtures that need it.
BlpPixels Opaque(BlpPixels image) {
    // Pixels are four bytes with alpha last: a 4 by 4 image has 64 bytes, and offsets 3, 7, up to
    // 63 are set. An empty image is left as it is.
    for (size_t i = 3; i < image.bgra.size(); i += 4)
        image.bgra[i] = 255;
    return image;
}

// Patches one 32-bit header field in a copy, so a base file can serve several fixtures, and calls
// can be nested to change two fields. The file's length must already cover the field.
std::vector<uint8_t> With(std::vector<uint8_t> file, size_t at, uint32_t value) {
    PutU32(file, at, value);
    return file;
}

} // namespace

std::vector<DdsFixture> TakenDdsFixtures(const BlpPixels& image) {
    const uint32_t w = image.width, h = image.height;
    // Alpha is forced to 255 here so that no pixel asks for BC1's transparent colour; the next
    // line encodes the same image with its alpha kept, for the one-bit form.
    const std::vector<uint8_t> bc1 = SquishBlocks(Opaque(image), SquishFormat::Dxt1);
    const std::vector<uint8_t> bc1Alpha = SquishBlocks(image, SquishFormat::Dxt1);
    const std::vector<uint8_t> bc2 = SquishBlocks(image, SquishFormat::Dxt3);
    const std::vector<uint8_t> bc3 = SquishBlocks(image, SquishFormat::Dxt5);
    const std::vector<uint8_t> bc4 = Bc4Blocks(image, 2);
    const std::vector<uint8_t> bc5 = Bc5Blocks(image);
    // The numbers after the pixel size say which byte of the BGRA source goes to each place, and
    // -1 stands where there is none. A source pixel 10, 20, 30, 40 becomes 30, 20, 10, 40 here and
    // stays unchanged in bgra.
    const std::vector<uint8_t> rgba = PixelBytes(image, 4, 2, 1, 0, 3);
    const std::vector<uint8_t> bgra = PixelBytes(image, 4, 0, 1, 2, 3);
    // Masks are listed red, green, blue, alpha and apply to a little-endian pixel, so they must
    // agree with the byte order of the payload. In b8g8r8a8 the red mask 0xFF00 is the second
    // byte, which is where the order 3, 2, 1, 0 puts red.
    std::vector<DdsFixture> fixtures = {
        {"dxt1", FourCcDds("DXT1", w, h, bc1)},
        {"dxt1-one-bit-alpha", FourCcDds("DXT1", w, h, bc1Alpha)},
        {"dxt3", FourCcDds("DXT3", w, h, bc2)},
        {"dxt5", FourCcDds("DXT5", w, h, bc3)},
        {"ati1", FourCcDds("ATI1", w, h, bc4)},
        {"bc4u", FourCcDds("BC4U", w, h, bc4)},
        {"ati2", FourCcDds("ATI2", w, h, bc5)},
        {"bc5u", FourCcDds("BC5U", w, h, bc5)},
        // Some writers leave the FourCC's flag out.
        {"dxt5-without-the-fourcc-flag", With(FourCcDds("DXT5", w, h, bc3), kDdsPixelFlagsAt, 0)},
        // Levels after the first, and what follows them, are not read.
        {"dxt1-with-more-levels",
         [&] {
             // The header announces three levels, but what follows the first is a second copy of
             // it, not smaller levels. For an 8 by 8 image that is 32 bytes where the two real
             // levels would take 16.
             std::vector<uint8_t> file = FourCcDds("DXT1", w, h, bc1, {.mipCount = 3});
             file.insert(file.end(), bc1.begin(), bc1.end());
             return file;
         }()},
        {"a8r8g8b8",
         MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, w, h, bgra)},
        {"a8b8g8r8",
         MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, w, h, rgba)},
        {"b8g8r8a8", MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, w,
                             h, PixelBytes(image, 4, 3, 2, 1, 0))},
        {"x8r8g8b8", MaskDds(kDdsRgb, 32, {0xFF0000, 0xFF00, 0xFF, 0}, w, h,
                             PixelBytes(image, 4, 0, 1, 2, -1))},
        {"r8g8b8", MaskDds(kDdsRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, w, h,
                           PixelBytes(image, 3, 0, 1, 2, -1))},
        {"b8g8r8", MaskDds(kDdsRgb, 24, {0xFF, 0xFF00, 0xFF0000, 0}, w, h,
                           PixelBytes(image, 3, 2, 1, 0, -1))},
    };
    // The level is held by reference, so it must name one of the vectors above, which outlive the
    // table; a temporary would dangle before the loop reads it.
    struct Dx10 {
        uint32_t format;
        const char* name;
        const std::vector<uint8_t>& level;
    };
    // The numbers are DXGI format codes. 81 and 84, the signed BC4 and BC5, are among the refused
    // files instead. The x8 forms are given the image's alpha in the byte their format leaves
    // unused.
    const Dx10 dx10[] = {
        {70, "bc1-typeless", bc1Alpha},
        {71, "bc1", bc1},
        {72, "bc1-srgb", bc1},
        {73, "bc2-typeless", bc2},
        {74, "bc2", bc2},
        {75, "bc2-srgb", bc2},
        {76, "bc3-typeless", bc3},
        {77, "bc3", bc3},
        {78, "bc3-srgb", bc3},
        {79, "bc4-typeless", bc4},
        {80, "bc4", bc4},
        {82, "bc5-typeless", bc5},
        {83, "bc5", bc5},
        {28, "r8g8b8a8", rgba},
        {29, "r8g8b8a8-srgb", rgba},
        {87, "b8g8r8a8", bgra},
        {88, "b8g8r8x8", bgra},
        {91, "b8g8r8a8-srgb", bgra},
        {93, "b8g8r8x8-srgb", bgra},
    };
    // The code in the name keeps entries apart and shows which format failed, as in "dx10-71-bc1".
    for (const Dx10& form : dx10)
        fixtures.push_back({"dx10-" + std::to_string(form.format) + "-" + form.name,
                            Dx10Dds(form.format, w, h, form.level)});
    return fixtures;
}

std::vector<RefusedDdsFixture> RefusedDdsFixtures() {
    using K = tarnvel::TextureFailureKind;
    // Sixteen bytes hold a whole 4 by 4 block of any BC format, so these files are not refused for
    // a short level.
    const std::vector<uint8_t> block(16, 0x33);
    // A sound 136-byte file, 128 of header and one 8-byte block, from which the damaged ones below
    // are made with a single fault each.
    const std::vector<uint8_t> dxt1 = FourCcDds("DXT1", 4, 4, std::vector<uint8_t>(8, 0x33));
    // Enough for 4 by 4 pixels of four bytes. The 16-bit float forms would need 128, so their
    // expected kind holds only if the format is judged before the level's length.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x33);
    // The value 113 is stored as the bytes 0x71, 0, 0, 0, hence the 'q' and 0x71000000 in its
    // reason. That string is split after the question marks because two of them followed by a
    // quote form a trigraph.
    return {
        {"dxt2", FourCcDds("DXT2", 4, 4, block), K::DdsFormatRefused,
         "FourCC 'DXT2' (premultiplied alpha)"},
        {"dxt4", FourCcDds("DXT4", 4, 4, block), K::DdsFormatRefused, "FourCC 'DXT4'"},
        {"bc4s", FourCcDds("BC4S", 4, 4, block), K::DdsFormatRefused, "FourCC 'BC4S' (signed)"},
        {"bc5s", FourCcDds("BC5S", 4, 4, block), K::DdsFormatRefused, "FourCC 'BC5S' (signed)"},
        {"rxgb", FourCcDds("RXGB", 4, 4, block), K::DdsFormatRefused, "FourCC 'RXGB'"},
        {"a16b16g16r16f", With(FourCcDds("DXT1", 4, 4, pixels), kDdsFourCcAt, 113),
         K::DdsFormatRefused,
         "FourCC 'q???"
         "' (0x71000000) (floating point)"},
        {"bc6h", Dx10Dds(95, 4, 4, block), K::DdsFormatRefused, "DXGI format 95 (BC6H)"},
        {"bc7", Dx10Dds(98, 4, 4, block), K::DdsFormatRefused, "DXGI format 98 (BC7)"},
        {"bc7-srgb", Dx10Dds(99, 4, 4, block), K::DdsFormatRefused, "DXGI format 99 (BC7)"},
        {"bc4-snorm", Dx10Dds(81, 4, 4, block), K::DdsFormatRefused, "DXGI format 81 (signed)"},
        {"bc5-snorm", Dx10Dds(84, 4, 4, block), K::DdsFormatRefused, "DXGI format 84 (signed)"},
        {"r8g8b8a8-snorm", Dx10Dds(31, 4, 4, pixels), K::DdsFormatRefused,
         "DXGI format 31 (signed)"},
        {"r16g16b16a16-float", Dx10Dds(10, 4, 4, pixels), K::DdsFormatRefused,
         "DXGI format 10 (floating point)"},
        {"r8g8b8a8-typeless", Dx10Dds(27, 4, 4, pixels), K::DdsFormatRefused, "DXGI format 27,"},
        {"a8-unorm", Dx10Dds(65, 4, 4, pixels), K::DdsFormatRefused, "DXGI format 65 (alpha only)"},
        {"r5g6b5", MaskDds(kDdsRgb, 16, {0xF800, 0x7E0, 0x1F, 0}, 4, 4, pixels),
         K::DdsFormatRefused, "uncompressed with 16 bits a pixel"},
        {"a2r10g10b10",
         MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 4, 4,
                 pixels),
         K::DdsFormatRefused, "masks 0x3FF00000 (red)"},
        {"alpha-flag-without-a-mask",
         MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 4, 4, pixels),
         K::DdsFormatRefused, "and 0x00000000 (alpha)"},
        {"one-byte-for-two-colours",
         MaskDds(kDdsRgb, 32, {0xFF0000, 0xFF0000, 0xFF, 0}, 4, 4, pixels), K::DdsFormatRefused,
         "uncompressed with 32 bits a pixel"},
        {"luminance", MaskDds(kDdsLuminance, 8, {0xFF, 0, 0, 0}, 4, 4, pixels), K::DdsFormatRefused,
         "luminance (grey)"},
        {"alpha-only", MaskDds(kDdsAlphaOnly, 8, {0, 0, 0, 0xFF}, 4, 4, pixels),
         K::DdsFormatRefused, "alpha only"},
        {"yuv", MaskDds(kDdsYuv, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 4, 4, pixels),
         K::DdsFormatRefused, "YUV"},
        {"no-pixel-format", MaskDds(0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 4, 4, pixels),
         K::DdsNoPixelFormat, ""},
        {"cube-map", FourCcDds("DXT1", 4, 4, block, {.caps2 = kDdsCubeMapCaps}), K::DdsCubeMap,
         "cube map"},
        {"dx10-cube-map", Dx10Dds(71, 4, 4, block, {.miscFlag = 4}), K::DdsCubeMap, "cube map"},
        {"volume", FourCcDds("DXT1", 4, 4, block, {.caps2 = kDdsVolumeCaps}), K::DdsVolume,
         "volume"},
        {"volume-by-its-depth",
         With(With(dxt1, kDdsFlagsAt, 0x1007 | kDdsDepthFlag), kDdsDepthAt, 4), K::DdsVolume,
         "volume"},
        {"dx10-volume", Dx10Dds(71, 4, 4, block, {.dimension = 4}), K::DdsVolume, "volume"},
        {"dx10-array", Dx10Dds(71, 4, 4, block, {.arraySize = 6}), K::DdsArray,
         "an array of 6 textures"},
        {"dx10-array-of-none", Dx10Dds(71, 4, 4, block, {.arraySize = 0}), K::DdsArray,
         "an array of 0 textures"},
        {"dx10-one-dimension", Dx10Dds(71, 4, 1, block, {.dimension = 2}), K::DdsNot2D,
         "resource dimension 2"},
        {"not-dds", {'D', 'D', 'S', '_', 0, 0, 0, 0}, K::NotDds, ""},
        {"empty", {}, K::NotDds, ""},
        {"cut-in-the-header", std::vector<uint8_t>(dxt1.begin(), dxt1.begin() + 100), K::HeaderCut,
         ""},
        {"cut-in-the-dx10-header",
         [] {
             std::vector<uint8_t> file = Dx10Dds(71, 4, 4, {});
             // With no level the file is 148 bytes, so 140 keeps the 128-byte main header whole
             // and cuts the 20-byte DX10 header after 12.
             file.resize(140);
             return file;
         }(),
         K::HeaderCut, ""},
        {"header-of-another-size", With(dxt1, kDdsSizeAt, 128), K::DdsHeaderSize, ""},
        {"no-width", With(dxt1, kDdsWidthAt, 0), K::NoPixels, ""},
        {"8193-high", With(dxt1, kDdsHeightAt, 8193), K::TooLarge, ""},
        {"cut-in-the-first-level", std::vector<uint8_t>(dxt1.begin(), dxt1.end() - 1),
         K::DdsLevelPastEnd, ""},
        {"8192-square-in-8-bytes", With(With(dxt1, kDdsWidthAt, 8192), kDdsHeightAt, 8192),
         K::DdsLevelPastEnd, ""},
    };
}
