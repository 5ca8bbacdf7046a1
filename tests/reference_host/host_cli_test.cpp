// tarnvel-host as a user runs it: the built program on files written to a temporary folder,
// judged by its exit status, its one-line message and its JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "tarnvel_build.h"
#include "tarnvel_version.h"
#include "tests/support/child_process.h"
#include "tests/support/open_reasons.h"
#include "tests/support/small_models.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/mdx_writer/mdx_writer.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
    std::string json; // empty when no JSON was written
};

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class HostCli : public ::testing::Test {
  protected:
    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        WriteAll(path, bytes);
        return path;
    }

    Result Run(const std::string& arguments) {
        fs::path json = dir_ / "out.json";
        fs::remove(json);
        Result result = RunWithoutJson(arguments + " --json '" + json.string() + "'");
        result.json = fs::exists(json) ? ReadFileText(json) : "";
        return result;
    }

    // As check is run: it takes no --json. Started in the folder start when one is given.
    Result RunWithoutJson(const std::string& arguments, const fs::path& start = {}) {
        fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        std::string command = std::string("'") + TARNVEL_HOST_EXE + "' " + arguments + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
        if (!start.empty()) command = "cd '" + start.string() + "' && " + command;
        int raw = std::system(command.c_str());
        int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return Result{status, ReadFileText(out), ReadFileText(err), ""};
    }

    Result Import(const fs::path& file, const std::string& options = "") {
        return Run("import '" + file.string() + "' " + options);
    }

    TestFolder folder_{"tarnvel-host-cli"};
    const fs::path& dir_ = folder_.path();
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One line on standard error.
bool OneLine(const std::string& err) {
    return !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
}

TEST_F(HostCli, MagicAloneIsAReadFailureWithTheModelsMessage) {
    fs::path file = Write("only.mdx", "MDLX");
    Result result = Import(file);
    EXPECT_EQ(2, result.status);
    EXPECT_TRUE(OneLine(result.err)) << result.err;
    EXPECT_TRUE(Has(result.err, "No geometry found.")) << result.err;
    EXPECT_TRUE(Has(result.json, "\"file\": \"" + fs::absolute(file).string() + "\""));
    EXPECT_TRUE(Has(result.json, "\"register\": {\"result\": 1, \"extension\": \"mdx\""));
    EXPECT_TRUE(Has(result.json, "\"read\": 0,"));
    EXPECT_TRUE(Has(result.json, "\"message\": \"No geometry found.\","));
    EXPECT_TRUE(Has(result.json, "\"dialog\": null,"));
    EXPECT_TRUE(Has(result.json, "\"import\": null,"));
}

TEST_F(HostCli, UnreadableFilesFailTheReadWithAClearMessage) {
    const struct {
        const char* name;
        const char* bytes; // null: the file does not exist
        const char* says;
    } cases[] = {
        {"missing.mdx", nullptr, kNoSuchFileReason},
        {"empty.mdx", "", "The file is empty."},
        {"short.mdx", "MDL", "The file is only 3 bytes long: too short for a model file."},
        {"magic.mdx", "MDLY\x01\x02\x03\x04", "Not a model file: it does not start with MDLX."},
    };
    for (const auto& c : cases) {
        fs::path file = c.bytes ? Write(c.name, c.bytes) : dir_ / c.name;
        Result result = Import(file, "--quiet");
        EXPECT_EQ(2, result.status) << c.name;
        EXPECT_TRUE(OneLine(result.err)) << result.err;
        EXPECT_TRUE(Has(result.err, file.string()) && Has(result.err, c.says)) << result.err;
        EXPECT_TRUE(Has(result.json, "\"read\": 0,")) << c.name;
        EXPECT_TRUE(Has(result.json, std::string("\"message\": \"") + c.says + "\"")) << c.name;
    }
}

TEST_F(HostCli, PathThatDoesNotFitTheFieldIsRefusedNotCut) {
    fs::path deep = dir_ / std::string(200, 'd');
    fs::create_directories(deep);
    fs::path file = deep / (std::string(60, 'f') + ".mdx");
    WriteAll(file, "MDLX");
    ASSERT_GE(file.string().size(), 256u);
    Result result = Import(file);
    EXPECT_EQ(1, result.status);
    EXPECT_TRUE(OneLine(result.err) && Has(result.err, "refused")) << result.err;
    EXPECT_TRUE(result.json.empty()) << "the plug-in was never asked";
}

