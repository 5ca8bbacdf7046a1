// The check as both programs run it, in this process: the plug-in's read command on files written
// to a temporary folder, judged by the lines, the summary and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/check_command.h"
#include "checker/plugin_path.h"
#include "tarnvel_build.h"
#include "tests/support/open_reasons.h"
#include "tests/support/small_models.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

struct Checked {
    int status;
    std::vector<std::string> out;
    std::string err;
};

std::string TriangleFile() {
    MdxWriter writer;
    writer.Version(800);
    AddTexturedTriangleAndItsBone(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

class Check : public ::testing::Test {
  protected:
    fs::path Write(const fs::path& relative, const std::string& bytes) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static Checked Run(const std::vector<std::string>& arguments) {
        std::string out;
        std::string err;
        const CheckProgram program{"tarnvel-check", [&](const std::string& text) { out += text; },
                                   [&](const std::string& text) { err += text; }};
        const int status = RunCheck(arguments, program);
        return {status, Lines(out), err};
    }

    // The line the check prints for the file.
    static std::string Line(const fs::path& file, const std::string& verdict) {
        return Utf8Of(file) + ": " + verdict;
    }

    TestFolder folder_{"tarnvel-check"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(Check, AFolderGivesOneLinePerModelFileInNameOrderAndASummaryByCategory) {
    const std::string good = TriangleFile();
    ASSERT_EQ(337u, good.size());
    const fs::path models = dir_ / "models";
    Write("models/a-good.mdx", good);
    Write("models/B-UPPER.MDX", good);
    Write("models/c-mixed.Mdx", good);
    // The triangle's geoset chunk, at 16 to 205, is cut at 104.
    Write("models/d-cut.mdx", good.substr(0, 104));
    Write("models/e-magic-only.mdx", "MDLX");
    Write("models/f-empty.mdx", "");
    Write("models/g-short.mdx", "MD");
    Write("models/h-picture.mdx", "\x89PNG\r\n\x1a\n");
    Write("models/notes.txt", good);
    Write("models/sub/deeper.mdx", good);
    fs::create_directories(models / "folder.mdx");

    const Checked checked = Run({Utf8Of(models)});
    EXPECT_EQ(2, checked.status);
    EXPECT_EQ((std::vector<std::string>{
                  Line(models / "B-UPPER.MDX", "ok"),
                  Line(models / "a-good.mdx", "ok"),
                  Line(models / "c-mixed.Mdx", "ok"),
                  Line(models / "d-cut.mdx",
                       "The file is cut or damaged: chunk 'GEOS' at byte 16 declares 181 bytes, "
                       "but the file ends at byte 104."),
                  Line(models / "e-magic-only.mdx", "No geometry found."),
                  Line(models / "f-empty.mdx", "The file is empty."),
                  Line(models / "g-short.mdx",
                       "The file is only 2 bytes long: too short for a model file."),
                  Line(models / "h-picture.mdx",
                       "This is a PNG image, not a model; the plug-in reads binary MDX files."),
                  "8 files: 3 ok, 1 without geometry, 3 not model files, 1 damaged",
              }),
              checked.out);
    EXPECT_EQ("", checked.err);
}

TEST_F(Check, SubFoldersOnlyWithRTheirFilesWhereTheirNamesFall) {
    const std::string good = TriangleFile();
    const fs::path top = Write("top/b.mdx", good).parent_path();
    Write("top/a/inner.mdx", good);
    Write("top/a/z/deepest.MDX", good);
    Write("top/c/inner.mdx", "MDLX");
    fs::create_directories(top / "empty");

    const Checked flat = Run({Utf8Of(top)});
    EXPECT_EQ(0, flat.status) << flat.err;
    EXPECT_EQ((std::vector<std::string>{Line(top / "b.mdx", "ok"), "1 file: 1 ok"}), flat.out);

    for (const char* option : {"-r", "--recursive"}) {
        const Checked deep = Run({Utf8Of(top), option});
        EXPECT_EQ(2, deep.status) << deep.err;
        EXPECT_EQ((std::vector<std::string>{
                      Line(top / "a" / "inner.mdx", "ok"),
                      Line(top / "a" / "z" / "deepest.MDX", "ok"),
                      Line(top / "b.mdx", "ok"),
                      Line(top / "c" / "inner.mdx", "No geometry found."),
                      "4 files: 3 ok, 1 without geometry",
                  }),
                  deep.out)
            << option;
    }

    // Nothing in the folder itself: a mistake, and the way out is named.
    const fs::path outer = Write("outer/inner/model.mdx", good).parent_path().parent_path();
    const Checked none = Run({Utf8Of(outer)});
    EXPECT_EQ(1, none.status);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ("tarnvel-check: no model files to check (-r looks into sub-folders)\n", none.err);
}

TEST_F(Check, FilesNamedOneByOneAreCheckedAsNamedInThatOrder) {
    const fs::path good = Write("good.mdx", TriangleFile());
    const fs::path text = Write("model.txt", TriangleFile());
    const fs::path missing = dir_ / "missing.mdx";

    const Checked some = Run({Utf8Of(text), Utf8Of(missing), Utf8Of(good)});
    EXPECT_EQ(2, some.status);
    EXPECT_EQ((std::vector<std::string>{
                  Line(text, "ok"),
                  Line(missing, kNoSuchFileReason),
                  Line(good, "ok"),
                  "3 files: 2 ok, 1 could not be read",
              }),
              some.out);

    // "--" ends the options; every file reads, so the answer is 0.
    const Checked all = Run({"--", Utf8Of(good), Utf8Of(text)});
    EXPECT_EQ(0, all.status) << all.err;
    EXPECT_EQ("2 files: 2 ok", all.out.back());
}

TEST_F(Check, MistakesOnTheCommandLineAnswerOneAndHelpAndVersionZero) {
    const fs::path good = Write("good.mdx", TriangleFile());
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* says; // the first line of the output, or of the errors when there is none
    } cases[] = {
        {{}, 1, "tarnvel-check: no FILE or FOLDER given"},
        {{Utf8Of(good), "--plugin", "tarnvel.so"}, 1, "tarnvel-check: unknown option --plugin"},
        {{"-x"}, 1, "tarnvel-check: unknown option -x"},
        {{"--help"}, 0, "usage: tarnvel-check [-r] FILE|FOLDER..."},
        {{Utf8Of(good), "-h"}, 0, "usage: tarnvel-check [-r] FILE|FOLDER..."},
        {{"--version"}, 0, "tarnvel-check " TARNVEL_BUILD_TEXT},
    };
    for (const auto& c : cases) {
        const Checked checked = Run(c.arguments);
        EXPECT_EQ(c.status, checked.status) << c.says;
        const std::vector<std::string> lines = c.status == 0 ? checked.out : Lines(checked.err);
        ASSERT_FALSE(lines.empty()) << c.says;
        EXPECT_EQ(c.says, lines[0]);
        // A mistake shows the usage after it, and nothing on the standard output.
        if (c.status != 0) {
            EXPECT_TRUE(checked.out.empty() && lines.size() > 2) << checked.err;
        }
    }
}

#if !defined(_WIN32)
TEST_F(Check, APathTooLongForThePluginIsToldAsNotReadAndTheRestGoOn) {
    const fs::path good = Write("good.mdx", TriangleFile());
    const fs::path deep =
        Write(fs::path(std::string(200, 'd')) / (std::string(60, 'f') + ".mdx"), TriangleFile());
    const size_t bytes = deep.string().size();
    ASSERT_GE(bytes, 256u);

    const Checked checked = Run({Utf8Of(deep), Utf8Of(good)});
    EXPECT_EQ(2, checked.status);
    EXPECT_EQ((std::vector<std::string>{
                  Line(deep, "The full path takes " + std::to_string(bytes) +
                                 " bytes, and the plug-in takes paths of at most 255: move the "
                                 "file into a folder with a shorter path, or give it a shorter "
                                 "name."),
                  Line(good, "ok"),
                  "2 files: 1 ok, 1 could not be read",
              }),
              checked.out);
}
#endif

// Names outside ASCII: one that the ANSI code page holds (Latin-1), one that it does not
// (Cyrillic, which Windows gives the plug-in in its short form). Either way the file reads, and
// the line shows the name as it is.
TEST_F(Check, NamesOutsideAsciiReadAndShowAsTheyAre) {
    const fs::path latin = Write(PathFromUtf8("Mod\xC3\xA8le.mdx"), TriangleFile());
    const fs::path cyrillic =
        Write(PathFromUtf8("\xD0\x9C\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD1\x8C.mdx"), "MDLX");

    // Only the file's own name takes another form: the folder, where the model's textures are
    // looked for, keeps its name.
    const std::string folder = Utf8Of(fs::absolute(dir_).lexically_normal());
    for (const fs::path& file : {latin, cyrillic}) {
        const PluginPath path = PluginPathOf(file);
        ASSERT_EQ("", path.problem) << Utf8Of(file);
        EXPECT_LT(path.path.size(), 256u);
        EXPECT_EQ(folder, path.path.substr(0, folder.size())) << path.path;
        std::ifstream opened(path.path, std::ios::binary);
        EXPECT_TRUE(opened.good()) << path.path;
    }
    const Checked checked = Run({Utf8Of(dir_)});
    EXPECT_EQ((std::vector<std::string>{
                  Line(latin, "ok"),
                  Line(cyrillic, "No geometry found."),
                  "2 files: 1 ok, 1 without geometry",
              }),
              checked.out);
}

} // namespace
