// The BLP conversion's speed against libjpeg-turbo's own djpeg on the same JPEG data.
//
//   tarnvel-blp-bench FOLDER [SIDE...]
//
// For each side (by default 1024 and 4096) writes a BLP with JPEG content of that many pixels a
// side (a smooth pattern with noise, quality 90) and the JPEG inside it (its header and mip level 0
// joined) into FOLDER, then prints the median time of DecodeBlpLevel on the file in memory, of
// ConvertTextureToTga (read, decode and write), and of djpeg decoding the JPEG to /dev/null, with
// the decode's ratio to djpeg. djpeg is one process per run, and writes RGB (it turns the four
// channels into three); the decode keeps the four as they are.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench/texture_timing.h"
#include "checker/texture_to_tga.h"
#include "textures/blp_texture.h"
#include "tools/blp_writer/blp_writer.h"

extern char** environ;

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

BlpPixels NoisyPattern(uint32_t side) {
    BlpPixels image = BlpPixels::Pattern(side, side);
    uint32_t state = 12345;
    for (uint8_t& byte : image.bgra) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(std::clamp(int(byte) + int(state >> 28) - 8, 0, 255));
    }
    return image;
}

bool RunDjpeg(const fs::path& jpeg) {
    std::string file = jpeg.string();
    char* argv[] = {const_cast<char*>("djpeg"), const_cast<char*>("-outfile"),
                    const_cast<char*>("/dev/null"), file.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarnvel-blp-bench FOLDER [SIDE...]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    std::vector<uint32_t> sides;
    for (int i = 2; i < argc; i++)
        sides.push_back(uint32_t(std::strtoul(argv[i], nullptr, 10)));
    if (sides.empty()) sides = {1024, 4096};

    std::printf("%-6s %10s %12s %12s %12s %8s\n", "side", "BLP bytes", "decode ms", "convert ms",
                "djpeg ms", "ratio");
    for (uint32_t side : sides) {
        const BlpPixels image = NoisyPattern(side);
        const std::vector<uint8_t> jpeg = FourChannelJpeg(image, 90);
        const std::vector<uint8_t> blp = JpegBlpAround(jpeg, side, side, 8);
        const fs::path blpPath = folder / ("noise-" + std::to_string(side) + ".blp");
        const fs::path jpegPath = folder / ("noise-" + std::to_string(side) + ".jpg");
        const fs::path tgaPath = folder / ("noise-" + std::to_string(side) + ".tga");
        WriteBytes(blpPath, blp);
        WriteBytes(jpegPath, jpeg);
        const int runs = side >= 4096 ? 7 : 21;

        TextureFailure failure;
        BlpHeader header{};
        bool ok = CheckBlpHeader(blp.data(), blp.size(), header, failure) == 1;
        const BlpRanges ranges = RangesOf(header);
        const double decode = MedianMs(runs, [&] {
            TextureImage decoded;
            ok &= DecodeBlpLevel(header, blp.data() + ranges.contentOffset,
                                 blp.data() + ranges.levelOffset, decoded, failure) == 1;
        });
        const double convert = MedianMs(runs, [&] {
            fs::remove(tgaPath);
            ok &= ConvertTextureToTga(blpPath, tgaPath, failure) == TgaOutcome::Written;
        });
        const double djpeg = MedianMs(runs, [&] { ok &= RunDjpeg(jpegPath); });
        if (!ok) {
            std::fprintf(stderr, "side %u: a run failed: %s\n", side,
                         TextureFailureText(failure).c_str());
            return 1;
        }
        std::printf("%-6u %10zu %12.2f %12.2f %12.2f %8.2f\n", side, blp.size(), decode, convert,
                    djpeg, decode / djpeg);
    }
    return 0;
}
