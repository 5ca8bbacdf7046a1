// The checker's --tga on the lookup tree with real BLP textures and on the newer model's DDS
// tree (tests/checker/tga_tree.h): the lines of a first and a second run, the files each leaves,
// and where the import and the check find the textures before and afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "builder/build_host_model.h"
#include "checker/check_command.h"
#include "program_io/plugin_path.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"
#include "tests/checker/tga_tree.h"
#include "tests/support/small_models.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/blp_writer/blp_writer.h"

#if !defined(_WIN32)
#include <unistd.h>

#include "tests/support/child_process.h"
#endif

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

struct Checked {
    int status;
    std::vector<std::string> out;
    std::string err;
};

Checked Check(const std::vector<std::string>& arguments) {
    std::string out;
    std::string err;
    const CheckProgram program{"tarnvel-check", [&](const std::string& text) { out += text; },
                               [&](const std::string& text) { err += text; }};
    const int status = RunCheck(arguments, program);
    return {status, Lines(out), err};
}

// Every file of the tree with its bytes, and every folder: what a run must leave as it is.
std::map<fs::path, std::vector<uint8_t>> Contents(const fs::path& root) {
    std::map<fs::path, std::vector<uint8_t>> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        contents[entry.path()] =
            entry.is_directory() ? std::vector<uint8_t>{'/'} : ReadFileBytes(entry.path());
    return contents;
}

// The paths the import gives the host for the textures of the model in the tree at root, from
// the root, with backslashes, as the trees' cases state them.
std::vector<std::string> GivenPaths(const fs::path& root, const fs::path& model) {
    ReferenceHostModel host;
    std::vector<std::string> given;
    if (!host.SetPath(model.string().c_str())) return given;
    const bool imported =
        tarnvel::ReadModelFile(host.model()) == 1 &&
        tarnvel::BuildHostModel(tarnvel::TheImportState().parsed,
                                tarnvel::TheImportState().filePath, host.model()) == 1;
    tarnvel::ReleaseAll();
    if (!imported) return given;
    const std::string prefix = root.string();
    for (const RefMaterial& material : host.materials()) {
        std::string path = material.textures.empty() ? "" : material.textures[0].path;
        if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size() + 1);
        std::replace(path.begin(), path.end(), '/', '\\');
        given.push_back(path);
    }
    return given;
}

std::vector<std::string> GivenPaths(const LookupTree& tree) {
    return GivenPaths(tree.root, tree.model);
}

// What the lookup gives once --tga has run: a BLP file found by its stored path gives way to
// the TGA beside it, but where a folder has the TGA's name.
std::string GivenAfterTga(const LookupCase& c) {
    const bool blp = c.given.size() > 4 && c.given.substr(c.given.size() - 4) == ".blp";
    if (c.source != TextureSource::StoredPath || !blp || c.stored == "Textures\\Cape.blp")
        return c.given;
    return c.given.substr(0, c.given.size() - 4) + ".tga";
}

class TgaRun : public ::testing::Test {
  protected:
    // A file of the tree, '/' between its folders, as the lines name it.
    std::string Named(const std::string& relative) const {
        return Utf8Of(root_ / fs::path(relative).make_preferred());
    }
    std::string LongName() const {
        for (const LookupCase& c : tree_.lookup.cases)
            if (c.stored.rfind("Deep\\", 0) == 0) return c.stored.substr(5, c.stored.size() - 9);
        return "";
    }

    TestFolder folder_{"tarnvel-tga"};
    const fs::path& root_ = folder_.path();
    const TgaTree tree_ = WriteTgaTree(root_);
};

// What a line says the host is given once the TGA is there.
const char kGivesTheTga[] = "; the import gives the host the TGA.";
std::string StillGiven(const std::string& blp) {
    return "; the import still gives the host " + blp +
           " itself, as it lies beside the model under the name the model gives.";
}

// A run's lines as a second run prints them, once every TGA it wrote is there: the same
// textures, each in the class it moves to.
std::vector<std::string> AsASecondRunSaysThem(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        const size_t at = line.find(": written from ");
        if (at != std::string::npos)
            line.replace(at, 15, ": already there, left as it is, beside ");
    }
    return lines;
}

