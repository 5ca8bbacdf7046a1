/*
 * Builds BLP1 files in memory, with JPEG or palette content, from pictures it can also generate.
 * Each builder works out where mip level 0 will lie, writes the header with that offset and size,
 * then appends the content in the same order, so layout and arithmetic must change together. The
 * options can declare a size other than the picture's, which gives files whose header and content
 * disagree. For palette files it also computes the pixels a reader should get back.
 */
#include "tools/blp_writer/blp_writer.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Least significant byte first: 156 is appended as 9C 00 00 00.
void AppendU32(std::vector<uint8_t>& file, uint32_t value) {
    for (int i = 0; i < 4; i++)
        file.push_back(uint8_t(value >> (8 * i)));
}

// The 156-byte header, with mip level 0 at offset and of size; the other 15 levels empty.
std::vector<uint8_t> Header(uint32_t content, uint32_t alphaBits, uint32_t width, uint32_t height,
                            uint32_t offset, uint32_t size) {
    std::vector<uint8_t> file = {'B', 'L', 'P', '1'};
    AppendU32(file, content);
    AppendU32(file, alphaBits);
    AppendU32(file, width);
    AppendU32(file, height);
    AppendU32(file, 4); // the game's picture type and its mip-level flag
    AppendU32(file, 0);
    // 28 bytes are written so far. The zeros make room for 16 offsets and 16 sizes of 4 bytes
    // each, 28 + 64 + 64 = 156, and the two PutU32 calls then fill in the first of each.
    file.resize(kBlpHeaderSize, 0);
    PutU32(file, kBlpMipOffsetAt, offset);
    PutU32(file, kBlpMipSizeAt, size);
    return file;
}

// Where the first scan starts: the first start-of-scan marker of the stream's markers.
size_t FirstScan(const std::vector<uint8_t>& jpeg) {
    // Skips the two bytes of the start-of-image marker, which has no length field.
    size_t at = 2;
    // A segment's length counts its own two bytes but not the marker's, hence the extra 2: a
    // length of 17 moves at by 19. The walk also stops at a byte that is not 0xFF.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA)
        at += 2 + (size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    // A length that leads past the end is held to the stream's size, which makes the whole stream
    // the shared header.
    return at < jpeg.size() ? at : jpeg.size();
}

uint8_t CutAlpha(uint8_t alpha, uint32_t bits) {
    switch (bits) {
    case 0:
        return 0xFF;
    case 1:
        return alpha >= 0x80 ? 0xFF : 0;
    case 4:
        // Spreads 0 to 15 evenly over 0 to 255 by repeating the four bits: 0xA7 becomes 0xA, then
        // 0xAA.
        return uint8_t((alpha >> 4) * 0x11);
    default:
        return alpha;
    }
}

} // namespace

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    // Writing past the end grows the file with zeros. Within it the four bytes are overwritten and
    // the length stays.
    if (file.size() < at + 4) file.resize(at + 4, 0);
    for (int i = 0; i < 4; i++)
        file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

BlpPixels BlpPixels::Filled(uint32_t width, uint32_t height, std::array<uint8_t, 4> bgra) {
    BlpPixels image{width, height, {}};
    image.bgra.reserve(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; i++)
        image.bgra.insert(image.bgra.end(), bgra.begin(), bgra.end());
    return image;
}

BlpPixels BlpPixels::Pattern(uint32_t width, uint32_t height) {
    BlpPixels image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            uint8_t* p = image.bgra.data() + (size_t(y) * width + x) * 4;
            // Dividing by width - 1 makes the last column exactly 255; a picture one pixel wide
            // divides by 1 instead of 0.
            p[0] = uint8_t(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = uint8_t(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = uint8_t((x + y) * 127 / (width + height));
            // A disc, opaque inside, fading to transparent at the corners.
            const int64_t dx = int64_t(2 * x) - width, dy = int64_t(2 * y) - height;
            const int64_t d =
                (dx * dx + dy * dy) * 255 / (int64_t(width) * width + int64_t(height) * height);
            // In a 4 x 4 picture, pixel (0, 0) has d = 32 * 255 / 32 = 255 and alpha 0; pixel (2,
            // 2) has d = 0 and alpha 255.
            p[3] = uint8_t(255 - (d > 255 ? 255 : d));
        }
    }
    return image;
}

std::vector<uint8_t> FourChannelJpeg(const BlpPixels& image, int quality, int scans,
                                     bool adobeMarker) {
    unsigned char* out = nullptr;
    size_t size = 0;
    char message[200];
    if (!EncodeFourChannelJpeg(image.bgra.data(), image.width, image.height, quality, scans,
                               adobeMarker ? 1 : 0, &out, &size, &message))
        throw std::runtime_error(std::string("libjpeg: ") + message);
    std::vector<uint8_t> jpeg(out, out + size);
    // The encoder's buffer belongs to the caller and is released with free once the vector has its
    // copy.
    std::free(out);
    return jpeg;
}

