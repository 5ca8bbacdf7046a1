// Writes the lookup tree (tests/support/lookup_tree.h) under a folder, for the comparison of the
// DLL under Wine with the native build on the same tree; prints the model's path.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tests/support/lookup_tree.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::absolute(argv[1], error);
    if (error || !std::filesystem::create_directories(root, error) || error) {
        std::fprintf(stderr, "%s: cannot make the new folder %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s\n", WriteLookupTree(root).model.string().c_str());
    return 0;
}
