// Writes the --tga tree (tests/checker/tga_tree.h) under a new folder, with the real BLP files of
// a folder when one is given, for the comparison of tarnvel-check.exe under Wine with the native
// checker and for the independent decoder (tests/checker/tga_tree_check.py).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tests/checker/tga_tree.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [REAL_BLP_FOLDER]\n", argv[0]);
        return 1;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(argv[1], error);
    if (error || !std::filesystem::create_directories(root, error) || error) {
        std::fprintf(stderr, "%s: cannot make the new folder %s\n", argv[0], argv[1]);
        return 1;
    }
    WriteTgaTree(root, argc == 3 ? std::filesystem::path(argv[2]) : std::filesystem::path());
    return 0;
}
