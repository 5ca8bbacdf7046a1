// Damaged BLP files, made by cutting good ones at every length and flipping their bits: whatever
// the bytes, a decode answers at the header's size or refuses, and a conversion writes a whole TGA
// of the header's size or nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/texture_to_tga.h"
#include "tests/support/blp_in_memory.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tests/textures/texture_checks.h"
#include "textures/blp_texture.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

void CheckDecode(const std::vector<uint8_t>& file) {
    TextureImage image;
    TextureFailure failure;
    if (DecodeBlp(file.data(), file.size(), image, failure)) {
        ASSERT_EQ(image.width, U32At(file, kBlpWidthAt));
        ASSERT_EQ(image.height, U32At(file, kBlpHeightAt));
        ASSERT_NE(image.pixels, nullptr);
    } else {
        ASSERT_NE(failure.kind, TextureFailureKind::None);
        ASSERT_EQ(image.pixels, nullptr);
    }
}

// The files a sweep starts from: both contents, JPEG baseline and progressive, each alpha depth.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SweepFiles() {
    const BlpPixels small = BlpPixels::Pattern(9, 7);
    return {
        {"jpeg", JpegBlp(small)},
        {"progressive jpeg", JpegBlp(small, {.scans = kJpegProgressive, .headerBytes = 10})},
        {"palette, 1 alpha bit", PaletteBlp(PaletteImage::Of(small), {.alphaBits = 1})},
        {"palette, 4 alpha bits", PaletteBlp(PaletteImage::Of(small), {.alphaBits = 4})},
    };
}

TEST(BlpSweep, EveryPrefixIsRefusedOrDecodedAtTheHeadersSize) {
    for (const auto& [name, file] : SweepFiles()) {
        SCOPED_TRACE(name);
        for (size_t size = 0; size < file.size(); size++) {
            const std::vector<uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(size));
            ASSERT_NO_FATAL_FAILURE(CheckDecode(prefix)) << "prefix of " << size;
            // A prefix lacks some of the pixels its header promises.
            TextureImage image;
            TextureFailure failure;
            ASSERT_EQ(DecodeBlp(prefix.data(), prefix.size(), image, failure), 0) << size;
        }
    }
}

TEST(BlpSweep, EveryBitFlipIsRefusedOrDecodedAtTheHeadersSize) {
    for (const auto& [name, file] : SweepFiles()) {
        SCOPED_TRACE(name);
        for (size_t bit = 0; bit < file.size() * 8; bit++) {
            std::vector<uint8_t> flipped = file;
            flipped[bit / 8] ^= uint8_t(1 << (bit % 8));
            ASSERT_NO_FATAL_FAILURE(CheckDecode(flipped)) << "bit " << bit;
        }
    }
}

// Through the file: the TGA is whole, or there is none, and nothing else is left in the folder.
TEST(BlpSweep, AConversionOfADamagedFileWritesAWholeTgaOrNothing) {
    TestFolder folder("tarnvel-blp-sweep");
    const fs::path blp = folder.path() / "t.blp";
    const fs::path tga = folder.path() / "t.tga";
    for (const auto& [name, file] : SweepFiles()) {
        SCOPED_TRACE(name);
        // Every 7th bit of the header and what follows it, and cuts every 13 bytes.
        std::vector<std::vector<uint8_t>> damaged;
        for (size_t bit = 0; bit < file.size() * 8; bit += 7) {
            damaged.push_back(file);
            damaged.back()[bit / 8] ^= uint8_t(1 << (bit % 8));
        }
        for (size_t size = 0; size < file.size(); size += 13)
            damaged.emplace_back(file.begin(), file.begin() + std::ptrdiff_t(size));
        for (const std::vector<uint8_t>& bytes : damaged) {
            {
                std::ofstream out(blp, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()),
                          std::streamsize(bytes.size()));
            }
            TextureFailure failure;
            const TgaOutcome outcome = ConvertTextureToTga(blp, tga, failure);
            ASSERT_NE(outcome, TgaOutcome::AlreadyThere);
            ASSERT_FALSE(fs::exists(TgaTemporaryPath(tga, 0)));
            if (outcome == TgaOutcome::Failed) {
                ASSERT_FALSE(fs::exists(tga));
                continue;
            }
            const std::vector<uint8_t> written = ReadFileBytes(tga);
            ASSERT_EQ(written.size(),
                      18 + size_t(U32At(bytes, kBlpWidthAt)) * U32At(bytes, kBlpHeightAt) * 4);
            fs::remove(tga);
        }
    }
}

} // namespace