TEST_F(TgaRun, EachBlpTextureFileGetsOneLineAndOnlyTheTgasOfItsLinesAreWritten) {
    const auto before = Contents(root_);
    const Checked run = Check({"--tga", "-r", Utf8Of(root_)});
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.err);

    const std::string deep = "Deep/" + LongName();
    std::vector<std::string> expected = {
        // Named as the check names them, before the textures' lines; Windows holds no file
        // for Shield.blp (its two names differ only in case). Those left out for their names
        // (a device's, a colon) are not among them.
        Named("Units/Footman/Footman.mdx") +
            (OnWindows() ? ": 6 texture files are found nowhere the import looks: "
                           "Textures\\Shield.blp, "
                         : ": 5 texture files are found nowhere the import looks: ") +
            "Textures\\Gone.blp, "
            "..\\..\\Secret\\Key.blp, Secret\\..\\Textures\\Footman.blp, Textures\\COM10.blp and "
            "Textures\\CONSOLE.blp.",
        // Beside the model under its own name, by three of the model's names: once, and given
        // to the host itself.
        Named("Units/Footman/Beside.tga") + ": written from Beside.blp, which 1 model uses" +
            StillGiven("Beside.blp"),
        Named("Units/Footman/Copy.tga") +
            ": already there, left as it is, beside Copy.blp, which 1 model uses" +
            StillGiven("Copy.blp"),
        // Up the tree, where the TGA comes before the BLP file.
        Named("Units/Footman/Skins/Own.tga") + ": written from Own.blp, which 1 model uses" +
            kGivesTheTga,
        Named("Units/Textures/Level.tga") + ": written from Level.blp, which 1 model uses" +
            kGivesTheTga,
        // Both models use it.
        Named("Textures/Footman.tga") + ": written from Footman.blp, which 2 models use" +
            kGivesTheTga,
        // What an interrupted run left beside it is named, never removed.
        Named("Textures/Footman.tga.tarnvel-partial") +
            ": left by an interrupted run: delete it when no run is going.",
        // The lookup stops at the TGA already there, beside the BLP file.
        Named("Textures/Knight.tga") +
            ": already there, left as it is, beside Knight.blp, which 1 model uses" + kGivesTheTga,
        Named("Textures/Cape.tga") + ": a folder has this name, so no TGA is written and the "
                                     "import goes on giving the host Cape.blp, which 1 model "
                                     "uses: rename or remove the folder to convert the texture.",
        Named("Textures/SHIELD.tga") + ": written from SHIELD.blp, which 1 model uses" +
            kGivesTheTga,
        Named(deep + ".tga") + ": written from " + LongName() + ".blp, which 1 model uses" +
            kGivesTheTga,
        Named("Textures/Broken.blp") + ": used by 1 model, not converted: The texture is cut or "
                                       "damaged: its first mip level at byte 1,180 declares 192 "
                                       "bytes, but the file ends at byte 1,362.",
        Named("Textures/Later.blp") + ": used by 1 model, not converted: This is a BLP2 texture, "
                                      "the format of a later version of the game; only BLP1 "
                                      "textures are converted.",
        OnWindows() ? "2 files, 10 textures: 5 TGA files written (1 beside a texture file the "
                      "host is still given), 2 already there (1 beside a texture file the host is "
                      "still given), 3 not converted"
                    : "2 files, 11 textures: 6 TGA files written (1 beside a texture file the "
                      "host is still given), 2 already there (1 beside a texture file the host is "
                      "still given), 3 not converted",
    };
    if (OnWindows()) expected.erase(expected.begin() + 9);
    EXPECT_EQ(expected, run.out);

    // What was there is as it was, the unfinished TGA of an earlier run too; the rest is the TGAs
    // the lines name, each whole.
    auto after = Contents(root_);
    for (const auto& [path, bytes] : before) {
        EXPECT_EQ(bytes, after[path]) << path;
        after.erase(path);
    }
    std::vector<std::string> written;
    for (const auto& [path, bytes] : after) {
        written.push_back(Utf8Of(path));
        fs::path blp = path;
        const std::vector<uint8_t> source = ReadFileBytes(blp.replace_extension(".blp"));
        ASSERT_GT(source.size(), kBlpHeightAt + 4);
        uint32_t size[2];
        std::memcpy(size, source.data() + kBlpWidthAt, sizeof size);
        EXPECT_EQ(18 + size_t(size[0]) * size[1] * 4, bytes.size()) << path;
    }
    std::vector<std::string> named;
    for (const char* file :
         {"Deep", "Textures/Footman.tga", "Textures/SHIELD.tga", "Units/Footman/Beside.tga",
          "Units/Footman/Skins/Own.tga", "Units/Textures/Level.tga"})
        if (!(OnWindows() && std::string(file) == "Textures/SHIELD.tga"))
            named.push_back(std::string(file) == "Deep" ? Named(deep + ".tga") : Named(file));
    EXPECT_EQ(named, written);
}

