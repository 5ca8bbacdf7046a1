/*
 * Checks how materials and their texture paths reach the host, and what becomes of the process's
 * current directory on the way. Most tests give TransferMaterials a ModelFixture and a reference
 * host, then compare the call log and the stored materials; the current-directory test goes
 * through BuildHostModel. The rule running through them is that a texture which cannot be given is
 * skipped and the answer stays 1, while a failed AddMaterial stops the transfer with answer 0 and
 * keeps what was added before it.
 */
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "platform/win32.h"
#include "tests/builder/builder_fixture.h"

using namespace tarnvel;

namespace {

using Log = std::vector<std::string>;

namespace fs = std::filesystem;

// The builder changes the process's current directory; the test program puts it back after
// every test.
class TransferMaterialsTest : public ::testing::Test {
  protected:
    // Made anew for every test, so call logs and FailAt settings do not carry over from one to the
    // next.
    ModelFixture fixture;
    ReferenceHostModel host;
};

TEST_F(TransferMaterialsTest, DirectoryOfTheModelPrefixesEveryTexturePath) {
    struct Case {
        const char* filePath;
        const char* texturePath;
    };
    // The path is cut after its last separator, which may be a slash or a backslash. A path that
    // already ends in a backslash gets no second one, and an empty path adds nothing in front of
    // the texture name.
    const Case cases[] = {
        {"D:\\art\\unit.mdx", "D:\\art\\skin.blp"},
        {"/tmp/art/unit.mdx", "/tmp/art\\skin.blp"}, // only a backslash is appended
        {"D:\\art/unit.mdx", "D:\\art\\skin.blp"},
        {"unit.mdx", "unit.mdx\\skin.blp"}, // no directory: nothing is cut
        {"a.mdx", "a.mdx\\skin.blp"},
        {"", "skin.blp"},
        {"D:\\art\\", "D:\\art\\skin.blp"},
        {"C:unit.mdx", "C:skin.blp"}, // the current folder of drive C, not C's root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filePath);
        // A fresh model and host per case, so that material 0 is the one this case made.
        ModelFixture model;
        model.SetPath(c.filePath);
        model.SetMaterials({{0, -1}});
        model.SetTextures({"skin.blp"});
        ReferenceHostModel target;
        ASSERT_EQ(1, TransferMaterials(model.parsed(), model.filePath(), target.model()));
        ASSERT_EQ(1u, target.materials().size());
        ASSERT_EQ(1u, target.materials()[0].textures.size());
        EXPECT_EQ(c.texturePath, target.materials()[0].textures[0].path);
    }
}

TEST_F(TransferMaterialsTest, LayersGiveTexturesInOrderAndSkipWhatNamesNoFile) {
    fixture.SetPath("D:\\m\\x.mdx");
    // Texture ids index the list set below. Ids 0 and 2 name blank entries, and -1, -7 and 4 lie
    // outside its four entries, so those layers give no call.
    fixture.SetMaterials({
        {-1, -1}, // no textures at all
        {1, 1},   // two layers naming one texture: two calls, one path each
        {0, 2},   // blank in any case is skipped
        {3, 4},   // blank.blp is a file; 4 is out of range
        {-7, 3},
    });
    fixture.SetTextures({"BLANK", "a.blp", "Blank", "blank.blp"});
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));

    // Materials without textures are still added, so the number after @ stays the material's index
    // in the file: the last material's texture goes to 4, not to a lower number.
    EXPECT_EQ((Log{"AddMaterial Mat0", "AddMaterial Mat1", "AddTexture@1 0 1", "AddTexture@1 0 1",
                   "AddMaterial Mat2", "AddMaterial Mat3", "AddTexture@3 0 1", "AddMaterial Mat4",
                   "AddTexture@4 0 1"}),
              CallLog(host));
    const std::vector<RefMaterial> materials = host.materials();
    ASSERT_EQ(5u, materials.size());
    EXPECT_TRUE(materials[0].textures.empty());
    ASSERT_EQ(2u, materials[1].textures.size());
    for (const RefTexture& texture : materials[1].textures) {
        EXPECT_EQ("D:\\m\\a.blp", texture.path);
        EXPECT_EQ(kHostMadeTextureFlags | 1u, texture.flags); // bit 0 set, the host's bits kept
    }
    EXPECT_TRUE(materials[2].textures.empty());
    ASSERT_EQ(1u, materials[3].textures.size());
    EXPECT_EQ("D:\\m\\blank.blp", materials[3].textures[0].path);
    // The host is handed the names; the reader's records keep theirs.
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ("from the file", fixture.parsed().materials[i].name);
}

