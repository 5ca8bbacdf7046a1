/*
 * Records why a texture was not converted and later puts it into words. Refuse and RefuseSaying
 * fill a TextureFailure with a kind and either numbers or a detail; TextureFailureText then picks
 * the kind's template and expands it with them. The numbers carry no names, so the order in which
 * a caller passes them must match the order of the placeholders in that kind's template.
 */
#include "textures/texture_failure.h"

#include <cstdio>
#include <cstring>

#include "common/reason_template.h"

namespace tarnvel {

namespace {

// What each kind says, as a template of common/reason_template.h: %n a number, %c a count of
// channels, %s the detail.
const char* ReasonText(TextureFailureKind kind) {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new kind without a text. None, and a value outside the enumeration, reach the general
    // sentence after the switch.
    switch (kind) {
    case TextureFailureKind::None:
        break;
    case TextureFailureKind::CannotOpen:
        return "Cannot open the texture: %s.";
    case TextureFailureKind::ShortRead:
        return "Only %n of the texture's %n bytes could be read.";
    case TextureFailureKind::FileTooLarge:
        return "The texture is 4 GB or larger, more than a BLP file can be.";
    case TextureFailureKind::OutOfMemory:
        return "Not enough memory: the texture needs %n bytes.";
    case TextureFailureKind::Empty:
        return "The texture is empty: the file holds no bytes.";
    case TextureFailureKind::NotBlp:
        return "Not a BLP texture: it does not start with BLP1.";
    case TextureFailureKind::Blp0:
        return "This is a BLP0 texture, whose mip levels lie in files of their own; only BLP1 "
               "textures are converted.";
    case TextureFailureKind::Blp2:
        return "This is a BLP2 texture, the format of a later version of the game; only BLP1 "
               "textures are converted.";
    case TextureFailureKind::HeaderCut:
        return "The texture is cut: it ends at byte %n, inside its header of %n bytes.";
    case TextureFailureKind::UnknownContent:
        return "The texture is damaged: its content type is %n, neither JPEG (0) nor palette (1).";
    case TextureFailureKind::NoPixels:
        return "The texture is damaged: it declares %n x %n pixels.";
    case TextureFailureKind::TooLarge:
        // Width, height, then the limit: 20000, 10 and 8192 read as 20000 x 10 pixels, more than
        // 8192 a side.
        return "The texture declares %n x %n pixels, more than %n a side.";
    case TextureFailureKind::JpegHeaderPastEnd:
        // Three numbers in this order: the JPEG header's size, the offset where it ends, and the
        // file's size.
        return "The texture is cut or damaged: its JPEG header of %n bytes ends at byte %n, but "
               "the file ends at byte %n.";
    case TextureFailureKind::JpegHeaderTooBig:
        return "The texture is damaged: its JPEG header declares %n bytes, more than its %n x %n "
               "pixels can need (%n).";
    case TextureFailureKind::MipEmpty:
        return "The texture is damaged: its first mip level is empty.";
    case TextureFailureKind::MipInHeader:
        return "The texture is damaged: its first mip level starts at byte %n, inside its header, "
               "which ends at byte %n.";
    case TextureFailureKind::MipPastEnd:
        return "The texture is cut or damaged: its first mip level at byte %n declares %n bytes, "
               "but the file ends at byte %n.";
    case TextureFailureKind::MipTooBig:
        return "The texture is damaged: its first mip level declares %n bytes, more than its %n x "
               "%n pixels can need (%n).";
    case TextureFailureKind::MipTooSmall:
        // Takes all five values: the bytes held, width, height, alpha bits, and the bytes needed.
        // A further number would need a wider values array, another parameter of Refuse and a
        // higher count in TextureFailureText.
        return "The texture is damaged: its first mip level holds %n bytes, too few for %n x %n "
               "pixels with %n alpha bits, which take %n.";
    case TextureFailureKind::JpegDamaged:
        return "The texture's JPEG data is damaged: %s.";
    case TextureFailureKind::JpegNotFourChannels:
        // No noun follows the placeholder, so the expansion of %c has to bring the word for
        // channels along with the number.
        return "The texture's JPEG has %c; a BLP texture's has 4 (blue, green, red and alpha).";
    case TextureFailureKind::JpegTooLarge:
        // DecodeRawJpeg reports only the JPEG's width and height for this; the limit, as third
        // value, has to be added from the request.
        return "The texture's JPEG is %n x %n pixels, more than %n a side.";
    case TextureFailureKind::JpegTooManyScans:
        return "The texture's JPEG has more than %n scans, far more than a texture needs: it is "
               "not decoded.";
    case TextureFailureKind::JpegNotFirstLevel:
        // The JPEG's size comes first, then the header's. One short side is enough: for a declared
        // width of 512, a JPEG 255 wide is refused because 255 * 2 = 510 is less, while 256
        // passes.
        return "The texture's JPEG is %n x %n pixels, less than half of the %n x %n its header "
               "declares: it is not this texture's first mip level.";
    case TextureFailureKind::JpegNoEnd:
        return "The texture is cut or damaged: its JPEG data has no end marker within the %n "
               "bytes of its first mip level, so part of its picture may be missing.";
    case TextureFailureKind::JpegPastMemoryBound:
        // DecodeRawJpeg gives no numbers with this kind, so width, height and the memory bound
        // must all come from the caller that set up the request.
        return "The texture's JPEG needs more memory to decode than any JPEG of %n x %n pixels "
               "does (%n bytes): it is not decoded.";
    case TextureFailureKind::JpegOutOfMemory:
        return "Not enough memory to decode the texture's JPEG: %s.";
    case TextureFailureKind::NotDds:
        return "Not a DDS texture: it does not start with 'DDS '.";
    case TextureFailureKind::DdsHeaderSize:
        return "The texture is damaged: its header declares %n bytes, where a DDS header has 124.";
    case TextureFailureKind::DdsCubeMap:
        return "The texture is a cube map, six pictures in one file; only flat textures are "
               "converted: save it as one 2D texture.";
    case TextureFailureKind::DdsVolume:
        return "The texture is a volume texture, pictures in layers; only flat textures are "
               "converted: save it as one 2D texture.";
    case TextureFailureKind::DdsArray:
        return "The texture is an array of %n textures; only single textures are converted: save "
               "it as one 2D texture.";
    case TextureFailureKind::DdsNot2D:
        return "The texture is no flat picture: its DX10 header declares resource dimension %n, "
               "where a 2D texture has 3.";
    case TextureFailureKind::DdsNoPixelFormat:
        return "The texture is damaged: its pixel format names no kind of pixels, neither a "
               "FourCC nor RGB masks.";
    case TextureFailureKind::DdsFormatRefused:
        return "The texture's pixel format, %s, is not one that is converted: save it as DXT1, "
               "DXT3 or DXT5 (BC1 to BC3), ATI1 or ATI2 (BC4, BC5), or uncompressed with 8 bits a "
               "channel.";
    case TextureFailureKind::DdsLevelPastEnd:
        // Also uses all five values: width, height, the level's size, its start, and the file's
        // end.
        return "The texture is cut or damaged: its first mip level of %n x %n pixels takes %n "
               "bytes from byte %n, but the file ends at byte %n.";
    case TextureFailureKind::CannotWrite:
        return "Cannot write a TGA beside the texture: %s.";
    case TextureFailureKind::WriteFailed:
        return "Writing the TGA failed, and nothing was kept: %s.";
    }
    return "The texture was not converted, for a reason not recorded.";
}

// The words of the system or libjpeg, without a full stop of their own.
std::string DetailOf(const TextureFailure& failure) {
    // The length is bounded by the array, so a detail that fills it without a terminating zero is
    // still read within its limits.
    std::string detail(failure.detail, strnlen(failure.detail, sizeof failure.detail));
    // The templates put their own full stop after %s. A detail of "No such file." and a line break
    // loses both here, so the sentence does not end in two stops. A detail of nothing but such
    // characters becomes empty and gets the stock words below.
    while (!detail.empty() && (detail.back() == '.' || detail.back() == ' ' ||
                               detail.back() == '\n' || detail.back() == '\r'))
        detail.pop_back();
    return detail.empty() ? "no reason given" : detail;
}

} // namespace

// Answers 0 in every case, so that a function answering 1 or 0 can record its failure and leave in
// one statement: return Refuse(...).
int Refuse(TextureFailure& failure, TextureFailureKind kind, uint64_t a, uint64_t b, uint64_t c,
           uint64_t d, uint64_t e) {
    // Starts from a fresh record, so no detail of an earlier failure is left beside the new kind.
    failure = TextureFailure{};
    failure.kind = kind;
    failure.values[0] = a;
    failure.values[1] = b;
    failure.values[2] = c;
    failure.values[3] = d;
    failure.values[4] = e;
    return 0;
}

// The detail must not point into failure itself: Refuse clears the record before the text is
// copied. A null detail leaves it empty, which DetailOf later words as no reason given.
int RefuseSaying(TextureFailure& failure, TextureFailureKind kind, const char* detail) {
    Refuse(failure, kind);
    if (detail != nullptr) {
        // Passed as an argument, not as the format, so a percent sign in a system message stays
        // plain text. A longer detail is cut to fit and still terminated.
        std::snprintf(failure.detail, sizeof failure.detail, "%s", detail);
    }
    return 0;
}

std::string TextureFailureText(const TextureFailure& failure) {
    // Room for the longest reason with its numbers and the whole detail.
    char text[512];
    // The last member is the length written so far; it starts at 0 and is read back below to size
    // the result.
    TextOut out{text, sizeof text, 0};
    // Held in a named string because the expansion gets only a pointer to its characters, which
    // must stay valid throughout the call.
    const std::string detail = DetailOf(failure);
    // The 5 is the number of values Refuse stores, and has to change together with it.
    ExpandReasonTemplate(ReasonText(failure.kind), failure.values, 5, detail.c_str(), out);
    return std::string(text, out.length);
}

} // namespace tarnvel
