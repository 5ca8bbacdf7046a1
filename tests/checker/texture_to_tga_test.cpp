// One texture file, BLP or DDS, to one TGA file (checker/texture_to_tga.h): written under the
// run's own temporary name and linked into place, nothing that has either name touched, and
// nothing left behind when the texture is refused or the write fails; a file read as what its
// first bytes say, whatever its name; damaged DDS files refused or written whole.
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

#include "checker/texture_to_tga.h"
#include "tests/support/dds_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/test_folder.h"
#include "textures/dds_texture.h"
#include "textures/tga_file.h"
#include "tools/blp_writer/blp_writer.h"
#include "tools/dds_writer/dds_writer.h"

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

// A DDS file converts to the pixels its decoder gives; a file is read as the format its first
// bytes name, and as the one its name names when they name neither; a refused form writes
// nothing and says why as the decoder does.
TEST(DdsToTga, EachFileIsReadAsWhatItsFirstBytesSay) {
    TestFolder folder{"tarnvel-tga"};
    const BlpPixels image = BlpPixels::Pattern(9, 6);
    const std::vector<uint8_t> dds =
        FourCcDds("DXT5", 9, 6, SquishBlocks(image, SquishFormat::Dxt5));
    const std::vector<uint8_t> blp = PaletteBlp(PaletteImage::Of(image));
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
        TextureFormat read;
    } cases[] = {
        {"Skin.dds", dds, TextureFormat::Dds},  {"SKIN2.DDS", dds, TextureFormat::Dds},
        {"Named.blp", dds, TextureFormat::Dds}, {"Palette.dds", blp, TextureFormat::Blp},
        {"Other.tif", dds, TextureFormat::Dds},
    };
    TextureImage decoded;
    TextureFailure failure;
    ASSERT_TRUE(DecodeDds(dds.data(), dds.size(), decoded, failure));
    const TgaBytes expected = TgaFileBytes(decoded);
    for (const auto& c : cases) {
        const fs::path texture = folder.path() / c.name;
        WriteBytes(texture, c.bytes);
        const fs::path tga = fs::path(texture).replace_extension(".tga");
        TextureFormat read = TextureFormat::Blp;
        ASSERT_EQ(TgaOutcome::Written, ConvertTextureToTga(texture, tga, failure, nullptr, &read))
            << c.name << ": " << TextureFailureText(failure);
        EXPECT_EQ(c.read, read) << c.name;
        if (read == TextureFormat::Dds) {
            EXPECT_EQ(std::vector<uint8_t>(expected.data, expected.data + expected.size),
                      ReadFileBytes(tga))
                << c.name;
        }
    }

    // Neither format's first bytes: the name's format says why.
    const struct {
        const char* name;
        const char* reason;
    } neither[] = {
        {"Plain.dds", "Not a DDS texture: it does not start with 'DDS '."},
        {"Plain.blp", "Not a BLP texture: it does not start with BLP1."},
        {"Empty.dds", "The texture is empty: the file holds no bytes."},
    };
    for (const auto& c : neither) {
        const fs::path texture = folder.path() / c.name;
        WriteBytes(texture, std::string(c.name) == "Empty.dds" ? std::vector<uint8_t>{}
                                                               : std::vector<uint8_t>(200, 'x'));
        const fs::path tga = fs::path(texture).replace_extension(".tga");
        EXPECT_EQ(TgaOutcome::Failed, ConvertTextureToTga(texture, tga, failure)) << c.name;
        EXPECT_EQ(c.reason, TextureFailureText(failure)) << c.name;
        EXPECT_FALSE(fs::exists(tga)) << c.name;
    }

    for (const RefusedDdsFixture& refused : RefusedDdsFixtures()) {
        if (refused.file.empty()) continue; // said to be empty, as a BLP file is (above)
        const fs::path texture = folder.path() / "Refused.dds";
        WriteBytes(texture, refused.file);
        EXPECT_EQ(TgaOutcome::Failed,
                  ConvertTextureToTga(texture, folder.path() / "Refused.tga", failure))
            << refused.name;
        TextureFailure inMemory;
        TextureImage none;
        DecodeDds(refused.file.data(), refused.file.size(), none, inMemory);
        EXPECT_EQ(TextureFailureText(inMemory), TextureFailureText(failure)) << refused.name;
        EXPECT_FALSE(fs::exists(folder.path() / "Refused.tga")) << refused.name;
    }
}

// Every prefix of a DDS file of each kind of content, and every bit of its header and of its
// first blocks flipped, through the conversion --tga runs: each is refused, with nothing left
// beside it, or written whole at its header's size; nothing else is ever made in the folder.
TEST(DdsToTga, DamagedFilesAreRefusedOrWrittenWholeAndLeaveNothingElse) {
    TestFolder folder{"tarnvel-tga"};
    const fs::path texture = folder.path() / "Skin.dds";
    const fs::path tga = folder.path() / "Skin.tga";
    const BlpPixels image = BlpPixels::Pattern(6, 5);
    const std::vector<std::vector<uint8_t>> files = {
        FourCcDds("DXT1", 6, 5, SquishBlocks(image, SquishFormat::Dxt1)),
        Dx10Dds(83, 6, 5, Bc5Blocks(image)),
        MaskDds(kDdsRgb, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 6, 5, PixelBytes(image, 3, 0, 1, 2, -1)),
    };
    const auto convert = [&](const std::vector<uint8_t>& bytes) {
        WriteBytes(texture, bytes);
        TextureFailure failure;
        const TgaOutcome outcome = ConvertTextureToTga(texture, tga, failure);
        std::vector<std::string> expected = {"Skin.dds"};
        if (outcome == TgaOutcome::Written) {
            uint32_t size[2];
            std::memcpy(size, bytes.data() + kDdsHeightAt, sizeof size);
            EXPECT_EQ(18 + uint64_t(size[0]) * size[1] * 4, fs::file_size(tga));
            expected.push_back("Skin.tga");
        } else {
            EXPECT_EQ(TgaOutcome::Failed, outcome);
            EXPECT_NE(TextureFailureKind::None, failure.kind);
        }
        EXPECT_EQ(expected, Names(folder.path()));
        fs::remove(tga);
    };
    for (const std::vector<uint8_t>& file : files) {
        for (size_t size = 0; size < file.size(); ++size)
            convert(std::vector<uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)));
        const size_t flipped = std::min(file.size(), kDdsDx10HeaderSize + 16);
        for (size_t bit = 0; bit < flipped * 8; ++bit) {
            std::vector<uint8_t> damaged = file;
            damaged[bit / 8] ^= uint8_t(1u << (bit % 8));
            convert(damaged);
        }
    }
}

} // namespace
