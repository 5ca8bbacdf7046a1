/*
 * Picks the reader for a texture file and runs its header check. FormatNamed gives a first answer
 * from the name, FormatOfBytes lets the file's first bytes overrule it, and CheckTextureHeader
 * hands those bytes to the check of the chosen format, keeping only the verdict.
 */
#include "textures/texture_format.h"

#include <cstring>

#include "common/ascii_case.h"

namespace tarnvel {

const char* FormatName(TextureFormat format) {
    return format == TextureFormat::Dds ? "DDS" : "BLP";
}

bool FormatNamed(const char* name, size_t length, TextureFormat* format) {
    if (length < 4) return false;
    // Only the last four characters count, so the bare name .blp passes too.
    const char* extension = name + length - 4;
    if (SameIgnoringAsciiCase(extension, ".blp", 4))
        *format = TextureFormat::Blp;
    else if (SameIgnoringAsciiCase(extension, ".dds", 4))
        *format = TextureFormat::Dds;
    else
        return false;
    return true;
}

TextureFormat FormatOfBytes(const uint8_t* first, size_t count, TextureFormat named) {
    if (count >= 4 && std::memcmp(first, "DDS ", 4) == 0) return TextureFormat::Dds;
    // BLP0 and BLP2 too: the BLP reader says why it takes only BLP1.
    if (count >= 4 && std::memcmp(first, "BLP", 3) == 0 && first[3] >= '0' && first[3] <= '2')
        return TextureFormat::Blp;
    return named;
}

int CheckDdsHeader(const uint8_t* first, size_t count, uint64_t fileSize, DdsLayout& layout,
                   TextureFailure& failure) {
    if (fileSize == 0) return Refuse(failure, TextureFailureKind::Empty);
    return ReadDdsHeader(first, count, fileSize, layout, failure);
}

int CheckTextureHeader(TextureFormat format, const uint8_t* first, size_t count, uint64_t fileSize,
                       TextureFailure& failure) {
    if (format == TextureFormat::Blp) {
        BlpHeader header;
        // This check is not given count, so first must hold kTextureDecidingBytes bytes, or the
        // whole of a shorter file.
        return CheckBlpHeader(first, fileSize, header, failure);
    }
    DdsLayout layout;
    return CheckDdsHeader(first, count, fileSize, layout, failure);
}

} // namespace tarnvel
