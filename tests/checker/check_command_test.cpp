// The check as both programs run it, in this process: the plug-in's read command on files written
// to a temporary folder, judged by the lines, the summary and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "checker/check_command.h"
#include "program_io/file_system.h"
#include "program_io/plugin_path.h"
#include "tarnvel_build.h"
#include "tests/support/open_reasons.h"
#include "tests/support/small_models.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"

using namespace tarnvel;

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

// The triangle with one material for each texture.
std::string FileWithTextures(const std::vector<std::string>& textures) {
    MdxWriter writer;
    writer.Version(800);
    for (const std::string& texture : textures)
        writer.Texture(texture);
    for (size_t i = 0; i < textures.size(); ++i)
        writer.Material().Layer(int32_t(i));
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

    // windows: the options a Windows program takes; dropped: started by the file manager.
    static Checked Run(const std::vector<std::string>& arguments, bool windows = false,
                       bool dropped = false) {
        std::string out;
        std::string err;
        const CheckProgram program{"tarnvel-check", [&](const std::string& text) { out += text; },
                                   [&](const std::string& text) { err += text; }, windows, dropped};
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

    // Nothing in the folder itself: nothing to check, and the way out is named.
    const fs::path outer = Write("outer/inner/model.mdx", good).parent_path().parent_path();
    const Checked none = Run({Utf8Of(outer)});
    EXPECT_EQ(1, none.status);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ("tarnvel-check: " + Utf8Of(outer) +
                  " holds no .mdx files, only 1 sub-folder: -r checks the .mdx files in "
                  "sub-folders too.\n",
              none.err);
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
        {{"--help"}, 0, "usage: tarnvel-check [-r] [--tga] FILE|FOLDER..."},
        {{Utf8Of(good), "-h"}, 0, "usage: tarnvel-check [-r] [--tga] FILE|FOLDER..."},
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

// Windows' own ways: "/?" and "/r" are options there, and a folder dropped onto the program is
// searched with its sub-folders. Elsewhere "/r" is a path.
TEST_F(Check, WindowsOptionsAndADroppedFolderWalkSubFolders) {
    const fs::path top = Write("top/a.mdx", TriangleFile()).parent_path();
    Write("top/sub/b.mdx", TriangleFile());
    const std::vector<std::string> deep{Line(top / "a.mdx", "ok"),
                                        Line(top / "sub" / "b.mdx", "ok"), "2 files: 2 ok"};

    const Checked help = Run({"/?"}, true);
    EXPECT_EQ(0, help.status);
    ASSERT_FALSE(help.out.empty());
    EXPECT_EQ("usage: tarnvel-check [-r] [--tga] FILE|FOLDER...", help.out[0]);
    for (const char* option : {"/r", "/R"})
        EXPECT_EQ(deep, Run({Utf8Of(top), option}, true).out) << option;
    EXPECT_EQ(deep, Run({Utf8Of(top)}, true, true).out);
    EXPECT_EQ(Line(top / "a.mdx", "ok"), Run({Utf8Of(top)}, true).out[0]);
    EXPECT_EQ(2u, Run({Utf8Of(top)}, true).out.size());

    const Checked native = Run({Utf8Of(top), "/r"});
    EXPECT_EQ(2, native.status);
    ASSERT_EQ(3u, native.out.size());
    EXPECT_EQ("/r: ", native.out[1].substr(0, 4));
}

// The usage fits an 80-column console without wrapping, in both programs' forms.
TEST_F(Check, UsageLinesFitSeventyNineColumns) {
    for (const bool windows : {false, true}) {
        for (const char* name : {"tarnvel-check", "tarnvel-host check"}) {
            const CheckProgram program{name, nullptr, nullptr, windows};
            for (const std::string& line : Lines(CheckUsage(program)))
                EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

// One file is checked once, however it is named: given twice, by another spelling of its path,
// by a link, or given and also found in a folder given. A folder is walked once too.
TEST_F(Check, EachFileOnceHoweverItIsNamed) {
    const fs::path a = Write("models/a.mdx", TriangleFile());
    Write("models/b.mdx", "MDLX");
    fs::create_directories(dir_ / "models" / "sub");
    const fs::path models = a.parent_path();
    std::vector<std::string> spellings{Utf8Of(a), Utf8Of(a), Utf8Of(models / "." / "a.mdx"),
                                       Utf8Of(models / "sub" / ".." / "a.mdx")};
#if defined(_WIN32)
    spellings.push_back(Utf8Of(models / "A.MDX"));
#else
    fs::create_symlink(a, models / "link.mdx");
    spellings.push_back(Utf8Of(models / "link.mdx"));
#endif
    spellings.push_back(Utf8Of(models));
    spellings.push_back(Utf8Of(models));

    const Checked checked = Run(spellings);
    EXPECT_EQ((std::vector<std::string>{Line(a, "ok"), Line(models / "b.mdx", "No geometry found."),
                                        "2 files: 1 ok, 1 without geometry"}),
              checked.out);
    EXPECT_EQ("", checked.err);
}

// With -r a link to a folder is passed over, and said so; a loop back up ends. A link given by
// name is followed: the user asked for it.
TEST_F(Check, LinksToFoldersArePassedOverAndSaid) {
    const fs::path top = Write("top/a.mdx", TriangleFile()).parent_path();
    const fs::path other = Write("other/b.mdx", TriangleFile()).parent_path();
    std::error_code failure;
    fs::create_directory_symlink(top, top / "loop", failure);
    if (failure || KindOf(top / "loop") != PathKind::Folder)
        GTEST_SKIP() << "no links to folders here: " << failure.message();
    fs::create_directory_symlink(other, top / "elsewhere");

    const Checked checked = Run({"-r", Utf8Of(top)});
    EXPECT_EQ(0, checked.status);
    EXPECT_EQ((std::vector<std::string>{Line(top / "a.mdx", "ok"), "1 file: 1 ok"}), checked.out);
    const std::string said = "tarnvel-check: passed over ";
    const std::string why = ": it is a link to another folder, which -r does not follow; name it "
                            "on the command line to check its files.\n";
    EXPECT_EQ(said + Utf8Of(top / "elsewhere") + why + said + Utf8Of(top / "loop") + why,
              checked.err);

    const Checked named = Run({"-r", Utf8Of(top / "elsewhere")});
    EXPECT_EQ((std::vector<std::string>{Line(top / "elsewhere" / "b.mdx", "ok"), "1 file: 1 ok"}),
              named.out);
}

// The checker expands "*" and "?" in the last part of a name that names nothing, matching long
// names in any case; a pattern that matches nothing is said and answers 2.
TEST_F(Check, WildcardsStandForWhatTheyMatch) {
    const fs::path models = Write("models/a.mdx", TriangleFile()).parent_path();
    Write("models/B.MDX", TriangleFile());
    Write("models/a.mdxold", TriangleFile());
    Write("models/ab.mdx", "MDLX");
    Write("models/notes.txt", "");
    Write("models/units.mdx/c.mdx", TriangleFile());
    const fs::path inner = models / "units.mdx";

    const struct {
        const char* pattern;
        std::vector<std::string> out;
    } cases[] = {
        {"*.mdx",
         {Line(models / "B.MDX", "ok"), Line(models / "a.mdx", "ok"),
          Line(models / "ab.mdx", "No geometry found."), Line(models / "units.mdx", kFolderReason),
          Line(inner / "c.mdx", "ok"), "5 files: 3 ok, 1 without geometry, 1 not a model file"}},
        {"?.MDX", {Line(models / "B.MDX", "ok"), Line(models / "a.mdx", "ok"), "2 files: 2 ok"}},
        {"a*",
         {Line(models / "a.mdx", "ok"), Line(models / "a.mdxold", "ok"),
          Line(models / "ab.mdx", "No geometry found."), "3 files: 2 ok, 1 without geometry"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Run({Utf8Of(models / c.pattern)}).out) << c.pattern;

    const Checked none = Run({Utf8Of(models / "*.mdl"), Utf8Of(models / "a.mdx")});
    EXPECT_EQ(2, none.status);
    EXPECT_EQ((std::vector<std::string>{Line(models / "a.mdx", "ok"), "1 file: 1 ok"}), none.out);
    EXPECT_EQ("tarnvel-check: no file or folder matches " + Utf8Of(models / "*.mdl") + ".\n",
              none.err);
#if !defined(_WIN32)
    // Here a name may hold a star: a file of that name is the file.
    const fs::path starred = Write("models/st*r.mdx", "MDLX");
    EXPECT_EQ(Line(starred, "No geometry found."), Run({Utf8Of(starred)}).out[0]);
#endif
}

// A folder without model files says what it holds and what to do about it.
TEST_F(Check, AFolderWithoutModelFilesSaysWhatItHolds) {
    const struct {
        std::vector<const char*> files; // a name ending in "/" is a folder
        bool recursive;
        const char* says; // after "tarnvel-check: FOLDER"
    } cases[] = {
        {{}, false, " is empty."},
        {{"a.mdl", "b.MDL", "c.mdl", "read me.txt"},
         false,
         " holds no .mdx files, only 3 text models (.mdl) and 1 other file: the plug-in reads "
         "binary MDX files, so convert the text models to .mdx to check them."},
        {{"a.mdl", "units/", "props/"},
         false,
         " holds no .mdx files, only 1 text model (.mdl) and 2 sub-folders: the plug-in reads "
         "binary MDX files, so convert the text models to .mdx to check them; -r checks the .mdx "
         "files in sub-folders too."},
        {{"units/a.png", "units/b.png", "props/"},
         true,
         " and its sub-folders hold no .mdx files, only 2 other files."},
        {{"units/", "props/"}, true, " and its sub-folders hold no files."},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path folder = dir_ / ("case" + std::to_string(n++));
        fs::create_directories(folder);
        for (const std::string name : c.files) {
            if (name.back() == '/')
                fs::create_directories(folder / name);
            else
                Write(folder.filename() / name, "");
        }
        const Checked checked = Run({c.recursive ? "-r" : "--", Utf8Of(folder)});
        EXPECT_EQ(1, checked.status) << c.says;
        EXPECT_TRUE(checked.out.empty());
        EXPECT_EQ("tarnvel-check: " + Utf8Of(folder) + c.says + "\n", checked.err);
    }

    // Beside files that are checked, the note is said and the answer is theirs.
    const fs::path good = Write("good.mdx", TriangleFile());
    const Checked beside = Run({Utf8Of(good), Utf8Of(dir_ / "case0")});
    EXPECT_EQ(0, beside.status);
    EXPECT_EQ("tarnvel-check: " + Utf8Of(dir_ / "case0") + " is empty.\n", beside.err);
}

#if !defined(_WIN32)
// A folder that cannot be listed is said once, with the system's reason, and answers 2.
TEST_F(Check, AFolderThatCannotBeListedIsSaidOnce) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which lists any folder";
    const fs::path closed = Write("closed/a.mdx", TriangleFile()).parent_path();
    fs::permissions(closed, fs::perms::none);
    const Checked checked = Run({Utf8Of(closed)});
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_EQ(2, checked.status);
    EXPECT_TRUE(checked.out.empty());
    EXPECT_EQ("tarnvel-check: Cannot list the folder " + Utf8Of(closed) + ": Permission denied.\n",
              checked.err);
}
#endif

// A folder deeper than 260 characters is walked like any other and its file counted: natively
// its path is too long for the plug-in, on Windows the plug-in is handed its short form.
TEST_F(Check, AFolderPastTwoHundredAndSixtyCharactersIsWalked) {
    fs::path deep = dir_;
    for (const char letter : {'k', 'l', 'm'})
        deep /= std::string(90, letter);
    const fs::path file = Write(deep.lexically_relative(dir_) / "deep.mdx", TriangleFile());
    ASSERT_GT(Utf8Of(FullPathOf(file)).size(), 270u);

    const Checked checked = Run({"-r", Utf8Of(dir_)});
    ASSERT_EQ(2u, checked.out.size()) << checked.err;
    EXPECT_EQ("", checked.err);
#if defined(_WIN32)
    EXPECT_EQ(Line(file, "ok"), checked.out[0]);
#else
    EXPECT_EQ(Line(file, "The full path takes " + std::to_string(Utf8Of(file).size()) +
                             " bytes, and the plug-in takes paths of at most 255: move the file "
                             "into a folder with a shorter path, or give it a shorter name."),
              checked.out[0]);
#endif
}

// On Windows the plug-in is handed the short 8.3 name of a folder outside the code page and looks
// for the textures from there: a copy beside the model is found all the same, and a texture found
// nowhere is named as the model stores it, whatever the folder's name.
TEST_F(Check, TexturesAreLookedForFromAFolderNamedOutsideTheCodePage) {
    const std::string file = FileWithTextures({"Textures\\Skin.blp", "Textures\\Gone.blp"});
    for (const char* folder :
         {"Mod\xC3\xA8les", "\xD0\x9C\xD0\xBE\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB8"}) {
        const fs::path model = Write(PathFromUtf8(folder) / "unit.mdx", file);
        Write(PathFromUtf8(folder) / "Skin.tga", "texture");
        const Checked checked = Run({Utf8Of(model)});
        ASSERT_EQ(2u, checked.out.size()) << checked.err;
        EXPECT_EQ(Line(model, "ok; 1 texture is found beside the model under another extension; "
                              "1 texture file is found nowhere the import looks: "
                              "Textures\\Gone.blp."),
                  checked.out[0]);
    }
}

} // namespace