TEST_F(HostCli, BadCommandLinesAndPluginsAreHostErrors) {
    fs::path file = Write("only.mdx", "MDLX");
    for (const std::string& arguments :
         {std::string("import"), std::string("export '") + file.string() + "'",
          "import '" + file.string() + "' --bogus",
          "import '" + file.string() + "' --plugin '" + (dir_ / "none.so").string() + "'"}) {
        Result result = Run(arguments);
        EXPECT_EQ(1, result.status) << arguments;
        EXPECT_FALSE(result.err.empty()) << arguments;
    }
}

std::string SmallModel() {
    MdxWriter writer;
    writer.Version(800);
    AddTexturedTriangle(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(HostCli, ImportAndCancelThroughTheDialog) {
    fs::path file = Write("tri.mdx", SmallModel());
    Result imported = Import(file);
    EXPECT_EQ(0, imported.status) << imported.err;
    EXPECT_TRUE(OneLine(imported.err) && Has(imported.err, "imported")) << imported.err;
    EXPECT_TRUE(Has(imported.out, "Import WarCraft 3 Model")) << imported.out;
    EXPECT_TRUE(Has(imported.out, "3 vertices")) << imported.out;
    EXPECT_TRUE(Has(imported.json, "\"caption\": \"Import WarCraft 3 Model\""));
    EXPECT_TRUE(Has(imported.json, "\"import\": 1,"));

    Result cancelled = Import(file, "--cancel --quiet");
    EXPECT_EQ(4, cancelled.status) << cancelled.err;
    EXPECT_TRUE(OneLine(cancelled.err) && Has(cancelled.err, "cancelled")) << cancelled.err;
    EXPECT_TRUE(cancelled.out.empty()) << cancelled.out;
    EXPECT_TRUE(Has(cancelled.json, "\"import\": 2,"));
    EXPECT_TRUE(Has(cancelled.json, "\"materials\": [],"));
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The import makes the model's folder the current directory; every path the host was given is
// still taken from the folder it was started in.
TEST_F(HostCli, RelativePathsAreTakenFromTheFolderTheHostStartedIn) {
    const fs::path start = dir_ / "start";
    const fs::path models = dir_ / "models";
    fs::create_directories(start);
    fs::create_directories(models);
    WriteAll(models / "tri.mdx", SmallModel());
    const fs::path plugin = fs::relative(TARNVEL_PLUGIN_LIB, start);

    const Result result = RunWithoutJson(
        "import ../models/tri.mdx --plugin " + Quoted(plugin) + " --json out.json --quiet", start);
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_TRUE(Has(result.err, "imported " + (models / "tri.mdx").string())) << result.err;
    const std::string json = ReadFileText(start / "out.json");
    EXPECT_TRUE(Has(json, "\"file\": \"" + (models / "tri.mdx").string() + "\"")) << json;
    EXPECT_TRUE(Has(json, "\"import\": 1,")) << json;
    EXPECT_FALSE(fs::exists(models / "out.json"));
}

// One of each: the summary says each in the singular.
TEST_F(HostCli, TheModelsSummarySaysOneInTheSingular) {
    MdxWriter writer;
    writer.Version(800);
    writer.Texture("skin.blp");
    writer.Material().Layer(0);
    writer.Bone("Root", 0).Trailer(0, 0);
    AddTexturedTriangle(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    const fs::path file = Write("one.mdx", std::string(bytes.begin(), bytes.end()));
    const Result result = Import(file);
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_TRUE(Has(result.out, "host model: 1 material (1 texture), 3 vertices, 1 group, 1 mesh "
                                "(1 face), 1 joint\n"))
        << result.out;
}

TEST_F(HostCli, HelpAndVersionGoToStandardOutputAndAnswerZero) {
    for (const char* arguments : {"--help", "-h", "import x.mdx --help", "check --help"}) {
        const Result result = RunWithoutJson(arguments);
        EXPECT_EQ(0, result.status) << arguments;
        EXPECT_EQ(0u, result.out.find("usage: tarnvel-host ")) << result.out;
        EXPECT_EQ("", result.err) << arguments;
    }
    // The host tells the plug-in's version, the check which build of it this is.
    const struct {
        const char* arguments;
        const char* says;
    } versions[] = {{"--version", "tarnvel-host " TARNVEL_VERSION_TEXT "\n"},
                    {"check --version", "tarnvel-host check " TARNVEL_BUILD_TEXT "\n"}};
    for (const auto& version : versions) {
        const Result result = RunWithoutJson(version.arguments);
        EXPECT_EQ(0, result.status) << version.arguments;
        EXPECT_EQ(version.says, result.out);
    }
}

TEST_F(HostCli, CheckSaysOfEveryModelFileInAFolderOkOrWhyNotThenSumsUp) {
    const fs::path models = dir_ / "models";
    fs::create_directories(models / "sub.mdx"); // a folder, whatever its name
    MdxWriter writer;
    writer.Version(800);
    AddTexturedTriangleAndItsBone(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    const std::string good(bytes.begin(), bytes.end());
    ASSERT_EQ(337u, good.size());
    WriteAll(models / "a-good.mdx", good);
    // The textured triangle's geoset chunk, at 16 to 205, is cut at 104.
    WriteAll(models / "b-cut.mdx", good.substr(0, 104));
    WriteAll(models / "C-UPPER.MDX", "MDLX");
    WriteAll(models / "notes.txt", good);
    WriteAll(models / "sub.mdx" / "inner.mdx", good);

    // One line per model file in the byte order of the names (capitals first), then the summary,
    // on standard output; the exit status says that one was not read.
    const Result folder = RunWithoutJson("check " + Quoted(models));
    EXPECT_EQ(2, folder.status) << folder.err;
    EXPECT_EQ((std::vector<std::string>{
                  (models / "C-UPPER.MDX").string() + ": No geometry found.",
                  (models / "a-good.mdx").string() + ": ok",
                  (models / "b-cut.mdx").string() +
                      ": The file is cut or damaged: chunk 'GEOS' at byte 16 declares 181 bytes, "
                      "but the file ends at byte 104.",
                  "3 files: 1 ok, 1 without geometry, 1 damaged",
              }),
              Lines(folder.out));
    EXPECT_EQ("", folder.err);

    // With -r the sub-folder's files too, where its name falls.
    const Result deep = RunWithoutJson("check -r " + Quoted(models));
    EXPECT_EQ(2, deep.status) << deep.err;
    const std::vector<std::string> lines = Lines(deep.out);
    ASSERT_EQ(5u, lines.size()) << deep.out;
    EXPECT_EQ((models / "sub.mdx" / "inner.mdx").string() + ": ok", lines[3]);
    EXPECT_EQ("4 files: 2 ok, 1 without geometry, 1 damaged", lines[4]);

    // Only when every file is read is the answer 0.
    const Result allRead = RunWithoutJson("check " + Quoted(models / "a-good.mdx") + " " +
                                          Quoted(models / "notes.txt"));
    EXPECT_EQ(0, allRead.status) << allRead.err;
    EXPECT_EQ((std::vector<std::string>{(models / "a-good.mdx").string() + ": ok",
                                        (models / "notes.txt").string() + ": ok", "2 files: 2 ok"}),
              Lines(allRead.out));

    // A folder without model files of its own is a mistake on the command line, not a verdict;
    // so is --plugin, which check no longer takes: the verdict is the linked plug-in's.
    fs::create_directories(dir_ / "nested" / "deeper");
    WriteAll(dir_ / "nested" / "deeper" / "x.mdx", good);
    for (const std::string& arguments :
         {"check " + Quoted(dir_ / "nested"), "check --plugin x.so " + Quoted(models),
          std::string("check")}) {
        const Result mistake = RunWithoutJson(arguments);
        EXPECT_EQ(1, mistake.status) << arguments;
        EXPECT_EQ("", mistake.out) << arguments;
        EXPECT_TRUE(Has(mistake.err, "tarnvel-host check: ")) << mistake.err;
    }
}

TEST_F(HostCli, CheckListsEveryModelFileOfTheCorpusOnce) {
    const fs::path corpus = TARNVEL_CORPUS_DIR;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus.string();
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".mdx")
            names.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(names.empty());
    std::sort(names.begin(), names.end());

    const Result result = RunWithoutJson("check " + Quoted(corpus));
    // Some of the real files hold no geometry, so not every file reads.
    EXPECT_EQ(2, result.status) << result.err;
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(names.size() + 1, lines.size()) << result.out;
    const std::string summary = lines.back();
    lines.pop_back();
    int ok = 0;
    int withWarnings = 0;
    int noGeometry = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string start = (corpus / names[i]).string() + ": ";
        ASSERT_EQ(start, lines[i].substr(0, start.size())) << "line " << i;
        const std::string verdict = lines[i].substr(start.size());
        ok += verdict == "ok";
        withWarnings += verdict.rfind("ok; ", 0) == 0;
        noGeometry += verdict == "No geometry found.";
        EXPECT_TRUE(verdict == "ok" || (verdict.size() > 1 && verdict.back() == '.')) << lines[i];
    }
    EXPECT_GT(ok + withWarnings, 0);
    EXPECT_GT(noGeometry, 0);
    EXPECT_EQ(0u, summary.find(std::to_string(names.size()) + " files: " + std::to_string(ok) +
                               " ok, " + std::to_string(withWarnings) + " ok with warnings, "))
        << summary;
}

// A FIFO named like a model has no writer: opening it to read would wait forever. Neither the
// import nor the checker's walk over a folder that holds one waits; both say what it is.
TEST_F(HostCli, APipeNamedLikeAModelIsRefusedAtOnceByImportAndCheck) {
    const fs::path models = dir_ / "models";
    fs::create_directories(models);
    MdxWriter writer;
    writer.Version(800);
    AddTexturedTriangleAndItsBone(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    WriteAll(models / "a-good.mdx", std::string(bytes.begin(), bytes.end()));
    const fs::path fifo = models / "x.mdx";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));

    const ChildResult imported = RunChild(TARNVEL_HOST_EXE, {"import", fifo.string()}, dir_);
    ASSERT_FALSE(imported.timedOut) << "the import waited for the pipe";
    EXPECT_EQ(2, imported.status);
    EXPECT_EQ("tarnvel-host: the plug-in could not read " + fifo.string() + ": " + kPipeReason +
                  "\n",
              imported.err);

    const ChildResult checked = RunChild(TARNVEL_HOST_EXE, {"check", "-r", dir_.string()}, dir_);
    ASSERT_FALSE(checked.timedOut) << "the check waited for the pipe";
    EXPECT_EQ(2, checked.status) << checked.err;
    EXPECT_EQ((std::vector<std::string>{
                  (models / "a-good.mdx").string() + ": ok",
                  fifo.string() + ": " + kPipeReason,
                  "2 files: 1 ok, 1 could not be read",
              }),
              Lines(checked.out));
}

// Files of the folder, the child's own output files left out.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The outcome file is written whole or not at all: a write that fails (the disk is full) leaves
// the file that was there as it was, and nothing beside it.
TEST_F(HostCli, TheJsonIsWrittenWholeOrNotAtAll) {
    const fs::path model = dir_ / "sample.mdx";
    fs::copy_file(fs::path(TARNVEL_SOURCE_DIR) / "examples" / "sample.mdx", model);
    const fs::path json = dir_ / "out.json";
    WriteAll(json, "the last outcome\n");

    // The sample's outcome is several kilobytes; no file may pass one.
    ChildLimits full;
    full.fileSize = 1024;
    const ChildResult cut =
        RunChild(TARNVEL_HOST_EXE, {"import", model.string(), "--quiet", "--json", json.string()},
                 dir_, full);
    EXPECT_EQ(1, cut.status) << cut.err;
    EXPECT_EQ("tarnvel-host: cannot write " + json.string() + "\n", cut.err);
    EXPECT_EQ("the last outcome\n", ReadFileText(json));
    EXPECT_EQ((std::vector<std::string>{"out.json", "sample.mdx"}), FolderNames(dir_));

    // Through a link, the file it names is replaced and the link stays.
    const fs::path link = dir_ / "link.json";
    fs::create_symlink(json, link);
    const ChildResult whole = RunChild(
        TARNVEL_HOST_EXE, {"import", model.string(), "--quiet", "--json", link.string()}, dir_);
    EXPECT_EQ(0, whole.status) << whole.err;
    EXPECT_TRUE(fs::is_symlink(link));
    const std::string written = ReadFileText(json);
    EXPECT_TRUE(Has(written, "\"import\": 1,") && written.back() == '\n') << written;
    EXPECT_EQ((std::vector<std::string>{"link.json", "out.json", "sample.mdx"}), FolderNames(dir_));

    // A device is written as it is, never replaced by a file: a full one is a write that failed.
    const ChildResult device = RunChild(
        TARNVEL_HOST_EXE, {"import", model.string(), "--quiet", "--json", "/dev/full"}, dir_);
    EXPECT_EQ(1, device.status);
    EXPECT_EQ("tarnvel-host: cannot write /dev/full\n", device.err);
    struct stat status;
    ASSERT_EQ(0, stat("/dev/full", &status));
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

#if defined(__SANITIZE_ADDRESS__)
#define TARNVEL_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNVEL_TEST_ADDRESS_SANITIZER 1
#endif
#endif

// With less and less address space the host ends the same way wherever memory runs out from main
// on, before the plug-in is loaded, inside the plug-in's read, inside the host's operations or
// while it writes the outcome: an exit status, one line that says why, and an outcome file only
// for an answer of the plug-in's. Below the least the loader needs, the program never starts.
TEST_F(HostCli, RunningOutOfMemoryEndsWithAStatusAndItsReasonWherever) {
#if defined(TARNVEL_TEST_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#endif
    // Enough vertices that the host's arrays for them take megabytes.
    constexpr int kSide = 256;
    std::vector<tarnvel::Vec3> positions;
    std::vector<tarnvel::TexCoord> uvs;
    std::vector<uint16_t> corners;
    for (int i = 0; i < kSide * kSide; ++i) {
        positions.push_back({float(i % kSide), float(i / kSide), 0});
        uvs.push_back({0, 0});
    }
    for (int i = 0; i + 2 < kSide * kSide; i += 3)
        corners.insert(corners.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    MdxWriter writer;
    writer.Version(800);
    writer.Geoset()
        .Vertices(positions)
        .Triangles(corners)
        .VertexGroups(std::vector<uint8_t>(positions.size(), 0))
        .MatrixGroups({1})
        .MatrixIndices({0})
        .TexCoordSets(1)
        .TexCoords(uvs);
    writer.Bone("Root", 0);
    writer.Pivot({0, 0, 0});
    const std::vector<uint8_t> bytes = writer.Bytes();
    const fs::path model = Write("large.mdx", std::string(bytes.begin(), bytes.end()));
    const fs::path json = dir_ / "out.json";

    std::vector<int> statuses;
    bool imported = false;
    for (double limit = 4 << 20; !imported && limit < double(1 << 30); limit *= 1.05) {
        fs::remove(json);
        ChildLimits limits;
        limits.addressSpace = (unsigned long long)(limit);
        const ChildResult run =
            RunChild(TARNVEL_HOST_EXE,
                     {"import", model.string(), "--quiet", "--json", json.string()}, dir_, limits);
        SCOPED_TRACE(std::to_string(limits.addressSpace) + " bytes: " + run.err);
        ASSERT_TRUE(run.exited) << "signal " << run.signal;
        // The loader's own refusals, before main: the program never started.
        if (run.status == 127 && (Has(run.err, "error while loading shared libraries") ||
                                  Has(run.err, "cannot allocate TLS data structures")))
            continue;
        imported = run.status == 0;
        if (statuses.empty() || statuses.back() != run.status) statuses.push_back(run.status);
        // 1: an error of the host; 2: the plug-in could not read the file.
        EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2);
        EXPECT_TRUE(imported || (OneLine(run.err) && run.err.find("tarnvel-host: ") == 0));
        EXPECT_EQ(run.status != 1, fs::exists(json));
        std::vector<std::string> names = FolderNames(dir_);
        names.erase(std::remove(names.begin(), names.end(), "out.json"), names.end());
        EXPECT_EQ((std::vector<std::string>{"large.mdx"}), names) << "a file beside out.json";
        if (fs::exists(json)) {
            const std::string written = ReadFileText(json);
            EXPECT_EQ("}\n", written.substr(written.size() - 2));
        }
    }
    EXPECT_TRUE(imported);
    // Memory ran out in the host and in the plug-in on the way.
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 1), statuses.end());
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), 2), statuses.end());
}

} // namespace