TEST_F(TgaRun, AfterwardsTheImportTakesTheTgasAndASecondRunCountsTheSameTextures) {
    const Checked plain = Check({Utf8Of(tree_.lookup.model)});
    ASSERT_EQ(2u, plain.out.size());
    const std::string blpWarning = OnWindows() ? "5 textures are BLP files; tarnvel-check --tga "
                                                 "writes TGA copies the import then takes"
                                               : "6 textures are BLP files; tarnvel-check --tga "
                                                 "writes TGA copies the import then takes";
    const size_t at = plain.out[0].find(blpWarning);
    ASSERT_NE(std::string::npos, at) << plain.out[0];
    const std::vector<std::string> before = GivenPaths(tree_.lookup);
    ASSERT_EQ(tree_.lookup.cases.size(), before.size());

    const Checked first = Check({"--tga", "-r", Utf8Of(root_)});
    const auto converted = Contents(root_);

    // Every texture as the rules say, before the run and after it, and the import writes
    // nothing.
    const std::vector<std::string> after = GivenPaths(tree_.lookup);
    ASSERT_EQ(tree_.lookup.cases.size(), after.size());
    for (size_t i = 0; i < tree_.lookup.cases.size(); ++i) {
        const LookupCase& c = tree_.lookup.cases[i];
        if (OnWindows() && !c.onWindows) continue;
        EXPECT_EQ(c.given, before[i]) << c.stored;
        EXPECT_EQ(GivenAfterTga(c), after[i]) << c.stored;
    }
    EXPECT_EQ(converted, Contents(root_));

    // The check's warning is left for the one BLP file whose TGA has a folder in its place.
    std::string expected = plain.out[0];
    expected.replace(at, blpWarning.size(),
                     "1 texture is a BLP file; tarnvel-check --tga writes a TGA copy the import "
                     "then takes");
    EXPECT_EQ(expected, Check({Utf8Of(tree_.lookup.model)}).out[0]);

    // The same textures in the same order, those written now there already, and the same
    // total; nothing is written.
    const Checked again = Check({"--tga", "-r", Utf8Of(root_)});
    EXPECT_EQ(2, again.status);
    ASSERT_FALSE(again.out.empty());
    std::vector<std::string> expectedAgain = AsASecondRunSaysThem(first.out);
    expectedAgain.back() =
        OnWindows() ? "2 files, 10 textures: 0 TGA files written, 7 already there (2 beside "
                      "texture files the host is still given), 3 not converted"
                    : "2 files, 11 textures: 0 TGA files written, 8 already there (2 beside "
                      "texture files the host is still given), 3 not converted";
    EXPECT_EQ(expectedAgain, again.out);
    EXPECT_EQ(converted, Contents(root_));
}

