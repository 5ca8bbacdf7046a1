/*
 * Builds two folder trees on disk, each with an MDX model whose texture paths lead to generated
 * files, and returns the paths a test needs to check a run over them. Both builders follow one
 * course: write the texture files, gather their stored names in a list, copy in any real textures,
 * then write a model from that list. The first tree starts from the lookup tree and overwrites its
 * BLP files; the second makes its own folders and also records what is expected for each generated
 * texture. Files are visited in sorted order, so the same input gives the same tree.
 */
#include "tests/checker/tga_tree.h"

#include <algorithm>
#include <fstream>

#include "tests/support/small_models.h"
#include "tools/blp_writer/blp_writer.h"
#include "tools/dds_writer/dds_writer.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and later
// steps find it whole. An existing file is replaced; the folder must already be there.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// wanted must be in lower case and include the dot, since only the path's side is folded: "A.BLP"
// matches ".blp".
bool HasExtension(const fs::path& path, const std::string& wanted) {
    std::string extension = path.extension().string();
    // Folds A to Z by hand, so the locale plays no part and bytes outside ASCII pass unchanged.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == wanted;
}

bool IsBlpName(const fs::path& path) {
    return HasExtension(path, ".blp");
}

// The files of realTextures named with extension, in name order.
std::vector<fs::path> RealTextures(const fs::path& realTextures, const std::string& extension) {
    std::vector<fs::path> real;
    // An empty path or one that is no folder gives an empty list, which is how callers go without
    // real textures. Subfolders are not entered.
    if (!realTextures.empty() && fs::is_directory(realTextures))
        for (const fs::directory_entry& entry : fs::directory_iterator(realTextures))
            if (entry.is_regular_file() && HasExtension(entry.path(), extension))
                real.push_back(entry.path());
    std::sort(real.begin(), real.end());
    return real;
}

// The n-th texture of the tree: each kind of content in turn, each of a size of its own.
std::vector<uint8_t> TextureNumber(size_t n) {
    // The width grows with n, so sizes stay distinct even when the kinds repeat after seven: 3
    // gives 12 by 8, and 10 gives the same kind at 19 by 7.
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
    // This walk comes before Broken.blp, Later.blp and the real files are written, so they neither
    // shift the numbering nor get overwritten.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsBlpName(entry.path())) blps.push_back(entry.path());
    std::sort(blps.begin(), blps.end());
    for (size_t i = 0; i < blps.size(); ++i)
        WriteBytes(blps[i], TextureNumber(i));
    WriteBytes(tree.partial, {'h', 'a', 'l', 'f'});

    std::vector<uint8_t> cut = TextureNumber(3);
    // Drops the last 10 bytes and leaves the header as it was, so the file ends before its data
    // does.
    cut.resize(cut.size() - 10);
    WriteBytes(root / "Textures" / "Broken.blp", cut);
    std::vector<uint8_t> later = TextureNumber(3);
    // The fourth byte is the digit of the "BLP1" signature; the rest stays as BLP1 content.
    later[3] = '2';
    WriteBytes(root / "Textures" / "Later.blp", later);

    std::vector<std::string> names = {"Textures\\Footman.blp", "Textures\\Broken.blp",
                                      "Textures\\Later.blp"};
    for (const fs::path& file : RealTextures(realTextures, ".blp")) {
        // copy_file throws when the target exists, so a real file may not share a name with one
        // already in Textures.
        fs::copy_file(file, root / "Textures" / file.filename());
        names.push_back("Textures\\" + file.filename().string());
    }

    MdxWriter w;
    for (const std::string& name : names)
        w.Texture(name);
    // One material for each texture, its layer numbered by the name's place in the list, so the
    // textures must be added in that same order.
    for (size_t i = 0; i < names.size(); ++i)
        w.Material().Layer(int32_t(i));
    AddTexturedTriangleAndItsBone(w);
    fs::create_directories(tree.secondModel.parent_path());
    WriteBytes(tree.secondModel, w.Bytes());
    return tree;
}

DdsTree WriteDdsTree(const fs::path& root, const fs::path& realTextures) {
    DdsTree tree{root, root / "Units" / "Naga" / "Naga.mdx", {}};
    fs::create_directories(tree.model.parent_path());
    fs::create_directories(root / "Textures");
    // 13 by 7 is no multiple of the 4 by 4 block, so it rounds up to 4 by 2 blocks. At 16 bytes a
    // block that is 128 bytes, of which Cut.dds holds 123.
    const BlpPixels image = BlpPixels::Pattern(13, 7);
    const struct {
        const char* stored;
        const char* file; // from the root, '/' between folders
        std::vector<uint8_t> bytes;
        // False where the host is to be given the same file before and after.
        bool converts;
    } textures[] = {
        {"Textures\\Naga\\Scales.tif", "Units/Naga/Scales.dds",
         FourCcDds("DXT1", 13, 7, SquishBlocks(image, SquishFormat::Dxt1)), true},
        {"Textures\\Glow.dds", "Textures/Glow.dds",
         FourCcDds("DXT5", 13, 7, SquishBlocks(image, SquishFormat::Dxt5)), true},
        {"Fins.dds", "Units/Naga/Fins.dds", FourCcDds("ATI2", 13, 7, Bc5Blocks(image)), true},
        {"Textures\\Stone.blp", "Textures/Stone.blp", FourCcDds("ATI1", 13, 7, Bc4Blocks(image, 2)),
         true},
        {"Textures\\Sea.tif", "Textures/Sea.dds",
         Dx10Dds(77, 13, 7, SquishBlocks(image, SquishFormat::Dxt5)), true},
        {"Textures\\Flat.dds", "Textures/Flat.dds",
         MaskDds(kDdsRgb | kDdsAlphaPixels, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 13, 7,
                 PixelBytes(image, 4, 0, 1, 2, 3)),
         true},
        {"Textures\\Cube.dds", "Textures/Cube.dds",
         FourCcDds("DXT1", 4, 4, std::vector<uint8_t>(6 * 8), {.caps2 = kDdsCubeMapCaps}), false},
        {"Textures\\Cut.dds", "Textures/Cut.dds",
         FourCcDds("DXT5", 13, 7, std::vector<uint8_t>(4 * 2 * 16 - 5)), false},
    };
    std::vector<std::string> names;
    for (const auto& texture : textures) {
        // Files are made with the platform's separator, while the recorded cases have backslashes
        // everywhere.
        WriteBytes(root / fs::path(texture.file).make_preferred(), texture.bytes);
        std::string before = texture.file;
        std::replace(before.begin(), before.end(), '/', '\\');
        // The TGA beside the file, but for the file beside the model under its stored name.
        std::string after = before;
        // Cutting four characters relies on a three-letter extension: "Textures\Stone.blp" becomes
        // "Textures\Stone.tga".
        if (texture.converts && std::string(texture.stored) != "Fins.dds")
            after = before.substr(0, before.size() - 4) + ".tga";
        tree.cases.push_back({texture.stored, before, after});
        names.push_back(texture.stored);
    }
    for (const fs::path& file : RealTextures(realTextures, ".dds")) {
        fs::copy_file(file, root / "Textures" / file.filename());
        const std::string stored = "Textures\\" + file.filename().string();
        // Real files join the model but not the cases, so nothing is recorded about their outcome.
        names.push_back(stored);
    }

    MdxWriter w;
    w.Version(1000);
    for (const std::string& name : names)
        w.Texture(name);
    for (size_t i = 0; i < names.size(); ++i)
        w.Material().Layer(int32_t(i));
    AddTexturedTriangleAndItsBone(w);
    WriteBytes(tree.model, w.Bytes());
    return tree;
}
