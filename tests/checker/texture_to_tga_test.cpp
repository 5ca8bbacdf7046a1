// One BLP file to one TGA file (checker/texture_to_tga.h): written under the run's own temporary
// name and linked into place, nothing that has either name touched, and nothing left behind
// when the texture is refused or the write fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "checker/texture_to_tga.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

using namespace tarnvel;

namespace {

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The names in the folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Fixture {
    TestFolder folder{"tarnvel-tga"};
    fs::path blp = folder.path() / "Footman.blp";
    fs::path tga = folder.path() / "Footman.tga";

    Fixture() { WriteBytes(blp, PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(5, 3)))); }
};

TEST(BlpToTga, TheTgaIsWrittenAndNothingElseIsLeft) {
    Fixture f;
    TextureFailure failure;
    ASSERT_EQ(TgaOutcome::Written, ConvertTextureToTga(f.blp, f.tga, failure))
        << TextureFailureText(failure);
    EXPECT_EQ(18u + 5 * 3 * 4, ReadFileBytes(f.tga).size());
    EXPECT_EQ((std::vector<std::string>{"Footman.blp", "Footman.tga"}), Names(f.folder.path()));
}

// The user's own file, a folder, a TGA of an earlier conversion: each stays as it is, and what it
// is is told.
TEST(BlpToTga, WhatHasTheTgasNameStaysAsItIs) {
    Fixture f;
    TextureFailure failure;
    NameHolder holder = NameHolder::Nothing;
    WriteBytes(f.tga, {'m', 'i', 'n', 'e'});
    EXPECT_EQ(TgaOutcome::AlreadyThere, ConvertTextureToTga(f.blp, f.tga, failure, &holder));
    EXPECT_EQ(NameHolder::File, holder);
    EXPECT_EQ((std::vector<uint8_t>{'m', 'i', 'n', 'e'}), ReadFileBytes(f.tga));
    const fs::path folder = f.folder.path() / "Folder.tga";
    fs::create_directory(folder);
    EXPECT_EQ(TgaOutcome::AlreadyThere, ConvertTextureToTga(f.blp, folder, failure, &holder));
    EXPECT_EQ(NameHolder::Folder, holder);
    EXPECT_TRUE(fs::is_empty(folder));
    const fs::path other = f.folder.path() / "Other.tga";
    ASSERT_EQ(TgaOutcome::Written, ConvertTextureToTga(f.blp, other, failure));
    const std::vector<uint8_t> first = ReadFileBytes(other);
    EXPECT_EQ(TgaOutcome::AlreadyThere, ConvertTextureToTga(f.blp, other, failure));
    EXPECT_EQ(first, ReadFileBytes(other));
    EXPECT_EQ((std::vector<std::string>{"Folder.tga", "Footman.blp", "Footman.tga", "Other.tga"}),
              Names(f.folder.path()));
}

// A file at the run's temporary name (a run of the same process number was interrupted there)
// is never opened or removed: the next name is taken, and when every one is taken nothing is
// written.
TEST(BlpToTga, ATakenTemporaryNameIsLeftAndAnotherUsed) {
    Fixture f;
    const fs::path first = TgaTemporaryPath(f.tga, 0);
    WriteBytes(first, {'h', 'a', 'l', 'f'});
    TextureFailure failure;
    ASSERT_EQ(TgaOutcome::Written, ConvertTextureToTga(f.blp, f.tga, failure))
        << TextureFailureText(failure);
    EXPECT_EQ((std::vector<uint8_t>{'h', 'a', 'l', 'f'}), ReadFileBytes(first));
    EXPECT_EQ((std::vector<std::string>{"Footman.blp", "Footman.tga", first.filename().string()}),
              Names(f.folder.path()));

    const fs::path tga = f.folder.path() / "Again.tga";
    for (uint32_t attempt = 0; attempt < 8; ++attempt)
        fs::create_directory(TgaTemporaryPath(tga, attempt));
    EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(f.blp, tga, failure));
    EXPECT_EQ("Cannot write a TGA beside the texture: File exists.", TextureFailureText(failure));
    EXPECT_FALSE(fs::exists(tga));
}