// The newer model's DDS textures (tests/checker/tga_tree.h): the check recommends --tga for those
// a TGA beside them would replace, and says which it cannot convert; the import is given the DDS
// files before the run, the TGAs after it where its lookup reached the DDS file through a ".tif"
// name or up the tree, and still the DDS file beside the model under its stored name; a file
// named ".blp" that holds a DDS texture is converted as what it is, and its line says so; a
// second run writes nothing and counts the same textures.
TEST(TgaDds, TheDdsTexturesTheImportTakesAreConvertedUnderTheBlpRules) {
    TestFolder folder{"tarnvel-tga"};
    const DdsTree tree = WriteDdsTree(folder.path());
    const std::string root = Utf8Of(tree.root);
    const auto named = [&](const std::string& relative) {
        return Utf8Of(tree.root / fs::path(relative).make_preferred());
    };
    const std::string clauses =
        "1 texture is a DDS file beside the model under its own name: the host is given that "
        "file itself, whatever copies lie beside it; ";
    const std::string unconvertible =
        "; 2 textures are DDS files that tarnvel-check --tga cannot convert: Textures\\Cube.dds "
        "(a cube map) and Textures\\Cut.dds (cut short of its first level).";
    const std::string found = ": ok; 8 textures are found: 1 beside the model, 1 beside the "
                              "model under another extension and 6 by stored path from the "
                              "model's folder or one above it; ";
    const Checked plain = Check({Utf8Of(tree.model)});
    ASSERT_EQ(2u, plain.out.size());
    EXPECT_EQ(Utf8Of(tree.model) + found + clauses +
                  "5 textures are DDS files; tarnvel-check --tga writes TGA copies the import "
                  "then takes" +
                  unconvertible,
              plain.out[0]);
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (const DdsTree::Case& c : tree.cases) {
        before.push_back(c.before);
        after.push_back(c.after);
    }
    EXPECT_EQ(before, GivenPaths(tree.root, tree.model));

    const Checked first = Check({"--tga", "-r", root});
    EXPECT_EQ(2, first.status);
    const std::string users = ", which 1 model uses";
    const std::vector<std::string> expected = {
        named("Units/Naga/Scales.tga") + ": written from Scales.dds" + users + kGivesTheTga,
        named("Textures/Glow.tga") + ": written from Glow.dds" + users + kGivesTheTga,
        named("Units/Naga/Fins.tga") + ": written from Fins.dds" + users + StillGiven("Fins.dds"),
        named("Textures/Stone.tga") +
            ": written from Stone.blp (a DDS file, as its first bytes say)" + users + kGivesTheTga,
        named("Textures/Sea.tga") + ": written from Sea.dds" + users + kGivesTheTga,
        named("Textures/Flat.tga") + ": written from Flat.dds" + users + kGivesTheTga,
        named("Textures/Cube.dds") +
            ": used by 1 model, not converted: The texture is a cube map, six pictures in one "
            "file; only flat textures are converted: save it as one 2D texture.",
        named("Textures/Cut.dds") +
            ": used by 1 model, not converted: The texture is cut or damaged: its first mip "
            "level of 13 x 7 pixels takes 128 bytes from byte 128, but the file ends at byte "
            "251.",
        "1 file, 8 textures: 6 TGA files written (1 beside a texture file the host is still "
        "given), 2 not converted",
    };
    EXPECT_EQ(expected, first.out);
    EXPECT_EQ(after, GivenPaths(tree.root, tree.model));
    // Each TGA of the picture's size: the pixels are held to python3-pil in tga_tree_check.py.
    EXPECT_EQ(18u + 13 * 7 * 4, ReadFileBytes(tree.root / "Textures" / "Stone.tga").size());
    EXPECT_FALSE(fs::exists(tree.root / "Textures" / "Cube.tga"));
    EXPECT_FALSE(fs::exists(tree.root / "Textures" / "Cut.tga"));

    // The check no longer recommends --tga; what it cannot convert it still says.
    EXPECT_EQ(Utf8Of(tree.model) + found + clauses.substr(0, clauses.size() - 2) + unconvertible,
              Check({Utf8Of(tree.model)}).out[0]);

    const auto converted = Contents(tree.root);
    const Checked again = Check({"--tga", "-r", root});
    EXPECT_EQ(2, again.status);
    std::vector<std::string> expectedAgain = AsASecondRunSaysThem(expected);
    const std::string readAs = " (a DDS file, as its first bytes say)";
    expectedAgain[3].erase(expectedAgain[3].find(readAs), readAs.size());
    expectedAgain.back() = "1 file, 8 textures: 0 TGA files written, 6 already there (1 beside a "
                           "texture file the host is still given), 2 not converted";
    EXPECT_EQ(expectedAgain, again.out);
    EXPECT_EQ(converted, Contents(tree.root));
}

// On Windows the plug-in is handed the short 8.3 name of a folder outside the code page, and the
// lookup gives the BLP file under it: the TGA goes beside the BLP file all the same, and its line
// names the folder by its own name.
TEST(TgaFolders, ATgaInAFolderNamedOutsideTheCodePageIsNamedAsTheUserNamesIt) {
    TestFolder folder{"tarnvel-tga"};
    MdxWriter w;
    w.Texture("Textures\\Skin.blp");
    w.Material().Layer(0);
    AddTexturedTriangleAndItsBone(w);
    const std::vector<uint8_t> model = w.Bytes();
    const std::vector<uint8_t> blp = PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(4, 4)));
    for (const char* name :
         {"Mod\xC3\xA8les", "\xD0\x9C\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB8"}) {
        const fs::path models = folder.path() / PathFromUtf8(name);
        fs::create_directories(models / "Textures");
        std::ofstream(models / "unit.mdx", std::ios::binary)
            .write(reinterpret_cast<const char*>(model.data()), std::streamsize(model.size()));
        std::ofstream(models / "Textures" / "Skin.blp", std::ios::binary)
            .write(reinterpret_cast<const char*>(blp.data()), std::streamsize(blp.size()));
        const Checked run = Check({"--tga", Utf8Of(models)});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ((std::vector<std::string>{Utf8Of(models / "Textures" / "Skin.tga") +
                                                ": written from Skin.blp, which 1 model uses" +
                                                kGivesTheTga,
                                            "1 file, 1 texture: 1 TGA file written"}),
                  run.out);
        EXPECT_TRUE(fs::is_regular_file(models / "Textures" / "Skin.tga"));
    }
}

