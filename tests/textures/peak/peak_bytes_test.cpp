// The most a texture's conversion holds at once, counted by the allocator (counting_allocator.h)
// for the files that once made it read or hold far more than their pictures: a tiny JPEG under
// the largest header, a progressive JPEG of the largest size under its own header and under
// smaller ones, a small texture at the start of a 2 GB sparse file; a DDS file holds its header,
// its first level and its pixels, and no more, whatever it declares or what follows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "checker/texture_to_tga.h"
#include "tests/support/test_folder.h"
#include "tests/textures/peak/counting_allocator.h"
#include "textures/blp_texture.h"
#include "tools/blp_writer/blp_writer.h"
#include "tools/dds_writer/dds_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

constexpr int64_t kMiB = 1 << 20;

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Converted {
    TgaOutcome outcome;
    TextureFailure failure;
    int64_t peakBytes;
    uintmax_t tgaSize;
};

// Converts the BLP file as --tga does, counting the bytes held at once on the way.
Converted Convert(const fs::path& blp) {
    const fs::path tga = fs::path(blp).replace_extension(".tga");
    Converted converted{};
    StartCountingPeak();
    converted.outcome = ConvertTextureToTga(blp, tga, converted.failure);
    converted.peakBytes = PeakBytesSinceStart();
    std::error_code error;
    converted.tgaSize = fs::file_size(tga, error);
    fs::remove(tga, error);
    return converted;
}

// The stated bound on a conversion that decodes: the JPEG header and the first level read, the
// pixels, libjpeg's limit for the header's size and 4 MiB (one row of blocks of the widest
// JPEG, which libjpeg holds whatever its limit, and the rest).
int64_t DecodingBound(const std::vector<uint8_t>& file) {
    uint32_t width, height, jpegHeaderSize, mipSize;
    std::memcpy(&width, file.data() + kBlpWidthAt, 4);
    std::memcpy(&height, file.data() + kBlpHeightAt, 4);
    std::memcpy(&jpegHeaderSize, file.data() + kBlpJpegHeaderSizeAt, 4);
    std::memcpy(&mipSize, file.data() + kBlpMipSizeAt, 4);
    return int64_t(jpegHeaderSize) + mipSize + int64_t(width) * height * 4 +
           int64_t(JpegMemoryBound(width, height)) + 4 * kMiB;
}

class TexturePeak : public ::testing::Test {
  protected:
    // A progressive JPEG of 8192 x 8192 pixels, of one colour: small to store, and the most a
    // texture's JPEG can make libjpeg hold (its whole-image coefficients, 512 MiB).
    static const std::vector<uint8_t>& LargestProgressiveJpeg() {
        static const std::vector<uint8_t> jpeg = FourChannelJpeg(
            BlpPixels::Filled(kTextureMaxSide, kTextureMaxSide, {90, 120, 150, 255}), 90,
            kJpegProgressive);
        return jpeg;
    }

    TestFolder folder_{"tarnvel-texture-peak"};
    const fs::path blp_ = folder_.path() / "Texture.blp";
};

TEST_F(TexturePeak, ATinyJpegUnderTheLargestHeaderIsRefusedBeforeAnyPixelIsHad) {
    const std::vector<uint8_t> file =
        JpegBlp(BlpPixels::Pattern(8, 8), {.quality = 50, .width = 8192, .height = 8192});
    ASSERT_LT(file.size(), 1000u);
    WriteBytes(blp_, file);
    const Converted c = Convert(blp_);
    EXPECT_EQ(c.outcome, TgaOutcome::Failed);
    EXPECT_EQ(c.failure.kind, TextureFailureKind::JpegNotFirstLevel)
        << TextureFailureText(c.failure);
    // The file's bytes and libjpeg's tables, not the 256 MiB of pixels the header declares.
    EXPECT_LT(c.peakBytes, 128 * 1024);
}

