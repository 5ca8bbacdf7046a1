// Writes the --tga tree (tests/checker/tga_tree.h) under a new folder, with the real BLP files of
// a folder when one is given, or with --dds the DDS tree and the folder's real DDS files, for the
// comparison of tarnvel-check.exe under Wine with the native checker and for the independent
// decoders (tests/checker/tga_tree_check.py).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/checker/tga_tree.h"

int main(int argc, char** argv) {
    const bool dds = argc > 1 && std::string(argv[1]) == "--dds";
    if (dds) {
        --argc;
        ++argv;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s [--dds] FOLDER [REAL_TEXTURE_FOLDER]\n", argv[0]);
        return 1;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(argv[1], error);
    if (error || !std::filesystem::create_directories(root, error) || error) {
        std::fprintf(stderr, "%s: cannot make the new folder %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::filesystem::path real = argc == 3 ? argv[2] : std::filesystem::path();
    if (dds)
        WriteDdsTree(root, real);
    else
        WriteTgaTree(root, real);
    return 0;
}
