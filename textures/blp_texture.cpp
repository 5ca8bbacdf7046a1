/*
 * Checks the header of a BLP1 file and decodes its first mip level to 32-bit pixels.
 * CheckBlpHeader must pass first: it bounds every size and offset in BlpHeader, and RangesOf and
 * DecodeBlpLevel use those numbers without testing them again. DecodeBlpLevel then takes one of
 * two paths: JPEG content goes to DecodeRawJpeg, which calls back for the pixel buffer, and
 * palette content is spread here pixel by pixel. A step that fails fills in failure and returns 0,
 * which its callers pass on unchanged.
 */
#include "textures/blp_texture.h"

#include <cstring>

#include "textures/jpeg_content.h"

namespace tarnvel {

namespace {

// A BLP1 header: magic, content, alpha bits, width, height, two words of the game's own, then the
// offsets and sizes of 16 mip levels. JPEG content follows it with the size of the JPEG header the
// mip levels share and that header; palette content with 256 colours of 4 bytes.
constexpr size_t kHeaderSize = 156;
// 160, the same count as kBlpDecidingBytes, so the size word at 156 is the last thing the first
// read brings in.
constexpr size_t kJpegHeaderStart = kHeaderSize + 4;
constexpr size_t kPaletteEnd = kHeaderSize + 256 * 4;
constexpr uint32_t kJpegContent = 0;
constexpr uint32_t kPaletteContent = 1;

// Puts the value together byte by byte, lowest first, so neither alignment nor the machine's byte
// order matters: 9C 00 00 00 reads as 156. It checks no bounds; the caller must know that offset +
// 4 bytes are there.
uint32_t U32At(const uint8_t* bytes, size_t offset) {
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
           uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24;
}

// Where the header, with what follows it for the content, ends; the mip level must lie after it
// and inside the file, and be no larger than its picture can need.
int CheckMipLevel(const BlpHeader& header, uint64_t size, uint64_t headerEnd,
                  TextureFailure& failure) {
    if (header.mipSize == 0) return Refuse(failure, TextureFailureKind::MipEmpty);
    // A level that starts exactly at headerEnd passes.
    if (header.mipOffset < headerEnd)
        return Refuse(failure, TextureFailureKind::MipInHeader, header.mipOffset, headerEnd);
    // The first comparison keeps the subtraction from wrapping, and subtracting avoids a sum that
    // might pass the end unnoticed. In a file of 1000 bytes, a level of 200 at 900 is refused,
    // since only 100 remain.
    if (header.mipOffset > size || header.mipSize > size - header.mipOffset)
        return Refuse(failure, TextureFailureKind::MipPastEnd, header.mipOffset, header.mipSize,
                      size);
    const uint64_t most = MostBytesForPicture(header.width, header.height);
    if (header.mipSize > most)
        return Refuse(failure, TextureFailureKind::MipTooBig, header.mipSize, header.width,
                      header.height, most);
    return 1;
}

// Takes the size of the shared JPEG header from the word after the fixed header, then holds the
// mip level to start after that JPEG header.
int CheckJpegHeader(const uint8_t* first, uint64_t size, BlpHeader& header,
                    TextureFailure& failure) {
    // Must come before the read at 156 and before size - kJpegHeaderStart below, which would wrap
    // for a shorter file.
    if (size < kJpegHeaderStart)
        return Refuse(failure, TextureFailureKind::HeaderCut, size, kJpegHeaderStart);
    header.jpegHeaderSize = U32At(first, kHeaderSize);
    if (header.jpegHeaderSize > size - kJpegHeaderStart)
        return Refuse(failure, TextureFailureKind::JpegHeaderPastEnd, header.jpegHeaderSize,
                      kJpegHeaderStart + uint64_t(header.jpegHeaderSize), size);
    const uint64_t most = MostBytesForPicture(header.width, header.height);
    // Being inside the file is not enough: a large file could still declare a JPEG header far
    // bigger than its small picture, and the caller allocates what is declared.
    if (header.jpegHeaderSize > most)
        return Refuse(failure, TextureFailureKind::JpegHeaderTooBig, header.jpegHeaderSize,
                      header.width, header.height, most);
    return CheckMipLevel(header, size, kJpegHeaderStart + uint64_t(header.jpegHeaderSize), failure);
}

// Besides checking, this rewrites header.alphaBits to 0, 1, 4 or 8, and DecodePaletteContent
// chooses its loop by the rewritten value.
int CheckPaletteHeader(uint64_t size, BlpHeader& header, TextureFailure& failure) {
    if (size < kPaletteEnd)
        return Refuse(failure, TextureFailureKind::HeaderCut, size, kPaletteEnd);
    if (!CheckMipLevel(header, size, kPaletteEnd, failure)) return 0;
    // Any other count of alpha bits reads as none.
    if (header.alphaBits != 1 && header.alphaBits != 4 && header.alphaBits != 8)
        header.alphaBits = 0;
    // One index byte a pixel, then the alpha map rounded up to whole bytes over the whole picture,
    // not per row. A 3 x 3 picture with 1 alpha bit needs 9 + (9 + 7) / 8 = 11 bytes.
    // SpreadPalette reads that many without checking.
    const uint64_t pixels = uint64_t(header.width) * header.height;
    const uint64_t needed = pixels + (pixels * header.alphaBits + 7) / 8;
    if (header.mipSize < needed)
        return Refuse(failure, TextureFailureKind::MipTooSmall, header.mipSize, header.width,
                      header.height, header.alphaBits, needed);
    return 1;
}

// What the JPEG decoder asks for once the JPEG's header has passed.
struct PixelsWanted {
    // Borrowed pointers, good only while the DecodeJpegContent call that set them is running.
    const BlpHeader* header;
    TextureImage* image;
    TextureFailure* failure;
};

// The callback behind JpegRequest::pixelsFor. When it answers null, failure already holds the
// reason, so RefuseForJpeg leaves it alone for kJpegNoPixels.
uint8_t* PixelsFor(void* context) {
    const PixelsWanted& wanted = *static_cast<const PixelsWanted*>(context);
    if (!AllocatePixels(wanted.header->width, wanted.header->height, *wanted.image,
                        *wanted.failure))
        return nullptr;
    return wanted.image->pixels.get();
}

// Turns the decoder's problem into a TextureFailure, adding from the header the numbers the
// decoder's own values lack. Kinds without a case count as damaged data, with the decoder's
// message.
int RefuseForJpeg(const JpegProblem& problem, const BlpHeader& header, uint64_t memoryBound,
                  TextureFailure& failure) {
    switch (problem.kind) {
    case kJpegNotFourChannels:
        return Refuse(failure, TextureFailureKind::JpegNotFourChannels, problem.values[0]);
    case kJpegTooLarge:
        return Refuse(failure, TextureFailureKind::JpegTooLarge, problem.values[0],
                      problem.values[1], kTextureMaxSide);
    case kJpegTooManyScans:
        return Refuse(failure, TextureFailureKind::JpegTooManyScans, problem.values[0]);
    case kJpegNotFirstLevel:
        return Refuse(failure, TextureFailureKind::JpegNotFirstLevel, problem.values[0],
                      problem.values[1], header.width, header.height);
    case kJpegNoEnd:
        return Refuse(failure, TextureFailureKind::JpegNoEnd, header.mipSize);
    case kJpegPastMemoryBound:
        return Refuse(failure, TextureFailureKind::JpegPastMemoryBound, header.width, header.height,
                      memoryBound);
    case kJpegOutOfMemory:
        return RefuseSaying(failure, TextureFailureKind::JpegOutOfMemory, problem.message);
    case kJpegNoPixels:
        return 0; // AllocatePixels said why
    default:
        return RefuseSaying(failure, TextureFailureKind::JpegDamaged, problem.message);
    }
}

int DecodeJpegContent(const BlpHeader& header, const uint8_t* jpegHeader, const uint8_t* level,
                      TextureImage& image, TextureFailure& failure) {
    PixelsWanted wanted{&header, &image, &failure};
    const uint64_t memoryBound = JpegMemoryBound(header.width, header.height);
    JpegRequest request{};
    // The JPEG is handed over in two pieces, the shared header and the level's own data, so they
    // need not be joined into one buffer first.
    request.head = jpegHeader;
    request.headSize = header.jpegHeaderSize;
    request.body = level;
    request.bodySize = header.mipSize;
    request.width = header.width;
    request.height = header.height;
    request.maxSide = kTextureMaxSide;
    request.maxScans = kTextureMaxJpegScans;
    // At most about 540 MB (8192 x 8192 pixels): it fits a 32-bit size_t.
    request.maxMemory = size_t(memoryBound);
    request.pixelsFor = PixelsFor;
    request.context = &wanted;
    JpegProblem problem;
    if (DecodeRawJpeg(&request, &problem)) return 1;
    return RefuseForJpeg(problem, header, memoryBound, failure);
}

// The alpha of pixel i, of a map of bits alpha bits a pixel, least significant first.
template <uint32_t bits>
uint8_t AlphaAt(const uint8_t* alpha, size_t i) {
    if constexpr (bits == 8) return alpha[i];
    // Even pixels take the low half of the byte, odd ones the high half, and 0x11 stretches 0 to
    // 15 over 0 to 255. From the byte 0x3A, pixel 0 gets 0xAA and pixel 1 gets 0x33.
    if constexpr (bits == 4) return uint8_t(((alpha[i / 2] >> (i % 2 * 4)) & 0xF) * 0x11);
    // Pixel 10 is bit 2 of byte 1.
    if constexpr (bits == 1) return (alpha[i / 8] >> (i % 8)) & 1 ? 0xFF : 0;
    return 0xFF;
}

// The alpha depth is a template argument, so it is settled once for the picture and not again at
// each pixel.
template <uint32_t bits>
void SpreadPalette(const uint8_t* palette, const uint8_t* indices, TextureImage& image) {
    // The alpha map follows the indices directly. With 0 bits this may point just past the level's
    // end, which is fine because AlphaAt<0> does not read it.
    const uint8_t* alpha = indices + size_t(image.width) * image.height;
    for (uint32_t y = 0; y < image.height; y++) {
        // Rows are turned upside down: in a picture 4 high, stored row 0 goes to image row 3. The
        // indices and the alpha are still counted in stored order.
        uint8_t* out = image.pixels.get() + size_t(image.height - 1 - y) * image.width * 4;
        const size_t first = size_t(y) * image.width;
        for (uint32_t x = 0; x < image.width; x++, out += 4) {
            // An index is one byte, so the offset is at most 255 * 4 = 1020 and stays inside the
            // 1024-byte palette. The colour's fourth byte is ignored; alpha comes from the map.
            const uint8_t* colour = palette + size_t(indices[first + x]) * 4;
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
            out[3] = AlphaAt<bits>(alpha, first + x);
        }
    }
}

int DecodePaletteContent(const BlpHeader& header, const uint8_t* palette, const uint8_t* indices,
                         TextureImage& image, TextureFailure& failure) {
    // Has to come before SpreadPalette, which takes both its size and its buffer from image.
    if (!AllocatePixels(header.width, header.height, image, failure)) return 0;
    switch (header.alphaBits) {
    case 8:
        SpreadPalette<8>(palette, indices, image);
        break;
    case 4:
        SpreadPalette<4>(palette, indices, image);
        break;
    case 1:
        SpreadPalette<1>(palette, indices, image);
        break;
    default:
        SpreadPalette<0>(palette, indices, image);
        break;
    }
    return 1;
}

} // namespace

// Widened before multiplying, so the product is not cut to 32 bits. A 64 x 64 picture may declare
// 16384 + 65536 = 81920 bytes.
uint64_t MostBytesForPicture(uint32_t width, uint32_t height) {
    return uint64_t(width) * height * 4 + kBlpSlackBytes;
}

uint64_t JpegMemoryBound(uint32_t width, uint32_t height) {
    // Blocks of 8 x 8 a row and a column, with room to pad each to a multiple of 4; 64
    // coefficients of 2 bytes a block, four channels.
    const uint64_t blocksWide = (uint64_t(width) + 7) / 8 + 3;
    // Adding 3 covers rounding up to a multiple of 4 without computing it: a height of 100 is 13
    // blocks, padded to 16, and 13 + 3 is 16.
    const uint64_t blocksHigh = (uint64_t(height) + 7) / 8 + 3;
    // For 64 x 64 pixels this is 4 * 11 * 11 * 128 = 61952 bytes, and the whole bound 143872.
    const uint64_t coefficients = 4 * blocksWide * blocksHigh * 128;
    // Before the buffer: rows of the width for every channel (about 130 bytes a column at most,
    // measured), tables and the decoder's own records (about 25 KB).
    return coefficients + 256 * uint64_t(width) + 64 * 1024;
}

// Holds only for a header that has passed, since any content other than JPEG is taken as a
// palette.
BlpRanges RangesOf(const BlpHeader& header) {
    if (header.content == kJpegContent)
        return {kJpegHeaderStart, header.jpegHeaderSize, header.mipOffset, header.mipSize};
    return {kHeaderSize, uint32_t(kPaletteEnd - kHeaderSize), header.mipOffset, header.mipSize};
}

int CheckBlpHeader(const uint8_t* first, uint64_t fileSize, BlpHeader& header,
                   TextureFailure& failure) {
    header = BlpHeader{};
    if (fileSize == 0) return Refuse(failure, TextureFailureKind::Empty);
    // The length test comes first because a shorter file has fewer than 4 bytes in first.
    if (fileSize < 4 || std::memcmp(first, "BLP", 3) != 0)
        return Refuse(failure, TextureFailureKind::NotBlp);
    if (first[3] == '0') return Refuse(failure, TextureFailureKind::Blp0);
    if (first[3] == '2') return Refuse(failure, TextureFailureKind::Blp2);
    if (first[3] != '1') return Refuse(failure, TextureFailureKind::NotBlp);
    // Every offset of a BLP file is 32 bits.
    if (fileSize > UINT32_MAX) return Refuse(failure, TextureFailureKind::FileTooLarge, fileSize);
    // Guards the fixed offsets read below, the furthest of which ends at byte 96.
    if (fileSize < kHeaderSize)
        return Refuse(failure, TextureFailureKind::HeaderCut, fileSize, kHeaderSize);
    header.content = U32At(first, 4);
    header.alphaBits = U32At(first, 8);
    header.width = U32At(first, 12);
    header.height = U32At(first, 16);
    header.mipOffset = U32At(first, 28);
    // The 16 offsets start at 28 and the 16 sizes right after them, at 92; the first of each
    // belongs to the first mip level.
    header.mipSize = U32At(first, 28 + 16 * 4);
    if (header.content != kJpegContent && header.content != kPaletteContent)
        return Refuse(failure, TextureFailureKind::UnknownContent, header.content);
    if (header.width == 0 || header.height == 0)
        return Refuse(failure, TextureFailureKind::NoPixels, header.width, header.height);
    // Limiting the sides before the content checks keeps the size sums made from them small enough
    // for a 32-bit size_t.
    if (header.width > kTextureMaxSide || header.height > kTextureMaxSide)
        return Refuse(failure, TextureFailureKind::TooLarge, header.width, header.height,
                      kTextureMaxSide);
    return header.content == kJpegContent ? CheckJpegHeader(first, fileSize, header, failure)
                                          : CheckPaletteHeader(fileSize, header, failure);
}

int DecodeBlpLevel(const BlpHeader& header, const uint8_t* content, const uint8_t* level,
                   TextureImage& image, TextureFailure& failure) {
    image = TextureImage{};
    const int decoded = header.content == kJpegContent
                            ? DecodeJpegContent(header, content, level, image, failure)
                            : DecodePaletteContent(header, content, level, image, failure);
    // A JPEG can fail after PixelsFor has allocated the buffer, so a partly written picture is
    // dropped here.
    if (!decoded) image = TextureImage{};
    return decoded;
}

} // namespace tarnvel
