#include "mdx/other_files.h"

#include <cstring>

namespace tarnvel {

namespace {

bool StartsWith(const uint8_t* data, uint32_t size, const char* magic, uint32_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

uint32_t LoadU16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The blocks a text model opens with; it may begin with comment lines.
bool IsTextModel(const uint8_t* data, uint32_t size) {
    // Text models are small at the top: a few lines of comments, then the first block.
    const uint32_t end = size < 4096 ? size : 4096;
    uint32_t i = StartsWith(data, size, "\xEF\xBB\xBF", 3) ? 3 : 0;
    for (;;) {
        while (i < end && IsSpace(data[i]))
            ++i;
        if (i + 1 < end && data[i] == '/' && data[i + 1] == '/') {
            while (i < end && data[i] != '\n')
                ++i;
            continue;
        }
        break;
    }
    static const char* const kBlocks[] = {"Version",  "Model",      "Sequences", "GlobalSequences",
                                          "Textures", "Materials",  "Geoset",    "Bone",
                                          "Helper",   "PivotPoints"};
    for (const char* block : kBlocks) {
        const uint32_t length = uint32_t(std::strlen(block));
        if (end - i <= length || std::memcmp(data + i, block, length) != 0) continue;
        const uint8_t next = data[i + length];
        if (IsSpace(next) || next == '{' || next == '"') return true;
    }
    return false;
}

// A TGA file has no magic of its own: it is told by the footer of the second version, or by a
// header whose fields all hold values of the format and whose pixels the file holds in full.
bool IsTgaImage(const uint8_t* data, uint32_t size) {
    static const char kFooter[] = "TRUEVISION-XFILE.";
    if (size >= 18 + 26 && std::memcmp(data + size - 18, kFooter, sizeof kFooter) == 0) return true;
    if (size < 18) return false;
    const uint32_t idLength = data[0];
    const uint32_t colourMapType = data[1];
    const uint32_t imageType = data[2];
    const uint32_t mapLength = LoadU16(data + 5);
    const uint32_t mapEntryBits = data[7];
    const uint32_t width = LoadU16(data + 12);
    const uint32_t height = LoadU16(data + 14);
    const uint32_t depth = data[16];
    const bool uncompressed = imageType == 1 || imageType == 2 || imageType == 3;
    if (!uncompressed || colourMapType > 1 || width == 0 || height == 0) return false;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
    if (colourMapType == 0 && (mapLength != 0 || mapEntryBits != 0)) return false;
    const uint64_t mapBytes =
        colourMapType == 1 ? uint64_t(mapLength) * ((mapEntryBits + 7) / 8) : 0;
    const uint64_t pixelBytes = uint64_t(width) * height * ((depth + 7) / 8);
    return 18 + idLength + mapBytes + pixelBytes <= size;
}

} // namespace

FailureKind KindOfOtherFile(const uint8_t* data, uint32_t size) {
    if (data == nullptr) return FailureKind::NotAModel;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return FailureKind::PngImage;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return FailureKind::JpegImage;
    if (StartsWith(data, size, "BLP0", 4) || StartsWith(data, size, "BLP1", 4) ||
        StartsWith(data, size, "BLP2", 4))
        return FailureKind::BlpTexture;
    if (StartsWith(data, size, "DDS ", 4)) return FailureKind::DdsTexture;
    if (StartsWith(data, size, "PK\x03\x04", 4) || StartsWith(data, size, "PK\x05\x06", 4))
        return FailureKind::ZipArchive;
    if (StartsWith(data, size, "MPQ\x1A", 4) || StartsWith(data, size, "MPQ\x1B", 4))
        return FailureKind::MpqArchive;
    if (IsTextModel(data, size)) return FailureKind::TextModel;
    if (IsTgaImage(data, size)) return FailureKind::TgaImage;
    return FailureKind::NotAModel;
}

} // namespace tarnvel
