// Writes the texture fuzz target's seeds into a folder: small BLP files of each content the reader
// takes (palette with each alpha depth; JPEG baseline, progressive, split inside a marker, smaller
// and larger than its header), and small DDS files of each form taken and refused.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dds_fixtures.h"
#include "tools/blp_writer/blp_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const BlpPixels image = BlpPixels::Pattern(11, 6);
    const PaletteImage palette = PaletteImage::Of(image);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
        {"palette-alpha0.blp", PaletteBlp(palette, {.alphaBits = 0})},
        {"palette-alpha1.blp", PaletteBlp(palette, {.alphaBits = 1})},
        {"palette-alpha4.blp", PaletteBlp(palette, {.alphaBits = 4})},
        {"palette-alpha8.blp", PaletteBlp(palette, {.alphaBits = 8})},
        {"jpeg-baseline.blp", JpegBlp(image, {.quality = 90})},
        {"jpeg-progressive.blp", JpegBlp(image, {.quality = 90, .scans = kJpegProgressive})},
        {"jpeg-split.blp", JpegBlp(image, {.quality = 90, .headerBytes = 10})},
        {"jpeg-padded.blp", JpegBlp(image, {.quality = 90, .width = 16, .height = 8})},
        {"jpeg-cropped.blp", JpegBlp(image, {.quality = 90, .width = 8, .height = 4})},
    };
    for (const DdsFixture& fixture : TakenDdsFixtures(image))
        seeds.emplace_back(fixture.name + ".dds", fixture.file);
    for (const RefusedDdsFixture& fixture : RefusedDdsFixtures())
        seeds.emplace_back("refused-" + fixture.name + ".dds", fixture.file);
    int failures = 0;
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written =
            file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        failures += file == nullptr || std::fclose(file) != 0 || !written;
    }
    return failures == 0 ? 0 : 1;
}