TEST_F(TexturePeak, TheLargestProgressiveJpegTakesAboutThreeTimesItsPixelsAndNoMore) {
    const std::vector<uint8_t> file = JpegBlpAround(LargestProgressiveJpeg(), 8192, 8192, 8);
    WriteBytes(blp_, file);
    const Converted c = Convert(blp_);
    ASSERT_EQ(c.outcome, TgaOutcome::Written) << TextureFailureText(c.failure);
    EXPECT_EQ(c.tgaSize, 18u + 8192u * 8192 * 4);
    // The pixels and libjpeg's coefficients were counted: the counter sees them.
    EXPECT_GT(c.peakBytes, 3 * 256 * kMiB - 16 * kMiB);
    EXPECT_LE(c.peakBytes, DecodingBound(file));
}

TEST_F(TexturePeak, UnderSmallerHeadersItIsRefusedHoldingLittleMoreThanItsBytes) {
    const std::vector<uint8_t>& jpeg = LargestProgressiveJpeg();
    struct Case {
        uint32_t side;
        TextureFailureKind kind;
    };
    // 1 x 1: more bytes than such a picture can need, so the level is not even read; 2048 x
    // 2048: its coefficients would take 512 MiB, past the limit of about 35 MB.
    for (const Case c : {Case{1, TextureFailureKind::MipTooBig},
                         Case{2048, TextureFailureKind::JpegPastMemoryBound}}) {
        SCOPED_TRACE(c.side);
        WriteBytes(blp_, JpegBlpAround(jpeg, c.side, c.side, 8));
        const Converted converted = Convert(blp_);
        EXPECT_EQ(converted.outcome, TgaOutcome::Failed);
        EXPECT_EQ(converted.failure.kind, c.kind) << TextureFailureText(converted.failure);
        EXPECT_LT(converted.peakBytes, int64_t(jpeg.size()) + 4 * kMiB);
    }
}

TEST_F(TexturePeak, ASmallTextureAtTheStartOfA2GbSparseFileIsReadByItsRanges) {
    const std::vector<uint8_t> file = JpegBlp(BlpPixels::Pattern(64, 64));
    WriteBytes(blp_, file);
    const Converted plain = Convert(blp_);
    ASSERT_EQ(plain.outcome, TgaOutcome::Written) << TextureFailureText(plain.failure);
    fs::resize_file(blp_, uintmax_t(2) << 30);
    const Converted padded = Convert(blp_);
    ASSERT_EQ(padded.outcome, TgaOutcome::Written) << TextureFailureText(padded.failure);
    EXPECT_EQ(padded.tgaSize, plain.tgaSize);
    EXPECT_LT(padded.peakBytes, 1 * kMiB);
}

// A DDS file: the header and the first level, read in one allocation, and the pixels.
TEST_F(TexturePeak, ADdsFileHoldsItsFirstLevelAndItsPixelsAndNoMore) {
    const fs::path dds = folder_.path() / "Texture.dds";
    const uint32_t side = 2048;
    const std::vector<uint8_t> file =
        FourCcDds("DXT1", side, side, std::vector<uint8_t>(size_t(side / 4) * (side / 4) * 8));
    WriteBytes(dds, file);
    const Converted whole = Convert(dds);
    ASSERT_EQ(whole.outcome, TgaOutcome::Written) << TextureFailureText(whole.failure);
    const int64_t pixels = int64_t(side) * side * 4;
    EXPECT_GT(whole.peakBytes, pixels);
    EXPECT_LT(whole.peakBytes, int64_t(file.size()) + pixels + 1 * kMiB);

    // Far more after the level than in it: none of it is read.
    fs::resize_file(dds, uintmax_t(2) << 30);
    const Converted padded = Convert(dds);
    ASSERT_EQ(padded.outcome, TgaOutcome::Written) << TextureFailureText(padded.failure);
    EXPECT_EQ(whole.tgaSize, padded.tgaSize);
    EXPECT_LT(padded.peakBytes, int64_t(file.size()) + pixels + 1 * kMiB);

    // The largest picture declared by a small file: refused before anything is held for it.
    WriteBytes(dds, FourCcDds("DXT5", kTextureMaxSide, kTextureMaxSide, std::vector<uint8_t>(64)));
    const Converted cut = Convert(dds);
    EXPECT_EQ(cut.outcome, TgaOutcome::Failed);
    EXPECT_EQ(cut.failure.kind, TextureFailureKind::DdsLevelPastEnd);
    EXPECT_LT(cut.peakBytes, 64 * 1024);
}

} // namespace
