// dds_convert OUT_DIR [DDS...]: writes the DDS fixtures into OUT_DIR/fixtures (each form taken,
// blocks of random bytes of each block form, which reach every mode and every rounding of their
// steps, and each form refused as refused-NAME.dds), then converts each of them and each DDS given
// into OUT_DIR/tga/NAME.tga as the checker converts a texture (the file read, the first level
// decoded, the TGA written beside nothing), one line per file: "NAME: written" or "NAME: the
// reason". dds_oracle.py holds the TGAs to an independent decoder; natively and under Wine it is
// the same program, so both builds are held to the same pixels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "checker/texture_to_tga.h"
#include "tests/support/dds_fixtures.h"
#include "textures/dds_texture.h"
#include "tools/dds_writer/dds_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

// 64 x 64 pixels of blocks whose bytes are drawn from a fixed sequence.
std::vector<uint8_t> RandomBlocks(size_t blockBytes) {
    std::vector<uint8_t> level(16 * 16 * blockBytes);
    uint32_t state = 2463534242u;
    for (uint8_t& byte : level) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = uint8_t(state >> 24);
    }
    return level;
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Convert(const fs::path& dds, const fs::path& tga) {
    TextureFailure failure;
    const std::vector<uint8_t> file = ReadAll(dds);
    TextureImage image;
    if (!DecodeDds(file.data(), file.size(), image, failure)) return TextureFailureText(failure);
    const TgaOutcome outcome = WriteTgaFile(image, tga, failure);
    return outcome == TgaOutcome::Written        ? "written"
           : outcome == TgaOutcome::AlreadyThere ? "already there"
                                                 : TextureFailureText(failure);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dds_convert OUT_DIR [DDS...]\n");
        return 1;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "fixtures");
    fs::create_directories(out / "tga");
    std::vector<fs::path> files;
    // Odd sizes, so that blocks are cut at the right and bottom edges.
    for (const DdsFixture& fixture : TakenDdsFixtures(BlpPixels::Pattern(45, 30))) {
        files.push_back(out / "fixtures" / (fixture.name + ".dds"));
        Write(files.back(), fixture.file);
    }
    const std::pair<const char*, const char(&)[5]> blockForms[] = {{"random-bc1", "DXT1"},
                                                                   {"random-bc2", "DXT3"},
                                                                   {"random-bc3", "DXT5"},
                                                                   {"random-bc4", "ATI1"},
                                                                   {"random-bc5", "ATI2"}};
    for (const auto& [name, fourCc] : blockForms) {
        const size_t blockBytes = fourCc[3] == '1' ? 8 : 16;
        files.push_back(out / "fixtures" / (std::string(name) + ".dds"));
        Write(files.back(), FourCcDds(fourCc, 64, 64, RandomBlocks(blockBytes)));
    }
    for (const RefusedDdsFixture& fixture : RefusedDdsFixtures()) {
        files.push_back(out / "fixtures" / ("refused-" + fixture.name + ".dds"));
        Write(files.back(), fixture.file);
    }
    for (int i = 2; i < argc; i++)
        files.push_back(argv[i]);
    for (const fs::path& dds : files) {
        const fs::path tga = out / "tga" / dds.filename().replace_extension(".tga");
        std::printf("%s: %s\n", dds.filename().string().c_str(), Convert(dds, tga).c_str());
    }
    return 0;
}