TEST_F(TransferMaterialsTest, WithoutATexturesArrayNoTextureIsAdded) {
    fixture.SetPath("D:\\m\\x.mdx");
    // With no texture list the count is 0, so even ids 0 and 1 are out of range; the material
    // itself is still made.
    fixture.SetMaterials({{0, 1}});
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    EXPECT_EQ((Log{"AddMaterial Mat0"}), CallLog(host));
}

TEST_F(TransferMaterialsTest, PathLongerThan255CharactersIsSkippedNotCut) {
    // The directory takes 201 characters with its backslash; names of 54 and 55 characters
    // make paths of exactly 255 and 256.
    const std::string directory = std::string(200, 'd');
    // The folder need not exist: the transfer still answers 1 when the process cannot change to
    // it.
    fixture.SetPath(directory + "\\m.mdx");
    fixture.SetMaterials({{0, 1}});
    const std::string fits = std::string(50, 'f') + ".blp";
    const std::string tooLong = std::string(51, 'g') + ".blp";
    fixture.SetTextures({fits, tooLong});
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    // The path of 256 characters causes no host call at all, not even a failed one, and does not
    // turn the answer to 0.
    EXPECT_EQ((Log{"AddMaterial Mat0", "AddTexture@0 0 1"}), CallLog(host));
    ASSERT_EQ(1u, host.materials()[0].textures.size());
    EXPECT_EQ(255u, host.materials()[0].textures[0].path.size());
    EXPECT_EQ(directory + "\\" + fits, host.materials()[0].textures[0].path);
}

TEST_F(TransferMaterialsTest, FailedAddTextureSkipsOnlyThatTexture) {
    fixture.SetPath("D:\\m\\x.mdx");
    fixture.SetMaterials({{0, 1}});
    fixture.SetTextures({"a.blp", "b.blp"});
    // Fails the call for a.blp. The material then holds b.blp as its first and sole texture, so a
    // failed call leaves no gap.
    host.FailAt(HostOp::AddTexture, 1);
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    ASSERT_EQ(1u, host.materials()[0].textures.size());
    EXPECT_EQ("D:\\m\\b.blp", host.materials()[0].textures[0].path);
}

TEST_F(TransferMaterialsTest, FailedAddMaterialKeepsWhatCameBefore) {
    fixture.SetPath("D:\\m\\x.mdx");
    fixture.SetMaterials({{0, -1}, {0, -1}, {0, -1}});
    fixture.SetTextures({"a.blp"});
    host.FailAt(HostOp::AddMaterial, 2);
    EXPECT_EQ(0, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    // The log ends at the failed call: the second material's texture and the third material are
    // not tried.
    EXPECT_EQ((Log{"AddMaterial Mat0", "AddTexture@0 0 1", "!AddMaterial Mat1"}), CallLog(host));
    ASSERT_EQ(1u, host.materials().size());
    EXPECT_EQ(1u, host.materials()[0].textures.size());
}

TEST_F(TransferMaterialsTest, ModelDirectoryBecomesCurrentWhateverTheOutcome) {
    // A random number in the name keeps test runs that share the temporary folder from meeting in
    // the same directory.
    const fs::path directory = fs::temp_directory_path() / ("tarnvel-builder-current-" +
                                                            std::to_string(std::random_device{}()));
    fs::create_directories(directory);
    // The plug-in composes the directory with a backslash in front of the file name, on every
    // platform.
    fixture.SetPath(directory.string() + "\\unit.mdx");
    // One material is enough for AddMaterial to be called and fail, which makes the import answer
    // 0. The check below then shows that the directory was changed even so.
    fixture.SetMaterials({{-1, -1}});
    host.FailAt(HostOp::AddMaterial, 1);
    EXPECT_EQ(0, BuildHostModel(fixture.parsed(), fixture.filePath(), host.model()));
    // Asks whether both paths name the same folder rather than comparing text, since the system
    // may report the current directory in another form, for instance with links resolved.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), directory));
    // Leaves the folder before removing it, because some systems refuse to delete a process's
    // current directory.
    fs::current_path(fs::temp_directory_path());
    fs::remove(directory);
}

TEST_F(TransferMaterialsTest, WithoutMaterialsNothingHappens) {
    // With no materials the answer is 1 and the host gets no call, even for a path whose folder is
    // not there.
    fixture.SetPath("/nonexistent-dir\\x.mdx");
    const fs::path before = fs::current_path();
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    EXPECT_TRUE(host.calls().empty());
    EXPECT_EQ(before, fs::current_path());
}

} // namespace
