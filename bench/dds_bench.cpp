// The DDS conversion's speed against python3-pil's on the same files.
//
//   tarnvel-dds-bench FOLDER [SIDE...]
//   tarnvel-dds-bench --convert DDS TGA
//
// For each side (by default 1024 and 4096) and each of BC1, BC3, BC5 and 32-bit BGRA, writes a DDS
// file of that many pixels a side into FOLDER (blocks of random bytes, which decode as fast as
// any others; noisy pixels), then prints the median time of DecodeDds on the file in memory, of
// the whole conversion (read, decode and TGA write), and of python3-pil opening the same file and
// saving it as a TGA, timed inside its own process (bench/pil_convert.py, without its start), with
// the conversion's ratio to PIL's. --convert converts one file as the checker would and removes
// the TGA again, so that a command-line timer can run it as often as it likes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench/texture_timing.h"
#include "checker/texture_to_tga.h"
#include "textures/dds_texture.h"
#include "tools/dds_writer/dds_writer.h"

extern char** environ;

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

std::vector<uint8_t> Noise(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    return bytes;
}

// Reads, decodes and writes as the checker does.
bool Convert(const fs::path& dds, const fs::path& tga, TextureFailure& failure) {
    return ConvertTextureToTga(dds, tga, failure) == TgaOutcome::Written;
}

// The median milliseconds python3-pil takes for one conversion of dds, or a negative number.
double PilMs(const fs::path& script, const fs::path& dds, const fs::path& tga, int runs) {
    const fs::path said = tga.string() + ".ms";
    std::string python = "/usr/bin/python3", file = script.string(), in = dds.string(),
                out = tga.string(), count = std::to_string(runs), answer = said.string();
    char* argv[] = {python.data(), file.data(),   in.data(), out.data(),
                    count.data(),  answer.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    double ms = -1;
    std::ifstream(said) >> ms;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--convert") == 0) {
        TextureFailure failure;
        const bool converted = Convert(argv[2], argv[3], failure);
        fs::remove(argv[3]);
        if (!converted) std::fprintf(stderr, "%s\n", TextureFailureText(failure).c_str());
        return converted ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarnvel-dds-bench FOLDER [SIDE...]\n"
                             "       tarnvel-dds-bench --convert DDS TGA\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const fs::path script = fs::path(TARNVEL_SOURCE_DIR) / "bench" / "pil_convert.py";
    std::vector<uint32_t> sides;
    for (int i = 2; i < argc; i++)
        sides.push_back(uint32_t(std::strtoul(argv[i], nullptr, 10)));
    if (sides.empty()) sides = {1024, 4096};

    std::printf("%-6s %-5s %10s %12s %12s %12s %8s\n", "side", "form", "DDS bytes", "decode ms",
                "convert ms", "PIL ms", "ratio");
    for (uint32_t side : sides) {
        const size_t blocks = size_t((side + 3) / 4) * ((side + 3) / 4);
        struct Form {
            const char* name;
            std::vector<uint8_t> file;
        };
        const Form forms[] = {
            {"BC1", FourCcDds("DXT1", side, side, Noise(blocks * 8))},
            {"BC3", FourCcDds("DXT5", side, side, Noise(blocks * 16))},
            {"BC5", FourCcDds("ATI2", side, side, Noise(blocks * 16))},
            {"BGRA", MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                             side, side, Noise(size_t(side) * side * 4))},
        };
        const int runs = side >= 4096 ? 7 : 21;
        for (const Form& form : forms) {
            const std::string stem = std::string(form.name) + "-" + std::to_string(side);
            const fs::path dds = folder / (stem + ".dds"), tga = folder / (stem + ".tga");
            WriteBytes(dds, form.file);
            TextureFailure failure;
            bool ok = true;
            const double decode = MedianMs(runs, [&] {
                TextureImage decoded;
                ok &= DecodeDds(form.file.data(), form.file.size(), decoded, failure) == 1;
            });
            const double convert = MedianMs(runs, [&] {
                fs::remove(tga);
                ok &= Convert(dds, tga, failure);
            });
            fs::remove(tga);
            const double pil = PilMs(script, dds, tga, runs);
            if (!ok || pil < 0) {
                std::fprintf(stderr, "%s: a run failed: %s\n", stem.c_str(),
                             ok ? "python3-pil" : TextureFailureText(failure).c_str());
                return 1;
            }
            std::printf("%-6u %-5s %10zu %12.2f %12.2f %12.2f %8.2f\n", side, form.name,
                        form.file.size(), decode, convert, pil, convert / pil);
        }
    }
    return 0;
}
