// The read command as a program runs it for its own verdict: what it hands over, and that the
// plug-in keeps nothing of it.
#include "shell/read_result.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mdx/model_memory.h"
#include "tests/support/import_state_checks.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement, and the file
// is complete on disk before the path is returned.
std::string Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

TEST(ReadResult, AModelThatReadsIsTheCallersUntilReleased) {
    const TestFolder folder("tarnvel-read-result");
    MdxWriter w;
    w.Version(800);
    AddTexturedTriangleAndItsBone(w);
    const std::string path = Write(folder.path() / "unit.mdx", w.Bytes());
    // Reset after the fixture is built and just before the read, so the live bytes checked below
    // are those the read leaves behind.
    ResetAllocationStats();

    ReadResult read;
    // ASSERT rather than EXPECT: the checks that follow only mean something for a model that was
    // read.
    ASSERT_EQ(1, RunReadCommand(path.c_str(), read)) << read.message;
    EXPECT_EQ(1, read.parsed.geosetCount);
    EXPECT_EQ(1, read.parsed.boneCount);
    EXPECT_EQ(path, read.filePath);
    EXPECT_EQ(FailureKind::None, read.failure.kind);
    EXPECT_STREQ("", read.message);
    // The plug-in's own state is as before any read; the model is held by the result alone.
    EXPECT_TRUE(ImportStateIsEmpty());
    EXPECT_EQ(0u, MemoryBound());
    EXPECT_GT(GetAllocationStats().liveBytes, 0u);

    // The bytes still live above must all go here, which shows that the result was their one
    // holder.
    ReleaseReadResult(read);
    EXPECT_EQ(0u, GetAllocationStats().liveBytes);
}

// The file's bytes come with the model, for what the reader keeps nothing of; they leave the
// memory bound where the plug-in's own read command frees them, so that the verdict's checks
// against the bound count what the plug-in's count.
TEST(ReadResult, TheFilesBytesComeWithTheModelOutsideTheBound) {
    const TestFolder folder("tarnvel-read-result");
    MdxWriter w;
    w.Version(800);
    AddTexturedTriangleAndItsBone(w);
    w.GeosetAnimation(0).alpha = 0.0f;
    const std::vector<uint8_t> bytes = w.Bytes();
    const std::string path = Write(folder.path() / "unit.mdx", bytes);

    ResetAllocationStats();
    HostModel model{};
    std::memcpy(model.filePath, path.c_str(), path.size());
    ASSERT_EQ(1, ReadModelFile(&model));
    EXPECT_EQ(nullptr, TheImportState().cursor.data);
    const uint64_t pluginHolds = LiveBytes();
    ReleaseAll();

    ReadResult read;
    ASSERT_EQ(1, RunReadCommand(path.c_str(), read)) << read.message;
    ASSERT_NE(nullptr, read.file.data);
    EXPECT_EQ(bytes, std::vector<uint8_t>(read.file.data, read.file.data + read.file.size));
    EXPECT_EQ(pluginHolds, LiveBytes());
    EXPECT_TRUE(ImportStateIsEmpty());
    ReleaseReadResult(read);
    EXPECT_EQ(nullptr, read.file.data);
    EXPECT_EQ(0u, LiveBytes());
}

TEST(ReadResult, ARefusalHandsOverTheReasonTheHostIsGiven) {
    const TestFolder folder("tarnvel-read-result");
    MdxWriter noGeometry;
    noGeometry.Version(800).Model("Effects");
    const struct {
        const char* what;
        std::string path;
        FailureKind kind;
    } cases[] = {
        {"no file", (folder.path() / "missing.mdx").string(), FailureKind::NoSuchFile},
        {"a folder", folder.path().string(), FailureKind::IsFolder},
        {"not a model", Write(folder.path() / "other.mdx", {'X', 'X', 'X', 'X', 0, 0, 0, 0}),
         FailureKind::NotAModel},
        {"no geometry", Write(folder.path() / "effects.mdx", noGeometry.Bytes()),
         FailureKind::NoGeometry},
    };
    static const ParsedModel kEmpty{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAllocationStats();
        ReadResult read;
        EXPECT_EQ(0, RunReadCommand(c.path.c_str(), read));
        EXPECT_EQ(c.kind, read.failure.kind);
        char said[sizeof read.message];
        FormatFailure(read.failure, said, sizeof said);
        EXPECT_STREQ(said, read.message);
        EXPECT_EQ(c.path, read.filePath);
        EXPECT_EQ(0, std::memcmp(&read.parsed, &kEmpty, sizeof kEmpty));
        EXPECT_EQ(nullptr, read.file.data);
        EXPECT_TRUE(ImportStateIsEmpty());
        EXPECT_EQ(0u, GetAllocationStats().liveBytes);
        ReleaseReadResult(read);
    }
}

// A path is never cut to fit the host model's field: a shorter path names another file.
TEST(ReadResult, APathPastTheHostsFieldIsNotRead) {
    // As many characters as the field has bytes leaves no room for the terminating null, so this
    // is the shortest path that does not fit.
    const std::string path(sizeof(HostModel::filePath), 'a');
    ReadResult read;
    EXPECT_EQ(0, RunReadCommand(path.c_str(), read));
    // Unlike the refusals above, this one gives no reason: the return value of 0 is all that tells
    // the caller.
    EXPECT_EQ(FailureKind::None, read.failure.kind);
    EXPECT_STREQ("", read.filePath);
    EXPECT_STREQ("", read.message);
}

} // namespace
