// blp_convert OUT_DIR [BLP...]: writes the BLP fixtures into OUT_DIR/fixtures, then converts each
// of them and each BLP given into OUT_DIR/tga/NAME.tga, one line per file: "NAME: written" or
// "NAME: the reason". blp_oracle.py holds the TGAs to an independent decoder; natively and under
// Wine it is the same program, so both builds are held to the same pixels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "checker/texture_to_tga.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

// Every kind of content the reader takes: each palette alpha depth, and JPEG content baseline,
// progressive, split inside a marker, with an Adobe marker, without alpha bits in its header, and
// smaller and larger than its header.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Fixtures() {
    const BlpPixels image = BlpPixels::Pattern(45, 30);
    const PaletteImage palette = PaletteImage::Of(image);
    return {
        {"palette-alpha0", PaletteBlp(palette, {.alphaBits = 0})},
        {"palette-alpha1", PaletteBlp(palette, {.alphaBits = 1})},
        {"palette-alpha4", PaletteBlp(palette, {.alphaBits = 4})},
        {"palette-alpha8", PaletteBlp(palette, {.alphaBits = 8})},
        {"jpeg-baseline", JpegBlp(image)},
        {"jpeg-quality-75", JpegBlp(image, {.quality = 75})},
        {"jpeg-progressive", JpegBlp(image, {.scans = kJpegProgressive})},
        {"jpeg-split-in-a-marker", JpegBlp(image, {.headerBytes = 10})},
        {"jpeg-adobe-marker", JpegBlp(image, {.adobeMarker = true})},
        {"jpeg-alpha-bits-0", JpegBlp(image, {.alphaBits = 0})},
        {"jpeg-padded", JpegBlp(image, {.width = 64, .height = 32})},
        {"jpeg-cropped", JpegBlp(image, {.width = 32, .height = 16})},
    };
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: blp_convert OUT_DIR [BLP...]\n");
        return 1;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "fixtures");
    fs::create_directories(out / "tga");
    std::vector<fs::path> files;
    for (const auto& [name, bytes] : Fixtures()) {
        files.push_back(out / "fixtures" / (name + ".blp"));
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    for (int i = 2; i < argc; i++)
        files.push_back(argv[i]);
    for (const fs::path& blp : files) {
        const fs::path tga = out / "tga" / blp.filename().replace_extension(".tga");
        TextureFailure failure;
        const TgaOutcome outcome = ConvertTextureToTga(blp, tga, failure);
        const std::string said = outcome == TgaOutcome::Written ? "written"
                                 : outcome == TgaOutcome::AlreadyThere
                                     ? "already there"
                                     : TextureFailureText(failure);
        std::printf("%s: %s\n", blp.filename().string().c_str(), said.c_str());
    }
    return 0;
}