void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder of textures, or a texture given itself, converts nothing: the run says that it
// converts the textures of the models given. A model without geometry is counted under the
// check's own word for it.
TEST(TgaFolders, TexturesGivenThemselvesAreToldThatTgaConvertsThoseOfModels) {
    TestFolder folder{"tarnvel-tga"};
    const fs::path textures = folder.path() / "Textures";
    fs::create_directories(textures);
    WriteFileBytes(textures / "Skin.blp", PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(4, 4))));
    const fs::path spark = folder.path() / "spark.mdx";
    WriteFileBytes(spark, MdxWriter().Bytes());
    const std::string note = "tarnvel-check: --tga converts the textures of the models given: "
                             "name the model files (.mdx) or the folders that hold them.\n";

    const Checked onFolder = Check({"--tga", Utf8Of(textures)});
    EXPECT_EQ(1, onFolder.status);
    EXPECT_TRUE(onFolder.out.empty());
    EXPECT_EQ("tarnvel-check: " + Utf8Of(textures) + " holds no .mdx files, only 1 other file.\n" +
                  note,
              onFolder.err);

    const Checked onFile = Check({"--tga", Utf8Of(textures / "Skin.blp"), Utf8Of(spark)});
    EXPECT_EQ(2, onFile.status);
    EXPECT_EQ((std::vector<std::string>{
                  Utf8Of(textures / "Skin.blp") +
                      ": This is a BLP texture, not a model; the plug-in reads binary MDX files.",
                  Utf8Of(spark) + ": No geometry found.",
                  "2 files (1 without geometry, 1 does not read), no textures to convert"}),
              onFile.out);
    EXPECT_EQ(note, onFile.err);
    EXPECT_EQ("2 files: 0 ok, 1 without geometry, 1 not a model file",
              Check({Utf8Of(textures / "Skin.blp"), Utf8Of(spark)}).out.back());
    EXPECT_FALSE(fs::exists(textures / "Skin.tga"));
}

#if !defined(_WIN32)

// The native checker, run as a user held to the folders' permissions (root is not: it then runs
// as nobody), on a model whose two textures lie in a folder it may write and one it may not.
TEST(TgaFolders, AFolderThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    TestFolder folder{"tarnvel-tga"};
    const fs::path& root = folder.path();
    MdxWriter w;
    w.Texture("Locked\\Skin.blp").Texture("Open\\Cape.blp");
    w.Material().Layer(0);
    w.Material().Layer(1);
    AddTexturedTriangleAndItsBone(w);
    fs::create_directories(root / "Models");
    WriteFileBytes(root / "Models" / "unit.mdx", w.Bytes());
    const BlpPixels image = BlpPixels::Pattern(4, 4);
    for (const char* texture : {"Locked/Skin.blp", "Open/Cape.blp"}) {
        fs::create_directories((root / texture).parent_path());
        WriteFileBytes(root / texture, PaletteBlp(PaletteImage::Of(image)));
    }
    fs::permissions(root / "Locked", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root / "Open", fs::perms::all);

    std::vector<std::string> arguments = {"check", "--tga", (root / "Models").string()};
    std::string program = TARNVEL_HOST_EXE;
    if (geteuid() == 0) {
        arguments.insert(arguments.begin(),
                         {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        program = "/usr/bin/setpriv";
    }
    const ChildResult result = RunChild(program, arguments, root);
    fs::permissions(root / "Locked", fs::perms::owner_all);

    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(2, result.status) << result.err;
    EXPECT_EQ((std::vector<std::string>{
                  (root / "Locked" / "Skin.blp").string() +
                      ": used by 1 model, not converted: Cannot write a TGA beside the texture: "
                      "Permission denied.",
                  (root / "Open" / "Cape.tga").string() +
                      ": written from Cape.blp, which 1 model uses" + kGivesTheTga,
                  "1 file, 2 textures: 1 TGA file written, 1 not converted",
              }),
              Lines(result.out));
    std::vector<fs::path> locked;
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "Locked"))
        locked.push_back(entry.path().filename());
    EXPECT_EQ(std::vector<fs::path>{"Skin.blp"}, locked);
}
#endif

} // namespace
