#include "tests/support/lookup_tree.h"

#include <fstream>

#include "tests/support/small_models.h"

namespace fs = std::filesystem;

using tarnvel::TextureSource;

namespace {

const char kModelFolder[] = "Units\\Footman\\";

// A file name that fits the host's field under the tree's root and Deep\, with room for a drive
// in front of the root (the same tree seen from Windows under Wine), but not under the model's
// folder.
std::string LongName(const fs::path& root) {
    const size_t rootLength = root.string().size();
    const size_t length = rootLength < 200 ? 247 - rootLength : 40;
    return std::string(length - 4, 'x') + ".blp";
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

LookupTree WriteLookupTree(const fs::path& root) {
    const std::string m = kModelFolder;
    const std::string longName = LongName(root);
    LookupTree tree{root, root / "Units" / "Footman" / "Footman.mdx", {}};
    tree.cases = {
        // In the model's folder under its own name, even where a copy lies beside it, and with
        // its letters as the model spells them.
        {"Beside.blp", m + "Beside.blp", TextureSource::ModelFolder},
        {"Textures\\Copy.blp", m + "Copy.blp", TextureSource::ModelFolder},
        {"textures\\COPY.BLP", m + "COPY.BLP", TextureSource::ModelFolder},
        // Beside the model under another extension: .png before .bmp, and before the stored path.
        {"Textures\\Painted.blp", m + "Painted.png", TextureSource::OtherExtension},
        // By the stored path from the model's folder, then from each folder above it.
        {"Skins/Own.blp", m + "Skins\\Own.blp", TextureSource::StoredPath},
        {"Textures\\Level.blp", "Units\\Textures\\Level.blp", TextureSource::StoredPath},
        {"Textures\\Footman.blp", "Textures\\Footman.blp", TextureSource::StoredPath},
        // The TGA already there first, names as the listing spells them; a directory is no TGA.
        {"TEXTURES\\knight.BLP", "Textures\\Knight.tga", TextureSource::StoredPath},
        {"Textures\\Cape.blp", "Textures\\Cape.blp", TextureSource::StoredPath},
        // Of two names differing only in case, the first in byte order.
        {"Textures\\Shield.blp", "Textures\\SHIELD.blp", TextureSource::StoredPath, false},
        // A path past the host's field is passed over: under the model's folder it is too long.
        {"Deep\\" + longName, "Deep\\" + longName, TextureSource::StoredPath},
        {"Textures\\Gone.blp", m + "Gone.blp", TextureSource::NotFound},
        // Stored paths that could lead out of the tree: by their file names beside the model
        // only, although the file they name is there.
        {"..\\..\\Secret\\Key.blp", m + "Key.blp", TextureSource::NotFound},
        {"Secret\\..\\Textures\\Footman.blp", m + "Footman.blp", TextureSource::NotFound},
        {"C:\\Textures\\Footman.blp", m + "Footman.blp", TextureSource::NotFound},
        {"\\\\server\\share\\Textures\\Footman.blp", m + "Footman.blp", TextureSource::NotFound},
        {(root / "Textures" / "Footman.blp").string(), m + "Footman.blp", TextureSource::NotFound},
        {"C:Beside.blp", m + "Beside.blp", TextureSource::ModelFolder},
        // A file name with a colon, a drive's ("C:Gone.blp" would be the model's folder and
        // "C:Gone.blp") or a stream's, found nowhere: no path is given.
        {"Textures\\Secret:Key.blp", "", TextureSource::ColonInName},
        {"C:Gone.blp", "", TextureSource::ColonInName},
        {"Beside.blp:Zone.Identifier", "", TextureSource::ColonInName},
        // Device names are never looked for, whatever lies there under them, and no path is
        // given for them: with any extension, trailing spaces or dots, and the superscript digits
        // of the ANSI code page.
        {"Textures\\CON.blp", "", TextureSource::DeviceName},
        {"Textures\\nul", "", TextureSource::DeviceName},
        {"Textures\\Com1.tga", "", TextureSource::DeviceName},
        {"lpt9 .blp", "", TextureSource::DeviceName},
        {"Textures\\aux. .", "", TextureSource::DeviceName},
        {"Textures\\COM\xB9.blp", "", TextureSource::DeviceName},
        {"lpt\xB3", "", TextureSource::DeviceName},
        // Names that only look like them are given.
        {"Textures\\COM10.blp", m + "COM10.blp", TextureSource::NotFound},
        {"Textures\\CONSOLE.blp", m + "CONSOLE.blp", TextureSource::NotFound},
    };

    const struct {
        std::string path; // from the root, '/' between folders; a trailing '/' makes a folder
        bool onWindows = true;
    } files[] = {
        {"Units/Footman/Beside.blp"},
        {"Units/Footman/Copy.blp"},
        {"Units/Footman/Copy.tga"},
        {"Units/Footman/Painted.bmp"},
        {"Units/Footman/Painted.png"},
        {"Textures/Painted.blp"},
        {"Units/Footman/Skins/Own.blp"},
        {"Units/Textures/Level.blp"},
        {"Textures/Level.blp"},
        {"Textures/Footman.blp"},
        {"Textures/Knight.blp"},
        {"Textures/Knight.tga"},
        {"Textures/Cape.tga/"},
        {"Textures/Cape.blp"},
        {"Textures/shield.blp", false},
        {"Textures/SHIELD.blp", false},
        {"Deep/" + longName},
        {"Units/Footman/Deep/" + longName, false},
        {"Secret/Key.blp"},
        {"Textures/CON.blp", false},
        {"Units/Footman/con.tga", false},
        {"Textures/nul", false},
        {"Textures/COM1.tga", false},
        {"Units/Footman/lpt9 .tga", false},
    };
    for (const auto& file : files) {
        if (OnWindows() && !file.onWindows) continue;
        if (file.path.back() == '/')
            fs::create_directories(root / fs::path(file.path));
        else
            WriteFile(root / fs::path(file.path), "texture");
    }

    MdxWriter w;
    for (const LookupCase& c : tree.cases)
        w.Texture(c.stored);
    for (size_t i = 0; i < tree.cases.size(); ++i)
        w.Material().Layer(int32_t(i));
    AddTexturedTriangleAndItsBone(w);
    const std::vector<uint8_t> bytes = w.Bytes();
    WriteFile(tree.model, std::string(bytes.begin(), bytes.end()));
    return tree;
}
