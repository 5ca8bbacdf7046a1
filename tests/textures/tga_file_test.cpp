#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/blp_in_memory.h"
#include "tests/textures/texture_checks.h"
#include "textures/tga_file.h"
#include "tools/blp_writer/blp_writer.h"

using namespace tarnvel;

namespace {

// The whole file as one run of bytes: an uncompressed, bottom-left TGA with eight alpha bits,
// its header in the room before the decoded pixels, which are not moved.
TEST(TgaFile, TheFileIsTheHeaderAndThenThePixelsInOneRun) {
    const PaletteImage source = PaletteImage::Of(BlpPixels::Pattern(5, 3));
    const std::vector<uint8_t> blp = PaletteBlp(source);
    TextureImage image;
    TextureFailure failure;
    ASSERT_EQ(1, DecodeBlp(blp.data(), blp.size(), image, failure)) << TextureFailureText(failure);
    const uint8_t* pixels = image.pixels.get();

    const TgaBytes tga = TgaFileBytes(image);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 0x08};
    ASSERT_EQ(18u + 5 * 3 * 4, tga.size);
    EXPECT_EQ(pixels - 18, tga.data);
    EXPECT_EQ(0, std::memcmp(tga.data, header, 18));
    // The bottom row first, each pixel blue, green, red, alpha.
    const BlpPixels expected = ExpectedPalettePixels(source, 8);
    for (uint32_t y = 0; y < 3; y++)
        EXPECT_EQ(0, std::memcmp(tga.data + 18 + (2 - y) * 5 * 4, expected.At(0, y), 5 * 4))
            << "row " << y;
}

} // namespace
