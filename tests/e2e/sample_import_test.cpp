// The sample models imported end to end: the built tarnvel-host and plug-in on examples/sample.mdx
// (format version 800) and examples/sample_1100.mdx, each whole JSON outcome against its reviewed
// .expected.json, and the dialog as the stand-in prints it when nobody drives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>

#include "platform/standin/standin_control.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "shell/plugin_entry.h"
#include "tests/support/test_files.h"
#endif

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

const char kSampleName[] = "sample.mdx";

fs::path SamplePath(const std::string& name = kSampleName) {
    return fs::absolute(fs::path(TARNVEL_SOURCE_DIR) / "examples" / name);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The two things in the outcome that depend on where the repository lies: the "file" line, and
// the model directory at the front of every texture path. The directory is taken from the "file"
// value as the host wrote it (JSON-escaped, so a backslash separator is two characters).
std::string WithoutLocation(std::string json, const std::string& name) {
    const std::string key = "\"file\": \"";
    const size_t start = json.find(key);
    if (start == std::string::npos) return json;
    const size_t valueStart = start + key.size();
    const size_t lineEnd = json.find('\n', valueStart);
    const size_t valueEnd = json.rfind("\",", lineEnd);
    if (lineEnd == std::string::npos || valueEnd == std::string::npos || valueEnd < valueStart)
        return json;
    std::string directory = json.substr(valueStart, valueEnd - valueStart);
    json.replace(start, lineEnd - start, "\"file\": \"<model directory>/" + name + "\",");
    if (directory.size() <= name.size()) return json;
    directory.resize(directory.size() - name.size());
    if (directory.size() >= 2 && directory.compare(directory.size() - 2, 2, "\\\\") == 0)
        directory.resize(directory.size() - 2);
    else if (!directory.empty() && directory.back() == '/')
        directory.pop_back();
    ReplaceAll(json, directory, "<model directory>");
    return json;
}

// The differing lines, at most a screenful of them.
std::string LineDifferences(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = Lines(expected), got = Lines(actual);
    std::string report;
    int shown = 0;
    for (size_t i = 0; i < std::max(want.size(), got.size()) && shown < 12; ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w != nullptr && g != nullptr && *w == *g) continue;
        report += "line " + std::to_string(i + 1) + "\n  expected: " + (w ? *w : "(none)") +
                  "\n  actual:   " + (g ? *g : "(none)") + "\n";
        ++shown;
    }
    return report;
}

struct HostRun {
    int status;
    std::string out;
    std::string err;
    std::string json;
};

class SampleImport : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tarnvel-sample-import-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!keep_) fs::remove_all(dir_);
    }

    HostRun RunHost(const fs::path& model) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt",
                       json = dir_ / "out.json";
        const std::string command = std::string("'") + TARNVEL_HOST_EXE + "' import '" +
                                    model.string() + "' --json '" + json.string() + "' >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
#if defined(_WIN32)
        const int status = raw;
#else
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        return HostRun{status, ReadFileText(out), ReadFileText(err), ReadFileText(json)};
    }

    fs::path dir_;
    bool keep_ = false;
};

TEST_F(SampleImport, OutcomeIsTheReviewedOne) {
    const struct {
        const char* name;
        const char* summary;
    } samples[] = {
        {"sample",
         "host model: 3 materials (4 textures), 18 vertices, 3 groups, 3 meshes (21 faces), "
         "5 joints"},
        // The physically based material gives only its diffuse texture; the coarser copy of the
        // body is dropped.
        {"sample_1100",
         "host model: 2 materials (3 textures), 13 vertices, 2 groups, 2 meshes (18 faces), "
         "5 joints"},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const std::string file = std::string(sample.name) + ".mdx";
        const HostRun run = RunHost(SamplePath(file));
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_NE(run.out.find(sample.summary), std::string::npos) << run.out;

        const std::string expected = ReadFileText(fs::path(TARNVEL_SOURCE_DIR) / "examples" /
                                                  (std::string(sample.name) + ".expected.json"));
        ASSERT_FALSE(expected.empty());
        const std::string actual = WithoutLocation(run.json, file);
        if (actual != expected) {
            // Kept for a reviewer: what this build wrote, with the location taken out.
            const fs::path written = dir_ / (std::string(sample.name) + ".actual.json");
            std::ofstream(written, std::ios::binary) << actual;
            keep_ = true;
            ADD_FAILURE() << "the import of examples/" << file << " differs from examples/"
                          << sample.name << ".expected.json (this build's outcome is in "
                          << written.string() << "):\n"
                          << LineDifferences(expected, actual);
        }
    }
}

#if !defined(_WIN32)
// Without a driver the stand-in prints the dialog and presses Import: what a user of the
// command line sees of the sample.
TEST(SampleDialogText, ListsCaptionCountsAndNamesInOrder) {
    standin::Reset();
    const fs::path before = fs::current_path();
    ReferenceHostModel host;
    ASSERT_TRUE(host.SetPath(SamplePath().string().c_str()));
    ASSERT_EQ(1, PluginCommandProc(kCommandRead, host.model(), 0)) << host.message();
    ::testing::internal::CaptureStderr();
    const int32_t imported =
        PluginCommandProc(kCommandImport, host.model(), ModuleHandleOf(PluginProc));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    fs::current_path(before); // the import makes the model's directory current
    EXPECT_EQ(1, imported);
    EXPECT_EQ("Import WarCraft 3 Model\n"
              "Info\n"
              "version: 800\n"
              "geosets: 3\n"
              "materials: 3\n"
              "Textures: 5\n"
              "  Sentinel_Body.blp\n"
              "  Sentinel_Head.blp\n"
              "  Sword.blp\n"
              "  blank\n"
              "  Glow.blp\n"
              "Bones: 4\n"
              "  Root\n"
              "  Spine\n"
              "  Head\n"
              "  Arm\n"
              "Helpers: 1\n"
              "  Grip\n"
              "Sequences: 3\n"
              "  Stand\n"
              "  Walk\n"
              "  Attack\n"
              "[Import] [Cancel]\n"
              "pressed: Import\n",
              printed);
}
#endif

} // namespace
