// tarnvel-hostile-tree MODEL TEXTURE...: writes the model file MODEL, one material and layer for
// each texture it is given (stored paths such as Textures\Mine.blp, from MODEL's folder), and
// each texture's BLP file there: a 4 x 4 palette, or for a name holding "Big" a 512 x 512 JPEG,
// whose TGA takes a megabyte. For the checker's --tga on hostile trees, natively and under Wine
// (tests/checker/tga_hostile_check.py), which puts the hostile files beside them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/small_models.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODEL TEXTURE...\n", argv[0]);
        return 1;
    }
    const fs::path model = argv[1];
    MdxWriter w;
    for (int i = 2; i < argc; ++i)
        w.Texture(argv[i]);
    for (int i = 2; i < argc; ++i)
        w.Material().Layer(i - 2);
    AddTexturedTriangleAndItsBone(w);
    bool written = Write(model, w.Bytes());
    for (int i = 2; i < argc; ++i) {
        std::string stored = argv[i];
        for (char& c : stored)
            if (c == '\\') c = '/';
        const bool big = stored.find("Big") != std::string::npos;
        written &= Write(model.parent_path() / stored,
                         big ? JpegBlp(BlpPixels::Pattern(512, 512))
                             : PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(4, 4))));
    }
    if (!written) std::fprintf(stderr, "%s: cannot write the tree\n", argv[0]);
    return written ? 0 : 1;
}
