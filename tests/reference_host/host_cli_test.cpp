// tarnvel-host as a user runs it: the built program on files written to a temporary folder,
// judged by its exit status, its one-line message and its JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "tests/support/small_models.h"
#include "tests/support/test_files.h"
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
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("tarnvel-host-cli-" + std::string(info->name()) + "-" +
                                            std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        WriteAll(path, bytes);
        return path;
    }

    Result Run(const std::string& arguments) {
        fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt", json = dir_ / "out.json";
        fs::remove(json);
        std::string command = std::string("'") + TARNVEL_HOST_EXE + "' " + arguments + " --json '" +
                              json.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        int raw = std::system(command.c_str());
#if defined(_WIN32)
        int status = raw;
#else
        int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        return Result{status, ReadFileText(out), ReadFileText(err),
                      fs::exists(json) ? ReadFileText(json) : ""};
    }

    Result Import(const fs::path& file, const std::string& options = "") {
        return Run("import '" + file.string() + "' " + options);
    }

    fs::path dir_;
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
        {"missing.mdx", nullptr, "Cannot open the file."},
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

} // namespace