std::vector<uint8_t> JpegBlpAround(const std::vector<uint8_t>& jpeg, uint32_t width,
                                   uint32_t height, uint32_t alphaBits, size_t headerBytes) {
    // headerBytes picks the split, even 0 for an empty shared part. A value not below the stream's
    // size asks for the usual split, before the first scan. With 1,000 bytes split at 600, the
    // level starts at 156 + 4 + 600 = 760 and holds 400; the 4 is the length field.
    const size_t shared = headerBytes < jpeg.size() ? headerBytes : FirstScan(jpeg);
    const uint32_t offset = uint32_t(kBlpHeaderSize + 4 + shared);
    std::vector<uint8_t> file =
        Header(0, alphaBits, width, height, offset, uint32_t(jpeg.size() - shared));
    AppendU32(file, uint32_t(shared));
    // The stream goes in whole: its shared part ends just where the mip level begins.
    file.insert(file.end(), jpeg.begin(), jpeg.end());
    return file;
}

std::vector<uint8_t> JpegBlp(const BlpPixels& image, const JpegBlpOptions& options) {
    const std::vector<uint8_t> jpeg =
        FourChannelJpeg(image, options.quality, options.scans, options.adobeMarker);
    // A width or height of 0 in the options means the picture's own.
    return JpegBlpAround(jpeg, options.width ? options.width : image.width,
                         options.height ? options.height : image.height, options.alphaBits,
                         options.headerBytes);
}

PaletteImage PaletteImage::Of(const BlpPixels& image) {
    PaletteImage out;
    out.width = image.width;
    out.height = image.height;
    const size_t count = size_t(image.width) * image.height;
    out.indices.resize(count);
    out.alpha.resize(count);
    for (size_t i = 0; i < count; i++) {
        const uint8_t* p = image.bgra.data() + i * 4;
        // Pixels 0, 256, 512 and so on share entry 0, and the last of them sets its colour. Alpha
        // is kept for each pixel apart.
        const size_t entry = i % 256;
        // Later pixels of the same entry take its colour: the expected pixels come from the
        // palette, not from image.
        std::memcpy(out.palette.data() + entry * 4, p, 3);
        out.palette[entry * 4 + 3] = uint8_t(entry); // unused by readers; not the alpha
        out.indices[i] = uint8_t(entry);
        out.alpha[i] = p[3];
    }
    return out;
}

std::vector<uint8_t> PaletteBlp(const PaletteImage& image, const PaletteBlpOptions& options) {
    const uint32_t bits = options.alphaBits;
    const size_t count = size_t(image.width) * image.height;
    // Rounds up to whole bytes: three pixels of 4 bits make 12 bits and take 2 bytes.
    std::vector<uint8_t> alpha((count * bits + 7) / 8, 0);
    for (size_t i = 0; i < count && bits > 0; i++) {
        const uint8_t a = image.alpha[i];
        if (bits == 8) alpha[i] = a;
        // Even pixels take the low half of a byte, odd ones the high half: alpha 0xC7 at pixel 3
        // puts 0xC0 into byte 1.
        if (bits == 4) alpha[i / 2] |= uint8_t((a >> 4) << (i % 2 * 4));
        // Pixel 10 is bit 2 of byte 1. The threshold must stay the same as in CutAlpha, or the
        // expected pixels no longer match.
        if (bits == 1 && a >= 0x80) alpha[i / 8] |= uint8_t(1 << (i % 8));
    }
    const uint32_t offset = uint32_t(kBlpHeaderSize + image.palette.size());
    // The level's size covers indices and alpha only; the palette lies before its offset.
    std::vector<uint8_t> file = Header(1, bits, options.width ? options.width : image.width,
                                       options.height ? options.height : image.height, offset,
                                       uint32_t(count + alpha.size()));
    file.insert(file.end(), image.palette.begin(), image.palette.end());
    file.insert(file.end(), image.indices.begin(), image.indices.end());
    file.insert(file.end(), alpha.begin(), alpha.end());
    return file;
}

// Follows a reader's path, from index to palette colour, and passes alpha through the same loss of
// bits that storing it causes.
BlpPixels ExpectedPalettePixels(const PaletteImage& image, uint32_t alphaBits) {
    BlpPixels out{image.width, image.height, std::vector<uint8_t>(image.indices.size() * 4)};
    for (size_t i = 0; i < image.indices.size(); i++) {
        std::memcpy(out.bgra.data() + i * 4, image.palette.data() + size_t(image.indices[i]) * 4,
                    3);
        out.bgra[i * 4 + 3] = CutAlpha(image.alpha[i], alphaBits);
    }
    return out;
}
