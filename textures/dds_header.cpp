/*
 * Works out from the start of a DDS file where its first level lies, how many bytes it takes and
 * how its pixels are stored, without reading any pixels. ReadDdsHeader checks the fixed header and
 * the picture's shape, then PixelFormat follows the FourCC, the DX10 header or the colour masks
 * until Blocks or Bytes records the format, or a refusal names it. The DX10 path also moves
 * levelStart, so the level's size and its place in the file are checked last. layout is filled in
 * step by step and is complete only when the answer is 1.
 */
#include "textures/dds_header.h"

#include <cstdio>
#include <cstring>

#include "common/sentence_parts.h"
#include "textures/texture_image.h"

namespace tarnvel {

namespace {

// Where the header's words lie, from the file's start.
constexpr size_t kSizeAt = 4;
constexpr size_t kFlagsAt = 8;
constexpr size_t kHeightAt = 12;
constexpr size_t kWidthAt = 16;
constexpr size_t kDepthAt = 24;
constexpr size_t kPixelFlagsAt = 80;
constexpr size_t kFourCcAt = 84;
constexpr size_t kBitCountAt = 88;
constexpr size_t kMasksAt = 92; // red, green, blue, alpha
constexpr size_t kCaps2At = 112;
// This word and the three after it belong to the DX10 header, present only when the FourCC says
// DX10; Dx10Header checks the length before reading them.
constexpr size_t kDxgiFormatAt = 128;
constexpr size_t kDimensionAt = 132;
constexpr size_t kMiscFlagAt = 136;
constexpr size_t kArraySizeAt = 140;

constexpr size_t kHeaderSize = 128;
constexpr size_t kDx10HeaderSize = kHeaderSize + 20;
// Ties the longest header read here to the count of bytes callers are told to read. Were that
// count smaller, every DX10 file would be refused as cut short.
static_assert(kDx10HeaderSize == kDdsHeaderReadSize);
// The header's size as it states it: the 128 bytes less the 4 of the magic.
constexpr uint32_t kHeaderProperSize = 124;
constexpr uint32_t kDepthFlag = 0x800000;
constexpr uint32_t kCubeMapCaps = 0x200;
constexpr uint32_t kVolumeCaps = 0x200000;
// The pixel format's flags.
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kAlphaOnly = 0x2;
constexpr uint32_t kFourCcFlag = 0x4;
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kYuv = 0x200;
constexpr uint32_t kLuminance = 0x20000;
constexpr uint32_t kSigned = 0x80000;
// The DX10 header's.
constexpr uint32_t kTexture2D = 3;
constexpr uint32_t kTexture3D = 4;
constexpr uint32_t kCubeMapMisc = 0x4;

// Lowest byte first, whatever the machine; the caller must have checked that the four bytes are
// there.
uint32_t U32At(const uint8_t* bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Packs the letters as U32At would read them from the file, so "DXT1" is 0x31545844. Being
// constexpr, it can serve as a case label.
constexpr uint32_t FourCc(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
           uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}

// Like Bytes below, answers 1 so that a caller can record the format and return success in one
// statement.
int Blocks(BlockFormat format, DdsLayout& layout) {
    layout.blocks = true;
    layout.blockFormat = format;
    return 1;
}

// The colours are positions within the pixel, not values: blue 2 means that blue is the pixel's
// third byte. size is the pixel's length in bytes.
int Bytes(uint8_t size, uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha,
          DdsLayout& layout) {
    layout.blocks = false;
    layout.pixelBytes = {size, blue, green, red, alpha};
    return 1;
}

int RefuseFormat(TextureFailure& failure, const char* named) {
    return RefuseSaying(failure, TextureFailureKind::DdsFormatRefused, named);
}

int LegacyFourCc(uint32_t fourCc, DdsLayout& layout, TextureFailure& failure) {
    switch (fourCc) {
    case FourCc("DXT1"):
        return Blocks(BlockFormat::Bc1, layout);
    case FourCc("DXT3"):
        return Blocks(BlockFormat::Bc2, layout);
    case FourCc("DXT5"):
        return Blocks(BlockFormat::Bc3, layout);
    case FourCc("ATI1"):
    case FourCc("BC4U"):
        return Blocks(BlockFormat::Bc4, layout);
    case FourCc("ATI2"):
    case FourCc("BC5U"):
        return Blocks(BlockFormat::Bc5, layout);
    default:
        break;
    }
    // What the common refused ones are, for the model maker who did not choose them knowingly.
    const char* kind = "";
    // These words only explain the refusal; a code that matches none of them is refused just the
    // same, by its tag alone.
    if (fourCc == FourCc("DXT2") || fourCc == FourCc("DXT4")) kind = " (premultiplied alpha)";
    if (fourCc == FourCc("BC4S") || fourCc == FourCc("BC5S")) kind = " (signed)";
    // These codes are plain numbers stored in the FourCC word, not four letters.
    if (fourCc >= 111 && fourCc <= 116) kind = " (floating point)";
    char tag[kTagTextSize];
    WriteTag(fourCc, tag);
    // As large as failure.detail, and snprintf cuts what does not fit, so a long name is shortened
    // and not written past the end.
    char named[sizeof failure.detail];
    std::snprintf(named, sizeof named, "FourCC %s%s", tag, kind);
    return RefuseFormat(failure, named);
}

// A few words on a refused DXGI format's kind, where it has one a model maker may know.
const char* DxgiKind(uint32_t format) {
    if (format >= 94 && format <= 96) return " (BC6H)";
    if (format >= 97 && format <= 99) return " (BC7)";
    for (uint32_t f : {13u, 31u, 37u, 51u, 58u, 63u, 81u, 84u})
        if (format == f) return " (signed)";
    for (uint32_t f : {2u, 6u, 10u, 16u, 26u, 34u, 41u, 54u, 67u})
        if (format == f) return " (floating point)";
    if (format == 65) return " (alpha only)";
    return "";
}

int Dx10Format(uint32_t format, DdsLayout& layout, TextureFailure& failure) {
    // Each range takes in the typeless, the plain and, for BC1 to BC3, the sRGB form, which are
    // stored alike; layout does not record which it was. The signed forms of BC4 and BC5, 81 and
    // 84, match no range and are refused below.
    if (format >= 70 && format <= 72) return Blocks(BlockFormat::Bc1, layout);
    if (format >= 73 && format <= 75) return Blocks(BlockFormat::Bc2, layout);
    if (format >= 76 && format <= 78) return Blocks(BlockFormat::Bc3, layout);
    if (format == 79 || format == 80) return Blocks(BlockFormat::Bc4, layout);
    if (format == 82 || format == 83) return Blocks(BlockFormat::Bc5, layout);
    // R8G8B8A8 stores red first, B8G8R8A8 blue first; X8 keeps a byte that is no alpha.
    if (format == 28 || format == 29) return Bytes(4, 2, 1, 0, 3, layout);
    if (format == 87 || format == 91) return Bytes(4, 0, 1, 2, 3, layout);
    // The fourth byte still counts towards the pixel's size of 4, but kOpaque takes the place of
    // an alpha position.
    if (format == 88 || format == 93) return Bytes(4, 0, 1, 2, DdsPixelBytes::kOpaque, layout);
    char named[sizeof failure.detail];
    std::snprintf(named, sizeof named, "DXGI format %u%s", unsigned(format), DxgiKind(format));
    return RefuseFormat(failure, named);
}

int Dx10Header(const uint8_t* bytes, size_t size, DdsLayout& layout, TextureFailure& failure) {
    if (size < kDx10HeaderSize)
        return Refuse(failure, TextureFailureKind::HeaderCut, size, kDx10HeaderSize);
    // The pixels start after the longer header, at 148 instead of 128; ReadDdsHeader measures the
    // level from here.
    layout.levelStart = kDx10HeaderSize;
    const uint32_t dimension = U32At(bytes, kDimensionAt);
    // Tested apart from the other dimensions so that a volume gets the same refusal as one marked
    // in the older header.
    if (dimension == kTexture3D) return Refuse(failure, TextureFailureKind::DdsVolume);
    if (dimension != kTexture2D) return Refuse(failure, TextureFailureKind::DdsNot2D, dimension);
    if (U32At(bytes, kMiscFlagAt) & kCubeMapMisc)
        return Refuse(failure, TextureFailureKind::DdsCubeMap);
    const uint32_t arraySize = U32At(bytes, kArraySizeAt);
    // 0 is refused as well as 2 and more.
    if (arraySize != 1) return Refuse(failure, TextureFailureKind::DdsArray, arraySize);
    return Dx10Format(U32At(bytes, kDxgiFormatAt), layout, failure);
}

// Which byte of the pixel a mask covers, when it is one whole byte of bitCount bits.
int MaskByte(uint32_t mask, uint32_t bitCount) {
    // The mask must match a byte exactly. With 24 bits, 0x00FF0000 gives 2, while 0xFF000000 lies
    // outside the pixel and 0x0000F800 is only part of a byte, so both give -1.
    for (uint32_t byte = 0; byte < bitCount / 8; byte++)
        if (mask == 0xFFu << (8 * byte)) return int(byte);
    return -1;
}

// Uncompressed pixels: each colour mask, and the alpha mask when there is alpha, one whole byte
// of its own.
int MaskedPixels(const uint8_t* bytes, uint32_t pixelFlags, DdsLayout& layout,
                 TextureFailure& failure) {
    const uint32_t bitCount = U32At(bytes, kBitCountAt);
    uint32_t masks[4];
    for (size_t i = 0; i < 4; i++)
        masks[i] = U32At(bytes, kMasksAt + 4 * i);
    const bool alpha = (pixelFlags & kAlphaPixels) != 0;
    if (bitCount == 24 || bitCount == 32) {
        const int red = MaskByte(masks[0], bitCount), green = MaskByte(masks[1], bitCount),
                  blue = MaskByte(masks[2], bitCount);
        // Without the alpha flag the mask is ignored, whatever it holds. kOpaque has to be zero or
        // more and fit a byte, as it passes through the same test and cast as a real position.
        const int opacity = alpha ? MaskByte(masks[3], bitCount) : DdsPixelBytes::kOpaque;
        // Two channels sharing a byte are refused. The usual 32-bit masks 0x00FF0000, 0x0000FF00
        // and 0x000000FF give red 2, green 1 and blue 0, with alpha 0xFF000000 at 3.
        const bool distinct = red != green && red != blue && green != blue &&
                              (!alpha || (opacity != red && opacity != green && opacity != blue));
        if (red >= 0 && green >= 0 && blue >= 0 && opacity >= 0 && distinct)
            return Bytes(uint8_t(bitCount / 8), uint8_t(blue), uint8_t(green), uint8_t(red),
                         uint8_t(opacity), layout);
    }
    // Reached by other bit counts, such as 16, and by masks that are not whole, separate bytes;
    // the message shows them all, so the layout can be told from it.
    char named[sizeof failure.detail];
    std::snprintf(named, sizeof named,
                  "uncompressed with %u bits a pixel and masks 0x%08X (red), 0x%08X (green), "
                  "0x%08X (blue) and 0x%08X (alpha%s)",
                  unsigned(bitCount), unsigned(masks[0]), unsigned(masks[1]), unsigned(masks[2]),
                  unsigned(masks[3]), alpha ? "" : ", unused");
    return RefuseFormat(failure, named);
}

int PixelFormat(const uint8_t* bytes, size_t size, DdsLayout& layout, TextureFailure& failure) {
    const uint32_t flags = U32At(bytes, kPixelFlagsAt);
    const uint32_t fourCc = U32At(bytes, kFourCcAt);
    // The FourCC is also tried when none of the other kinds is flagged. If it is 0, control falls
    // through to the tests below.
    if (flags & kFourCcFlag || (flags & (kRgb | kYuv | kLuminance | kAlphaOnly | kSigned)) == 0) {
        // Without the flag, a FourCC is taken as other readers take it.
        if (fourCc == FourCc("DX10")) return Dx10Header(bytes, size, layout, failure);
        if (fourCc != 0) return LegacyFourCc(fourCc, layout, failure);
    }
    // Comes before the refusals, so a format flagged as both RGB and one of the refused kinds is
    // judged by its masks.
    if (flags & kRgb) return MaskedPixels(bytes, flags, layout, failure);
    if (flags & kLuminance) return RefuseFormat(failure, "luminance (grey)");
    if (flags & kAlphaOnly) return RefuseFormat(failure, "alpha only");
    if (flags & kYuv) return RefuseFormat(failure, "YUV");
    if (flags & kSigned) return RefuseFormat(failure, "signed (a bump map)");
    return Refuse(failure, TextureFailureKind::DdsNoPixelFormat);
}

// The first level's bytes; at most 8192 * 8192 * 4, which fits a 32-bit size_t.
size_t LevelSize(const DdsLayout& layout) {
    // Rows are counted as packed, with no padding: 5 x 3 pixels of 3 bytes take 45.
    if (!layout.blocks) return size_t(layout.width) * layout.height * layout.pixelBytes.size;
    // A partly covered block is stored whole, so sides round up: 5 x 7 pixels take 2 x 2 blocks,
    // 32 bytes in BC1 and 64 in BC3.
    const size_t across = (layout.width + kBlockSide - 1) / kBlockSide;
    const size_t down = (layout.height + kBlockSide - 1) / kBlockSide;
    return across * down * BlockBytes(layout.blockFormat);
}

} // namespace

// size counts the bytes in hand and guards the header reads; fileSize is the whole file's length
// and is used only to place the level.
int ReadDdsHeader(const uint8_t* bytes, size_t size, uint64_t fileSize, DdsLayout& layout,
                  TextureFailure& failure) {
    layout = DdsLayout{};
    if (size < 4 || std::memcmp(bytes, "DDS ", 4) != 0)
        return Refuse(failure, TextureFailureKind::NotDds);
    if (size < kHeaderSize)
        return Refuse(failure, TextureFailureKind::HeaderCut, size, kHeaderSize);
    const uint32_t headerSize = U32At(bytes, kSizeAt);
    if (headerSize != kHeaderProperSize)
        return Refuse(failure, TextureFailureKind::DdsHeaderSize, headerSize);
    const uint32_t width = U32At(bytes, kWidthAt), height = U32At(bytes, kHeightAt);
    if (width == 0 || height == 0)
        return Refuse(failure, TextureFailureKind::NoPixels, width, height);
    // Has to come before LevelSize, which multiplies the sides in size_t.
    if (width > kTextureMaxSide || height > kTextureMaxSide)
        return Refuse(failure, TextureFailureKind::TooLarge, width, height, kTextureMaxSide);
    const uint32_t caps2 = U32At(bytes, kCaps2At);
    if (caps2 & kCubeMapCaps) return Refuse(failure, TextureFailureKind::DdsCubeMap);
    // The depth word counts only when its flag is set, and a flagged depth of 0 or 1 still passes
    // as a flat picture.
    if (caps2 & kVolumeCaps || (U32At(bytes, kFlagsAt) & kDepthFlag && U32At(bytes, kDepthAt) > 1))
        return Refuse(failure, TextureFailureKind::DdsVolume);
    // Set before PixelFormat, because Dx10Header replaces it; the other way round, the longer
    // header's start would be lost.
    layout.levelStart = kHeaderSize;
    if (!PixelFormat(bytes, size, layout, failure)) return 0;
    // The sides must be in layout before LevelSize reads them.
    layout.width = width;
    layout.height = height;
    layout.levelSize = LevelSize(layout);
    // The first comparison keeps the subtraction from wrapping. A 4 x 4 BC1 picture needs 128 + 8
    // bytes, so a file of 136 passes and one of 135 is refused.
    if (layout.levelStart > fileSize || layout.levelSize > fileSize - layout.levelStart)
        return Refuse(failure, TextureFailureKind::DdsLevelPastEnd, width, height, layout.levelSize,
                      layout.levelStart, fileSize);
    return 1;
}

} // namespace tarnvel
