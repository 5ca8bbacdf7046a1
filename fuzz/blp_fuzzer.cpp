// libFuzzer target for the texture readers and the TGA writer: one input is one texture file,
// named as a BLP file and converted to a TGA as the checker's --tga converts it, read as a DDS
// file when it starts with "DDS ". Besides the sanitizers, every input is held to the
// conversion's promise: a TGA written is whole, of the header's size and holds the decoded
// pixels, or nothing at all is written (no TGA, no temporary file); a refusal says why. The
// header check the checker runs on a file's first bytes alone refuses what the conversion
// refuses for its header, in the same words, and nothing else; a DDS file decodes alike from its
// header and first level alone, handed over in a buffer of just their size. libsquish, which
// decodes the BC1 to BC3 blocks, is built here with the fuzzer's instrumentation, as
// libjpeg-turbo is: its inside is seen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "checker/texture_to_tga.h"
#include "tests/support/blp_in_memory.h"
#include "textures/blp_texture.h"
#include "textures/dds_header.h"
#include "textures/dds_texture.h"
#include "textures/texture_format.h"
#include "textures/tga_file.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

fs::path gFolder;
fs::path gBlp;
fs::path gTga;

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(gFolder, ignored);
}

[[noreturn]] void Fail(const char* what, long long value) {
    std::fprintf(stderr, "tarnvel blp fuzz: %s (%lld)\n", what, value);
    std::abort();
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return bytes;
}

uint32_t U32(const uint8_t* data, size_t size, size_t at) {
    uint32_t value = 0;
    if (size >= at + 4) std::memcpy(&value, data + at, 4);
    return value;
}

// Whether the refusal is one the header tells of, not the JPEG data, memory or the files.
bool OfTheHeader(TextureFailureKind kind) {
    return (kind >= TextureFailureKind::Empty && kind <= TextureFailureKind::MipTooSmall) ||
           (kind >= TextureFailureKind::NotDds && kind <= TextureFailureKind::DdsLevelPastEnd);
}

// The header check on a copy of just the deciding bytes, flush against the end of its block so
// that a read past them meets the sanitizer, held to the conversion's outcome.
void CheckHeaderAgrees(const uint8_t* data, size_t size, TextureFormat format, TgaOutcome outcome,
                       const TextureFailure& converted) {
    const size_t count = size < kTextureDecidingBytes ? size : kTextureDecidingBytes;
    const std::vector<uint8_t> first(data, data + count);
    if (FormatOfBytes(first.data(), count, TextureFormat::Blp) != format)
        Fail("the conversion read the file as another format", int(format));
    TextureFailure failure;
    const bool passes = CheckTextureHeader(format, first.data(), count, size, failure) == 1;
    if (outcome == TgaOutcome::Failed && OfTheHeader(converted.kind)) {
        if (passes)
            Fail("the header check passes what the conversion refuses", int(converted.kind));
        if (TextureFailureText(failure) != TextureFailureText(converted))
            Fail("the header check refuses in other words", int(failure.kind));
    } else if (!passes) {
        Fail("the header check refuses what the conversion takes", int(failure.kind));
    }
}

void CheckRefusal(const TextureFailure& failure) {
    if (fs::exists(gTga)) Fail("a refused texture left a TGA", 0);
    if (failure.kind == TextureFailureKind::None) Fail("a refusal without a reason", 0);
    const std::string text = TextureFailureText(failure);
    for (char c : text)
        if (c < 0x20 || c > 0x7E) Fail("a reason that is not plain ASCII", c);
}

// The TGA written is the image's header and pixels; it is removed for the next input.
void CheckTga(TextureImage& image) {
    const std::vector<uint8_t> tga = ReadAll(gTga);
    fs::remove(gTga);
    if (tga.size() != kTgaHeaderSize + image.ByteCount())
        Fail("a TGA not of the image's size", (long long)tga.size());
    const TgaBytes expected = TgaFileBytes(image);
    if (std::memcmp(tga.data(), expected.data, kTgaHeaderSize) != 0) Fail("a wrong TGA header", 0);
    if (std::memcmp(tga.data() + kTgaHeaderSize, image.pixels.get(), image.ByteCount()) != 0)
        Fail("TGA pixels that are not the decoded ones", 0);
}

// A DDS file the conversion wrote: it decodes alike in memory, whole and from its header and
// first level alone.
void CheckDds(const uint8_t* data, size_t size) {
    TextureFailure failure;
    TextureImage image;
    if (!DecodeDds(data, size, image, failure)) Fail("written, but not decoded again", 0);
    if (image.width != U32(data, size, 16) || image.height != U32(data, size, 12))
        Fail("a DDS decoded at another size than its header's", image.width);
    DdsLayout layout;
    if (!ReadDdsHeader(data, size, size, layout, failure) || layout.LevelEnd() > size)
        Fail("a DDS decoded whose header does not read", 0);
    const std::vector<uint8_t> level(data, data + layout.LevelEnd());
    TextureImage fromLevel;
    if (!DecodeDds(level.data(), level.size(), fromLevel, failure) ||
        std::memcmp(fromLevel.pixels.get(), image.pixels.get(), image.ByteCount()) != 0)
        Fail("the header and first level alone decode otherwise", 0);
    CheckTga(image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/tarnvel-blp-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) Fail("no temporary folder", 0);
    gFolder = folder;
    std::atexit(RemoveFolder);
    gBlp = gFolder / "t.blp";
    gTga = gFolder / "t.tga";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(gBlp.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0)
        Fail("cannot write the input", 0);

    TextureFailure failure;
    TextureFormat format = TextureFormat::Blp;
    const TgaOutcome outcome = ConvertTextureToTga(gBlp, gTga, failure, nullptr, &format);
    if (fs::exists(TgaTemporaryPath(gTga, 0))) Fail("a temporary file was left", 0);
    if (outcome == TgaOutcome::AlreadyThere) Fail("a TGA from an earlier input", 0);
    CheckHeaderAgrees(data, size, format, outcome, failure);
    if (outcome == TgaOutcome::Failed) {
        CheckRefusal(failure);
        return 0;
    }
    if (format == TextureFormat::Dds) {
        CheckDds(data, size);
        return 0;
    }

    TextureImage image;
    if (!DecodeBlp(data, size, image, failure)) Fail("written, but not decoded again", 0);
    if (image.width != U32(data, size, 12) || image.height != U32(data, size, 16))
        Fail("a TGA not of the header's size", image.width);
    CheckTga(image);
    return 0;
}
