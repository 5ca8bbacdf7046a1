#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "tests/textures/texture_checks.h"
#include "textures/texture_files.h"
#include "textures/tga_file.h"
#include "tools/blp_writer/blp_writer.h"

namespace fs = std::filesystem;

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
    PaletteImage source = PaletteImage::Of(BlpPixels::Pattern(5, 3));

    Fixture() { WriteBytes(blp, PaletteBlp(source)); }
};

TEST(TgaFile, AConvertedTextureIsAnUncompressedBottomLeftTgaWithEightAlphaBits) {
    Fixture f;
    TextureFailure failure;
    ASSERT_EQ(ConvertBlpToTga(f.blp, f.tga, failure), TgaOutcome::Written)
        << TextureFailureText(failure);
    const std::vector<uint8_t> tga = ReadFileBytes(f.tga);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 3, 0, 32, 0x08};
    ASSERT_EQ(tga.size(), 18u + 5 * 3 * 4);
    EXPECT_EQ(std::memcmp(tga.data(), header, 18), 0);
    // The bottom row first, each pixel blue, green, red, alpha.
    const BlpPixels expected = ExpectedPalettePixels(f.source, 8);
    for (uint32_t y = 0; y < 3; y++)
        EXPECT_EQ(std::memcmp(tga.data() + 18 + (2 - y) * 5 * 4, expected.At(0, y), 5 * 4), 0)
            << "row " << y;
    EXPECT_EQ(Names(f.folder.path()), (std::vector<std::string>{"Footman.blp", "Footman.tga"}));
}

