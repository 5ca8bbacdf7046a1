// Why a texture was not decoded or its TGA not written: a kind, a few numbers and, for what the
// system or libjpeg says, its words; turned into one sentence for a model maker only when told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnvel {

enum class TextureFailureKind : uint8_t {
    None,
    // Reading the BLP file.
    CannotOpen,   // detail: the system's reason
    ShortRead,    // bytes read, size
    FileTooLarge, // size
    OutOfMemory,  // bytes asked for
    // Its header.
    Empty,
    NotBlp,
    Blp0,
    Blp2,
    HeaderCut,         // size, header size
    UnknownContent,    // content type
    NoPixels,          // width, height
    TooLarge,          // width, height, largest side
    JpegHeaderPastEnd, // JPEG header size, its end, size
    JpegHeaderTooBig,  // JPEG header size, width, height, the most a picture needs
    // Its first mip level.
    MipEmpty,
    MipInHeader, // offset, the header's end
    MipPastEnd,  // offset, declared size, size
    MipTooBig,   // declared size, width, height, the most a picture needs
    MipTooSmall, // declared size, width, height, alpha bits; values[4] is the size needed
    // Its JPEG content.
    JpegDamaged,         // detail: libjpeg's words
    JpegNotFourChannels, // channels
    JpegTooLarge,        // width, height, largest side
    JpegTooManyScans,    // the limit
    JpegNotFirstLevel,   // the JPEG's width and height, the header's width and height
    JpegNoEnd,           // the first mip level's size
    JpegPastMemoryBound, // the header's width and height, the bound
    JpegOutOfMemory,     // detail: libjpeg's words
    // A DDS file's header.
    NotDds,
    DdsHeaderSize, // the size the header declares
    DdsCubeMap,
    DdsVolume,
    DdsArray, // textures in the array
    DdsNot2D, // the DX10 header's resource dimension
    DdsNoPixelFormat,
    DdsFormatRefused, // detail: the FourCC, DXGI format or masks, named
    // Its first mip level.
    DdsLevelPastEnd, // width, height, the level's bytes, where it starts, size
    // Writing the TGA.
    CannotWrite, // detail: the system's reason
    WriteFailed, // detail: the system's reason
};

struct TextureFailure {
    TextureFailureKind kind = TextureFailureKind::None;
    uint64_t values[5] = {};
    char detail[200] = {};
};

// Records kind and its numbers; answers 0, so that a step refuses with `return Refuse(...)`.
int Refuse(TextureFailure& failure, TextureFailureKind kind, uint64_t a = 0, uint64_t b = 0,
           uint64_t c = 0, uint64_t d = 0, uint64_t e = 0);
// The same with words of the system or of libjpeg, cut to the detail's size.
int RefuseSaying(TextureFailure& failure, TextureFailureKind kind, const char* detail);

// The failure as one sentence of plain text, ending in a full stop.
std::string TextureFailureText(const TextureFailure& failure);

} // namespace tarnvel
