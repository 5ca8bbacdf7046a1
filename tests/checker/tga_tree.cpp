/*
 * Builds the folder tree the --tga tests run on. The lookup tree is written first; then its BLP
 * files get real texture bytes, numbered by sorted path, and a leftover partial TGA, a cut BLP and
 * a BLP2 file are added. A second model then names Footman.blp, the two bad files and any real
 * textures copied in, so one texture is shared by two models.
 */
#include "tests/checker/tga_tree.h"

#include <algorithm>
#include <fstream>

#include "tests/support/small_models.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool IsBlpName(const fs::path& path) {
    std::string extension = path.extension().string();
    // Lowers ASCII letters only, whatever the locale, so "SHIELD.BLP" counts as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == ".blp";
}

// The n-th texture of the tree: each kind of content in turn, each of a size of its own.
std::vector<uint8_t> TextureNumber(size_t n) {
    // The width grows with n, so no two sizes match: n = 3 gives 12 by 8, n = 4 gives 13 by 5.
    const BlpPixels image = BlpPixels::Pattern(uint32_t(9 + n), uint32_t(5 + n % 4));
    const PaletteImage palette = PaletteImage::Of(image);
    switch (n % 7) {
    case 0:
        return PaletteBlp(palette, {.alphaBits = 0});
    case 1:
        return PaletteBlp(palette, {.alphaBits = 1});
    case 2:
        return PaletteBlp(palette, {.alphaBits = 4});
    case 3:
        return PaletteBlp(palette, {.alphaBits = 8});
    case 4:
        return JpegBlp(image);
    case 5:
        return JpegBlp(image, {.scans = kJpegProgressive});
    default:
        return JpegBlp(image, {.width = image.width + 7, .height = image.height + 3});
    }
}

} // namespace

TgaTree WriteTgaTree(const fs::path& root, const fs::path& realTextures) {
    TgaTree tree{WriteLookupTree(root), root / "Units" / "Peasant" / "Peasant.mdx",
                 root / "Textures" / "Footman.tga.tarnvel-partial"};

    // In name order, so that every build gives each file the same texture.
    std::vector<fs::path> blps;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsBlpName(entry.path())) blps.push_back(entry.path());
    std::sort(blps.begin(), blps.end());
    for (size_t i = 0; i < blps.size(); ++i)
        WriteBytes(blps[i], TextureNumber(i));
    WriteBytes(tree.partial, {'h', 'a', 'l', 'f'});

    // Texture 3 is 12 by 8 with 8-bit alpha: 96 index and 96 alpha bytes. Losing 10 bytes leaves
    // its first mip level short of the 192 it declares.
    std::vector<uint8_t> cut = TextureNumber(3);
    cut.resize(cut.size() - 10);
    WriteBytes(root / "Textures" / "Broken.blp", cut);
    std::vector<uint8_t> later = TextureNumber(3);
    // Turns the leading "BLP1" into "BLP2" and leaves the rest intact.
    later[3] = '2';
    WriteBytes(root / "Textures" / "Later.blp", later);

    std::vector<std::string> names = {"Textures\\Footman.blp", "Textures\\Broken.blp",
                                      "Textures\\Later.blp"};
    std::vector<fs::path> real;
    if (!realTextures.empty() && fs::is_directory(realTextures))
        for (const fs::directory_entry& entry : fs::directory_iterator(realTextures))
            if (entry.is_regular_file() && IsBlpName(entry.path())) real.push_back(entry.path());
    std::sort(real.begin(), real.end());
    for (const fs::path& file : real) {
        // Throws if the name is already taken in Textures, so a real texture may not be called
        // Footman.blp.
        fs::copy_file(file, root / "Textures" / file.filename());
        names.push_back("Textures\\" + file.filename().string());
    }

    MdxWriter w;
    for (const std::string& name : names)
        w.Texture(name);
    // Material i draws texture i, so every name is used by a layer.
    for (size_t i = 0; i < names.size(); ++i)
        w.Material().Layer(int32_t(i));
    AddTexturedTriangleAndItsBone(w);
    fs::create_directories(tree.secondModel.parent_path());
    WriteBytes(tree.secondModel, w.Bytes());
    return tree;
}