TEST(TgaFile, WhatAlreadyHasTheNameStaysAsItIs) {
    Fixture f;
    TextureFailure failure;
    // The user's own conversion, then a second run.
    WriteBytes(f.tga, {'m', 'i', 'n', 'e'});
    EXPECT_EQ(ConvertBlpToTga(f.blp, f.tga, failure), TgaOutcome::AlreadyThere);
    EXPECT_EQ(ReadFileBytes(f.tga), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    // A folder where the TGA would go.
    const fs::path folder_tga = f.folder.path() / "Folder.tga";
    fs::create_directory(folder_tga);
    EXPECT_EQ(ConvertBlpToTga(f.blp, folder_tga, failure), TgaOutcome::AlreadyThere);
    EXPECT_TRUE(fs::is_directory(folder_tga));
    EXPECT_TRUE(fs::is_empty(folder_tga));
    // A conversion of our own is not made again either.
    const fs::path other = f.folder.path() / "Other.tga";
    ASSERT_EQ(ConvertBlpToTga(f.blp, other, failure), TgaOutcome::Written);
    const std::vector<uint8_t> first = ReadFileBytes(other);
    EXPECT_EQ(ConvertBlpToTga(f.blp, other, failure), TgaOutcome::AlreadyThere);
    EXPECT_EQ(ReadFileBytes(other), first);
    EXPECT_EQ(Names(f.folder.path()),
              (std::vector<std::string>{"Folder.tga", "Footman.blp", "Footman.tga", "Other.tga"}));
}

TEST(TgaFile, AnUnfinishedFileOfAnEarlierRunIsRemoved) {
    Fixture f;
    const fs::path partial = f.folder.path() / "Footman.tga.tarnvel-partial";
    EXPECT_EQ(TgaPartialPath(f.tga), partial);
    TextureFailure failure;
    WriteBytes(partial, {1, 2, 3});
    ASSERT_EQ(ConvertBlpToTga(f.blp, f.tga, failure), TgaOutcome::Written);
    EXPECT_EQ(ReadFileBytes(f.tga).size(), 18u + 5 * 3 * 4);
    // Left after the TGA was in place too.
    WriteBytes(partial, {1, 2, 3});
    EXPECT_EQ(ConvertBlpToTga(f.blp, f.tga, failure), TgaOutcome::AlreadyThere);
    EXPECT_EQ(Names(f.folder.path()), (std::vector<std::string>{"Footman.blp", "Footman.tga"}));
}

TEST(TgaFile, ATextureThatIsNotDecodedWritesNothing) {
    Fixture f;
    std::vector<uint8_t> damaged = PaletteBlp(f.source);
    damaged.resize(damaged.size() - 1);
    WriteBytes(f.blp, damaged);
    TextureFailure failure;
    EXPECT_EQ(ConvertBlpToTga(f.blp, f.tga, failure), TgaOutcome::Failed);
    EXPECT_EQ(failure.kind, TextureFailureKind::MipPastEnd);
    EXPECT_EQ(
        ConvertBlpToTga(f.folder.path() / "Missing.blp", f.folder.path() / "Missing.tga", failure),
        TgaOutcome::Failed);
    EXPECT_EQ(failure.kind, TextureFailureKind::CannotOpen);
    EXPECT_EQ(Names(f.folder.path()), (std::vector<std::string>{"Footman.blp"}));
}

// The first bytes and the size, and no more: of a longer file just as many, of a shorter one
// all, of one that is not there the reason.
TEST(TextureFiles, TheStartOfAFileIsReadWithItsSize) {
    Fixture f;
    const std::vector<uint8_t> whole = ReadFileBytes(f.blp);
    for (const size_t count : {size_t(0), size_t(160), whole.size(), whole.size() + 100}) {
        SCOPED_TRACE(count);
        FileBytes start;
        uint64_t size = 0;
        TextureFailure failure;
        ASSERT_EQ(1, ReadFileStart(f.blp, count, start, size, failure));
        EXPECT_EQ(whole.size(), size);
        const size_t expected = std::min(count, whole.size());
        ASSERT_EQ(expected, start.size);
        EXPECT_EQ(0, std::memcmp(whole.data(), start.bytes.get(), expected));
    }
    FileBytes start;
    uint64_t size = 1;
    TextureFailure failure;
    EXPECT_EQ(0, ReadFileStart(f.folder.path() / "Missing.blp", 160, start, size, failure));
    EXPECT_EQ(TextureFailureKind::CannotOpen, failure.kind);
    EXPECT_EQ(nullptr, start.bytes);
}

TEST(TgaFile, AFolderThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    Fixture f;
    TextureFailure failure;
    // A folder that is a file: no one can write in it, root included.
    const fs::path not_a_folder = f.folder.path() / "Textures";
    WriteBytes(not_a_folder, {0});
    EXPECT_EQ(ConvertBlpToTga(f.blp, not_a_folder / "Footman.tga", failure), TgaOutcome::Failed);
    EXPECT_EQ(failure.kind, TextureFailureKind::CannotWrite);
    EXPECT_EQ(TextureFailureText(failure).rfind("Cannot write a TGA beside the texture: ", 0), 0u)
        << TextureFailureText(failure);
#if !defined(_WIN32)
    // A folder without write permission, where the test's user is held to it.
    const fs::path locked = f.folder.path() / "Locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(locked.c_str(), W_OK) != 0) {
        EXPECT_EQ(ConvertBlpToTga(f.blp, locked / "Footman.tga", failure), TgaOutcome::Failed);
        EXPECT_EQ(failure.kind, TextureFailureKind::CannotWrite);
        EXPECT_TRUE(fs::is_empty(locked));
    }
    fs::permissions(locked, fs::perms::owner_all);
    fs::remove(locked);
#endif
    EXPECT_EQ(Names(f.folder.path()), (std::vector<std::string>{"Footman.blp", "Textures"}));
}

#if !defined(_WIN32)
// A disk that fills up halfway: the file-size limit makes the write fail where it stands.
TEST(TgaFile, AWriteThatFailsHalfwayKeepsNothing) {
    Fixture f;
    WriteBytes(f.blp, PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(64, 64))));
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 5000;
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TextureFailure failure;
    const TgaOutcome outcome = ConvertBlpToTga(f.blp, f.tga, failure);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(outcome, TgaOutcome::Failed);
    EXPECT_EQ(failure.kind, TextureFailureKind::WriteFailed);
    EXPECT_EQ(Names(f.folder.path()), (std::vector<std::string>{"Footman.blp"}));
}
#endif

} // namespace
