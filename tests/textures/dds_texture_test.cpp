#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/dds_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/textures/texture_checks.h"
#include "textures/dds_header.h"
#include "textures/dds_texture.h"
#include "tools/dds_writer/dds_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

Decoded Decode(const std::vector<uint8_t>& file) {
    return DecodeWith(DecodeDds, file);
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> Bytes(const std::array<uint8_t, 8>& block) {
    return {block.begin(), block.end()};
}

// 4 x 4 pixels, as stated: each row's blue, green, red and alpha, top row first.
using Block = std::array<std::array<uint8_t, 4>, 16>;

void ExpectPixels(const TextureImage& image, const Block& expected) {
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 4u);
    for (uint32_t i = 0; i < 16; i++) {
        const uint8_t* p = PixelAt(image, i % 4, i / 4);
        EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), expected[i]) << "pixel " << i;
    }
}

// Blocks whose pixels are worked out by hand from the format's rules, under the FourCC and the
// DXGI format of each: the channels' order, BC1's modes and one-bit alpha, BC2's four bits, the
// two ways BC3 and BC4 step between their ends, and the channels BC4 and BC5 fill.
TEST(DdsBlocks, BlocksStatedByHandGiveThePixelsTheFormatDefines) {
    // BC1 ends: 565 red (0xF800) and blue (0x001F); each row of indices 0, 1, 2, 3.
    const std::vector<uint8_t> fourColours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    const std::array<uint8_t, 4> red = {0, 0, 255, 255}, blue = {255, 0, 0, 255};
    const std::array<uint8_t, 4> twoThirdsRed = {85, 0, 170, 255}, oneThirdRed = {170, 0, 85, 255};
    const Block fourColourPixels = {
        red, blue, twoThirdsRed, oneThirdRed, red, blue, twoThirdsRed, oneThirdRed,
        red, blue, twoThirdsRed, oneThirdRed, red, blue, twoThirdsRed, oneThirdRed};
    // The ends the other way round: three colours and transparent black.
    const std::vector<uint8_t> threeColours = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    const std::array<uint8_t, 4> half = {127, 0, 127, 255}, none = {0, 0, 0, 0};
    const Block threeColourPixels = {blue, red, half, none, blue, red, half, none,
                                     blue, red, half, none, blue, red, half, none};
    // BC2 and BC3 have no three-colour mode: their colour blocks always step in thirds.
    const Block thirdsPixels = {
        blue, red, oneThirdRed, twoThirdsRed, blue, red, oneThirdRed, twoThirdsRed,
        blue, red, oneThirdRed, twoThirdsRed, blue, red, oneThirdRed, twoThirdsRed};
    // BC2: pixel i's alpha is i (4 bits, times 17).
    std::vector<uint8_t> bc2 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    Block bc2Pixels = fourColourPixels;
    for (size_t i = 0; i < 16; i++)
        bc2Pixels[i][3] = uint8_t(i * 17);
    // BC4 and BC3's alpha: ends 255 and 0 give seven steps, 0 and 255 five and then 0 and 255.
    std::array<uint8_t, 16> indices;
    for (size_t i = 0; i < 16; i++)
        indices[i] = uint8_t(i % 8);
    const std::array<uint8_t, 8> sevenSteps = Bc4Block(255, 0, indices);
    const std::array<uint8_t, 8> fiveSteps = Bc4Block(0, 255, indices);
    const uint8_t seven[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    const uint8_t five[8] = {0, 255, 51, 102, 153, 204, 0, 255};
    Block bc3Pixels = fourColourPixels, bc3ThirdsPixels = thirdsPixels, bc4Pixels{}, bc5Pixels{};
    for (size_t i = 0; i < 16; i++) {
        bc3Pixels[i][3] = bc3ThirdsPixels[i][3] = seven[i % 8];
        bc4Pixels[i] = {five[i % 8], five[i % 8], five[i % 8], 255};
        bc5Pixels[i] = {0, five[i % 8], seven[i % 8], 255};
    }
    struct Case {
        char fourCc[5];
        uint32_t dxgi;
        std::vector<uint8_t> level;
        Block pixels;
    };
    const Case cases[] = {
        {"DXT1", 71, fourColours, fourColourPixels},
        {"DXT1", 71, threeColours, threeColourPixels},
        {"DXT3", 74, Cat({bc2, fourColours}), bc2Pixels},
        {"DXT5", 77, Cat({Bytes(sevenSteps), fourColours}), bc3Pixels},
        {"DXT5", 77, Cat({Bytes(sevenSteps), threeColours}), bc3ThirdsPixels},
        {"ATI1", 80, Bytes(fiveSteps), bc4Pixels},
        {"BC4U", 79, Bytes(fiveSteps), bc4Pixels},
        {"ATI2", 83, Cat({Bytes(sevenSteps), Bytes(fiveSteps)}), bc5Pixels},
        {"BC5U", 82, Cat({Bytes(sevenSteps), Bytes(fiveSteps)}), bc5Pixels},
    };
    for (const Case& c : cases) {
        for (const bool dx10 : {false, true}) {
            SCOPED_TRACE(std::string(c.fourCc) +
                         (dx10 ? " as DXGI format " + std::to_string(c.dxgi) : std::string()));
            const Decoded decoded =
                Decode(dx10 ? Dx10Dds(c.dxgi, 4, 4, c.level) : FourCcDds(c.fourCc, 4, 4, c.level));
            ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
            ExpectPixels(decoded.image, c.pixels);
        }
    }
}

// Each block lands where it lies, whatever the picture's size: 6 x 5 pixels take 2 x 2 blocks,
// each of one grey, and the pixels past the picture are dropped.
TEST(DdsBlocks, EachBlockCoversItsOwnPixelsAndTheEdgesAreCut) {
    const std::array<uint8_t, 16> first{};
    std::vector<uint8_t> level;
    for (int grey : {10, 20, 30, 40}) {
        const std::array<uint8_t, 8> block = Bc4Block(uint8_t(grey), uint8_t(grey), first);
        level.insert(level.end(), block.begin(), block.end());
    }
    const Decoded decoded = Decode(FourCcDds("ATI1", 6, 5, level));
    ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
    ASSERT_EQ(decoded.image.width, 6u);
    ASSERT_EQ(decoded.image.height, 5u);
    for (uint32_t y = 0; y < 5; y++)
        for (uint32_t x = 0; x < 6; x++)
            EXPECT_EQ(PixelAt(decoded.image, x, y)[0], 10 * (1 + x / 4 + 2 * (y / 4)))
                << x << "," << y;
}

// The uncompressed forms give the stated pixels exactly, in every byte order; without alpha they
// are opaque. The block forms are held to an independent decoder by dds_oracle.py; here, each
// gives the same pixels under every name it has.
TEST(DdsForms, EveryTakenFormGivesItsPixelsUnderEachOfItsNames) {
    const BlpPixels source = BlpPixels::Pattern(37, 21);
    BlpPixels opaque = source;
    for (size_t i = 3; i < opaque.bgra.size(); i += 4)
        opaque.bgra[i] = 255;
    // The uncompressed fixtures hold the source's pixels; the block ones those of the first
    // fixture named for their blocks.
    const std::pair<const char*, const char*> sameBlocks[] = {
        {"dxt1", "dx10-71-bc1"},
        {"dxt1", "dx10-72-bc1-srgb"},
        {"dxt1", "dxt1-with-more-levels"},
        {"dxt1-one-bit-alpha", "dx10-70-bc1-typeless"},
        {"dxt3", "dx10-73-bc2-typeless"},
        {"dxt3", "dx10-74-bc2"},
        {"dxt3", "dx10-75-bc2-srgb"},
        {"dxt5", "dx10-76-bc3-typeless"},
        {"dxt5", "dx10-77-bc3"},
        {"dxt5", "dx10-78-bc3-srgb"},
        {"dxt5", "dxt5-without-the-fourcc-flag"},
        {"ati1", "bc4u"},
        {"ati1", "dx10-79-bc4-typeless"},
        {"ati1", "dx10-80-bc4"},
        {"ati2", "bc5u"},
        {"ati2", "dx10-82-bc5-typeless"},
        {"ati2", "dx10-83-bc5"},
    };
    const std::pair<const char*, const BlpPixels*> exact[] = {
        {"a8r8g8b8", &source},
        {"a8b8g8r8", &source},
        {"b8g8r8a8", &source},
        {"x8r8g8b8", &opaque},
        {"r8g8b8", &opaque},
        {"b8g8r8", &opaque},
        {"dx10-28-r8g8b8a8", &source},
        {"dx10-29-r8g8b8a8-srgb", &source},
        {"dx10-87-b8g8r8a8", &source},
        {"dx10-88-b8g8r8x8", &opaque},
        {"dx10-91-b8g8r8a8-srgb", &source},
        {"dx10-93-b8g8r8x8-srgb", &opaque},
    };
    const std::vector<DdsFixture> fixtures = TakenDdsFixtures(source);
    const auto file = [&](const std::string& name) {
        for (const DdsFixture& fixture : fixtures)
            if (fixture.name == name) return fixture.file;
        ADD_FAILURE() << "no fixture " << name;
        return std::vector<uint8_t>{};
    };
    std::vector<std::string> covered;
    for (const auto& [name, expected] : exact) {
        SCOPED_TRACE(name);
        const Decoded decoded = Decode(file(name));
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        EXPECT_EQ(LargestDifference(decoded.image, *expected, 37, 21), 0);
        covered.push_back(name);
    }
    for (const auto& [first, other] : sameBlocks) {
        SCOPED_TRACE(std::string(first) + " and " + other);
        const Decoded a = Decode(file(first)), b = Decode(file(other));
        ASSERT_EQ(a.answer, 1) << TextureFailureText(a.failure);
        ASSERT_EQ(b.answer, 1) << TextureFailureText(b.failure);
        ASSERT_EQ(b.image.ByteCount(), size_t(37) * 21 * 4);
        EXPECT_EQ(std::memcmp(a.image.pixels.get(), b.image.pixels.get(), a.image.ByteCount()), 0);
        covered.insert(covered.end(), {first, other});
    }
    // No fixture is left out.
    for (const DdsFixture& fixture : fixtures)
        EXPECT_NE(std::find(covered.begin(), covered.end(), fixture.name), covered.end())
            << fixture.name;
}

TEST(DdsRefusals, EachRefusedFormAndDamageIsRefusedWithItsReasonAndNoPixels) {
    for (const RefusedDdsFixture& refused : RefusedDdsFixtures()) {
        SCOPED_TRACE(refused.name);
        const Decoded decoded = Decode(refused.file);
        EXPECT_EQ(decoded.answer, 0);
        EXPECT_EQ(decoded.failure.kind, refused.kind) << TextureFailureText(decoded.failure);
        EXPECT_EQ(decoded.image.pixels, nullptr);
        EXPECT_EQ(decoded.image.width, 0u);
        // Naming the form.
        const std::string text = TextureFailureText(decoded.failure);
        EXPECT_NE(text.find(refused.named), std::string::npos) << text;
        ExpectReadable(text);
    }
}

TEST(DdsRefusals, ReasonsSayWhatTheFileHoldsAndWhatIsTaken) {
    const auto text = [](const std::vector<uint8_t>& file) {
        return TextureFailureText(Decode(file).failure);
    };
    EXPECT_EQ(text(Dx10Dds(98, 4, 4, std::vector<uint8_t>(16))),
              "The texture's pixel format, DXGI format 98 (BC7), is not one that is converted: "
              "save it as DXT1, DXT3 or DXT5 (BC1 to BC3), ATI1 or ATI2 (BC4, BC5), or "
              "uncompressed with 8 bits a channel.");
    // A FourCC's bytes as the reasons name tags: no byte of the file reaches a line unescaped.
    std::vector<uint8_t> odd = FourCcDds("DXT1", 4, 4, std::vector<uint8_t>(8));
    std::memcpy(odd.data() + kDdsFourCcAt, "D\n\x01'", 4);
    EXPECT_NE(text(odd).find("FourCC 'D???"
                             "' (0x440A0127)"),
              std::string::npos)
        << text(odd);
    EXPECT_EQ(text(FourCcDds("DXT5", 256, 256, std::vector<uint8_t>(1000))),
              "The texture is cut or damaged: its first mip level of 256 x 256 pixels takes 65,536 "
              "bytes from byte 128, but the file ends at byte 1,128.");
    EXPECT_EQ(text(FourCcDds("DXT1", 8193, 4, {})),
              "The texture declares 8,193 x 4 pixels, more than 8,192 a side.");
}

// The header, then the first level, are all that is read: a partial read can hand over just the
// header's bytes and then just those up to the level's end.
TEST(DdsLevel, TheHeaderAndTheFirstLevelAloneGiveThePicture) {
    const BlpPixels source = BlpPixels::Pattern(13, 9);
    for (const DdsFixture& fixture : TakenDdsFixtures(source)) {
        SCOPED_TRACE(fixture.name);
        const std::vector<uint8_t> whole = Cat({fixture.file, std::vector<uint8_t>(999, 0xA5)});
        DdsLayout layout;
        TextureFailure failure;
        ASSERT_EQ(ReadDdsHeader(whole.data(), kDdsHeaderReadSize, whole.size(), layout, failure), 1)
            << TextureFailureText(failure);
        EXPECT_EQ(layout.width, 13u);
        EXPECT_EQ(layout.height, 9u);
        ASSERT_LE(layout.LevelEnd(), fixture.file.size());
        const std::vector<uint8_t> level(whole.begin(),
                                         whole.begin() + std::ptrdiff_t(layout.LevelEnd()));
        const Decoded fromWhole = Decode(whole), fromLevel = Decode(level);
        ASSERT_EQ(fromWhole.answer, 1) << TextureFailureText(fromWhole.failure);
        ASSERT_EQ(fromLevel.answer, 1) << TextureFailureText(fromLevel.failure);
        EXPECT_EQ(std::memcmp(fromWhole.image.pixels.get(), fromLevel.image.pixels.get(),
                              fromWhole.image.ByteCount()),
                  0);
        // One byte fewer is a cut file.
        EXPECT_EQ(Decode({level.begin(), level.end() - 1}).failure.kind,
                  TextureFailureKind::DdsLevelPastEnd);
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
TEST(DdsLevel, ALevelTheFileCannotHoldIsRefusedBeforeItsPixelsAreAllocated) {
    // 8192 x 8192 pixels of BC1 (256 MiB decoded) in a file of 1,000 bytes; then the same header
    // with its whole level, which does ask for the pixels.
    const std::vector<uint8_t> cut = FourCcDds("DXT1", 8192, 8192, std::vector<uint8_t>(872));
    const std::vector<uint8_t> whole =
        FourCcDds("DXT1", 8192, 8192, std::vector<uint8_t>(size_t(2048) * 2048 * 8));
    EXPECT_EQ(DecodeInLittleMemory(DecodeDds, cut).failure.kind,
              TextureFailureKind::DdsLevelPastEnd);
    EXPECT_EQ(TextureFailureText(DecodeInLittleMemory(DecodeDds, whole).failure),
              "Not enough memory: the texture needs 268,435,456 bytes.");
}
#endif

// The real files: every one decodes at its header's size. Their pixels are held to an independent
// decoder by tests/textures/dds_oracle.py.
TEST(DdsCorpus, RealTexturesDecodeAtTheirHeadersSize) {
    const fs::path folder = fs::path(TARNVEL_CORPUS_DIR) / "textures";
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".dds") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no textures at " << folder.string();
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::vector<uint8_t> file = ReadFileBytes(path);
        ASSERT_GE(file.size(), kDdsHeaderReadSize);
        const Decoded decoded = Decode(file);
        ASSERT_EQ(decoded.answer, 1) << TextureFailureText(decoded.failure);
        uint32_t width, height;
        std::memcpy(&width, file.data() + kDdsWidthAt, 4);
        std::memcpy(&height, file.data() + kDdsHeightAt, 4);
        EXPECT_EQ(decoded.image.width, width);
        EXPECT_EQ(decoded.image.height, height);
    }
    EXPECT_GE(files.size(), 2u);
}

} // namespace