TEST(BlpToTga, TheTemporaryNamesAreKnownInAnyCase) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"Footman.tga.4242.tarnvel-partial", true},
        {"Footman.tga.4242-3.tarnvel-partial", true},
        {"FOOTMAN.TGA.1.TARNVEL-PARTIAL", true},
        {"Footman.tga.tarnvel-partial", true}, // as runs before this one named it
        {"Footman.tga", false},
        {"Footman.tga.tarnvel-partial.txt", false},
        {"Footman.tgax.1.tarnvel-partial", false},
        {"Other.tga.1.tarnvel-partial", false},
        {".tarnvel-partial", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.temporary, IsTgaTemporaryName("Footman.tga", c.name)) << c.name;
    EXPECT_EQ(".tga." + std::to_string(ThisProcessNumber()) + "-2.tarnvel-partial",
              TgaTemporaryPath("a.tga", 2).string().substr(1));
}

TEST(BlpToTga, ATextureThatIsNotDecodedWritesNothing) {
    Fixture f;
    std::vector<uint8_t> damaged = PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(5, 3)));
    damaged.resize(damaged.size() - 1);
    WriteBytes(f.blp, damaged);
    TextureFailure failure;
    EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(f.blp, f.tga, failure));
    EXPECT_EQ(TextureFailureKind::MipPastEnd, failure.kind);
    EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(f.folder.path() / "Missing.blp",
                                                      f.folder.path() / "Missing.tga", failure));
    EXPECT_EQ("Cannot open the texture: No such file or directory.", TextureFailureText(failure));
    EXPECT_EQ((std::vector<std::string>{"Footman.blp"}), Names(f.folder.path()));
}

TEST(BlpToTga, AFolderThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    Fixture f;
    TextureFailure failure;
    // A folder that is a file: no one can write in it, root included.
    const fs::path notAFolder = f.folder.path() / "Textures";
    WriteBytes(notAFolder, {0});
    EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(f.blp, notAFolder / "Footman.tga", failure));
    EXPECT_EQ(TextureFailureKind::CannotWrite, failure.kind);
    EXPECT_EQ(0u, TextureFailureText(failure).rfind("Cannot write a TGA beside the texture: ", 0))
        << TextureFailureText(failure);
#if !defined(_WIN32)
    // A folder without write permission, where the test's user is held to it.
    const fs::path locked = f.folder.path() / "Locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(locked.c_str(), W_OK) != 0) {
        EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(f.blp, locked / "Footman.tga", failure));
        EXPECT_EQ("Cannot write a TGA beside the texture: Permission denied.",
                  TextureFailureText(failure));
        EXPECT_TRUE(fs::is_empty(locked));
    }
    fs::permissions(locked, fs::perms::owner_all);
    fs::remove(locked);
#endif
    EXPECT_EQ((std::vector<std::string>{"Footman.blp", "Textures"}), Names(f.folder.path()));
}

#if !defined(_WIN32)
// A write that stops halfway, as on a full disk (the file-size limit makes it fail where it
// stands): the run's own temporary file is removed, and nothing else is there.
TEST(BlpToTga, AWriteThatFailsHalfwayKeepsNothing) {
    Fixture f;
    WriteBytes(f.blp, PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(64, 64))));
    rlimit before;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
    rlimit small = before;
    small.rlim_cur = 5000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    TextureFailure failure;
    const TgaOutcome outcome = ConvertTextureToTga(f.blp, f.tga, failure);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(TgaOutcome::Failed, outcome);
    EXPECT_EQ(TextureFailureKind::WriteFailed, failure.kind);
    EXPECT_EQ((std::vector<std::string>{"Footman.blp"}), Names(f.folder.path()));
}
#endif

} // namespace
