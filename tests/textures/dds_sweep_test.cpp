// Damaged DDS files, made by cutting good ones at every length and flipping their bits: whatever
// the bytes, a decode answers at the header's size or refuses, and reads nothing past the file
// (the sanitizer build sees every byte read).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/dds_fixtures.h"
#include "tests/textures/texture_checks.h"
#include "textures/dds_texture.h"
#include "tools/dds_writer/dds_writer.h"

using namespace tarnvel;

namespace {

// Decodes a copy of file in a buffer of its own size, so that a read past it is caught.
void CheckDecode(const std::vector<uint8_t>& file) {
    const std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
    if (!file.empty()) std::memcpy(exact.get(), file.data(), file.size());
    TextureImage image;
    TextureFailure failure;
    if (DecodeDds(exact.get(), file.size(), image, failure)) {
        ASSERT_EQ(image.width, U32At(file, kDdsWidthAt));
        ASSERT_EQ(image.height, U32At(file, kDdsHeightAt));
        ASSERT_NE(image.pixels, nullptr);
    } else {
        ASSERT_NE(failure.kind, TextureFailureKind::None);
        ASSERT_EQ(image.pixels, nullptr);
    }
}

// The files a sweep starts from: each kind of block, uncompressed pixels of 3 and 4 bytes, and a
// DX10 header; small and of odd sizes, so that blocks are cut at the edges.
std::vector<DdsFixture> SweepFiles() {
    const std::vector<DdsFixture> all = TakenDdsFixtures(BlpPixels::Pattern(7, 5));
    std::vector<DdsFixture> chosen;
    for (const char* name : {"dxt1-one-bit-alpha", "dxt3", "dxt5", "ati1", "ati2", "a8r8g8b8",
                             "r8g8b8", "dx10-83-bc5", "dx10-87-b8g8r8a8"})
        for (const DdsFixture& fixture : all)
            if (fixture.name == name) chosen.push_back(fixture);
    return chosen;
}

TEST(DdsSweep, EveryPrefixIsRefused) {
    for (const DdsFixture& fixture : SweepFiles()) {
        SCOPED_TRACE(fixture.name);
        for (size_t size = 0; size < fixture.file.size(); size++) {
            const std::vector<uint8_t> prefix(fixture.file.begin(),
                                              fixture.file.begin() + std::ptrdiff_t(size));
            ASSERT_NO_FATAL_FAILURE(CheckDecode(prefix)) << "prefix of " << size;
            // A prefix lacks some of the pixels its header promises.
            TextureImage image;
            TextureFailure failure;
            ASSERT_EQ(DecodeDds(prefix.data(), prefix.size(), image, failure), 0) << size;
        }
    }
}

TEST(DdsSweep, EveryBitFlipIsRefusedOrDecodedAtTheHeadersSize) {
    for (const DdsFixture& fixture : SweepFiles()) {
        SCOPED_TRACE(fixture.name);
        for (size_t bit = 0; bit < fixture.file.size() * 8; bit++) {
            std::vector<uint8_t> flipped = fixture.file;
            flipped[bit / 8] ^= uint8_t(1 << (bit % 8));
            ASSERT_NO_FATAL_FAILURE(CheckDecode(flipped)) << "bit " << bit;
        }
    }
}

} // namespace
