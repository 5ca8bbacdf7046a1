// Where the import finds textures, on the lookup tree (tests/support/lookup_tree.h): what the host
// is given for each texture, that nothing in the tree changes, and which folders are listed.
#include "builder/texture_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "builder/build_host_model.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"
#include "tests/support/lookup_tree.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"

#if !defined(_WIN32)
#include "platform/standin/standin_control.h"
#endif

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// A given path from the tree's root, with backslashes: the plug-in joins names with a backslash
// to the model's path as the host gave it, which natively has slashes. None stays empty.
std::string FromRoot(const fs::path& root, std::string path) {
    if (path.empty()) return path;
    const std::string prefix = root.string();
    if (path.compare(0, prefix.size(), prefix) != 0) return "outside the tree: " + path;
    path.erase(0, prefix.size());
    std::replace(path.begin(), path.end(), '/', '\\');
    return path.empty() || path[0] != '\\' ? path : path.substr(1);
}

// Every file and folder of the tree with its size and time: what an import must leave as it is.
std::map<std::string, std::tuple<bool, uintmax_t, fs::file_time_type>>
Snapshot(const fs::path& root) {
    std::map<std::string, std::tuple<bool, uintmax_t, fs::file_time_type>> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const bool folder = entry.is_directory();
        entries[entry.path().string()] = {folder, folder ? 0 : entry.file_size(),
                                          entry.last_write_time()};
    }
    return entries;
}

class TextureLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ReleaseAll();
#if !defined(_WIN32)
        standin::ForgetListedFolders();
#endif
    }
    void TearDown() override {
        ReleaseAll();
    }

    // Reads the tree's model with the plug-in's read command.
    void ReadModel(ReferenceHostModel& host) {
        ASSERT_TRUE(host.SetPath(tree_.model.string().c_str()));
        ASSERT_EQ(1, ReadModelFile(host.model())) << host.message();
        ASSERT_EQ(int32_t(tree_.cases.size()), TheImportState().parsed.textureCount);
    }

    TestFolder folder_{"tarnvel-lookup"};
    const LookupTree tree_ = WriteLookupTree(folder_.path());
};

TEST_F(TextureLookupTest, TheImportGivesEveryTextureAsTheRulesSayAndWritesNothing) {
    const auto before = Snapshot(tree_.root);
    ReferenceHostModel host;
    ASSERT_NO_FATAL_FAILURE(ReadModel(host));
    ASSERT_EQ(1, BuildHostModel(TheImportState().parsed, TheImportState().filePath, host.model()));

    const std::vector<RefMaterial> materials = host.materials();
    ASSERT_EQ(tree_.cases.size(), materials.size());
    for (size_t i = 0; i < tree_.cases.size(); ++i) {
        const LookupCase& c = tree_.cases[i];
        SCOPED_TRACE(c.stored);
        if (OnWindows() && !c.onWindows) continue;
        // A texture given no path is left out, as a "blank" one.
        ASSERT_EQ(c.given.empty() ? 0u : 1u, materials[i].textures.size());
        if (!c.given.empty()) {
            EXPECT_EQ(c.given, FromRoot(tree_.root, materials[i].textures[0].path));
        }
    }
    EXPECT_EQ(before, Snapshot(tree_.root));

#if !defined(_WIN32)
    // The system was asked for each folder once, and never for one that a stored path leading
    // out of the tree names.
    std::vector<std::string> listed = standin::ListedFolders();
    for (std::string& folder : listed) {
        std::replace(folder.begin(), folder.end(), '\\', '/');
        EXPECT_EQ(std::string::npos, folder.find("Secret")) << folder;
        EXPECT_EQ(std::string::npos, folder.find("server")) << folder;
        EXPECT_EQ(std::string::npos, folder.find(':')) << folder;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed.end(), std::adjacent_find(listed.begin(), listed.end()));
    EXPECT_FALSE(listed.empty());
#endif
}

TEST_F(TextureLookupTest, EachTextureIsFoundByItsRuleAndEachFolderListedOnce) {
    ReferenceHostModel host;
    ASSERT_NO_FATAL_FAILURE(ReadModel(host));
    const ImportState& state = TheImportState();
    FolderListings listings;
    uint32_t listingsOfOnePass = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < tree_.cases.size(); ++i) {
            const LookupCase& c = tree_.cases[i];
            SCOPED_TRACE(c.stored);
            if (OnWindows() && !c.onWindows) continue;
            FoundTexture found;
            LookUpTexture(state.filePath, state.parsed.textures[i], listings, found);
            EXPECT_EQ(int(c.source), int(found.source));
            EXPECT_EQ(c.given, FromRoot(tree_.root, found.path));
        }
        // A second pass, as the checker makes for the next model of a folder, lists nothing.
        if (pass == 0) listingsOfOnePass = listings.ListingsMade();
    }
    EXPECT_GT(listingsOfOnePass, 0u);
    EXPECT_EQ(listingsOfOnePass, listings.ListingsMade());
}

// What the lookup hands back besides the path: where it stopped, the file there as the listing
// spells it, and the texture's own file there when a copy was found in front of it.
TEST_F(TextureLookupTest, TheLookupHandsBackTheFolderTheListedNameAndTheTexturesOwnFile) {
    ReferenceHostModel host;
    ASSERT_NO_FATAL_FAILURE(ReadModel(host));
    const ImportState& state = TheImportState();
    const struct {
        const char* stored;
        const char* folder; // from the tree's root, with backslashes
        const char* name;
        const char* ownName;
    } expected[] = {
        {"textures\\COPY.BLP", "Units\\Footman\\", "Copy.blp", "Copy.blp"},
        {"C:Beside.blp", "Units\\Footman\\", "Beside.blp", "Beside.blp"},
        {"Textures\\Painted.blp", "Units\\Footman\\", "Painted.png", ""},
        {"TEXTURES\\knight.BLP", "Textures\\", "Knight.tga", "Knight.blp"},
        {"Textures\\Cape.blp", "Textures\\", "Cape.blp", "Cape.blp"},
        {"Textures\\Gone.blp", "", "", ""},
    };
    FolderListings listings;
    for (const auto& e : expected) {
        SCOPED_TRACE(e.stored);
        const auto c = std::find_if(tree_.cases.begin(), tree_.cases.end(),
                                    [&](const LookupCase& l) { return l.stored == e.stored; });
        ASSERT_NE(tree_.cases.end(), c);
        FoundTexture found;
        LookUpTexture(state.filePath, state.parsed.textures[c - tree_.cases.begin()], listings,
                      found);
        EXPECT_EQ(e.folder, *e.folder == '\0' ? found.folder : FromRoot(tree_.root, found.folder));
        EXPECT_EQ(std::string(e.name), found.name);
        EXPECT_EQ(std::string(e.ownName), found.ownName);
    }
}

// A stored path that follows a link back up (a -> . beside the model) as deep as a stored path
// goes reaches the model's folder by a new name at every step: it is still listed once, and the
// lookup lists no more folders than for a path into a folder that is not there. Under Wine, which
// makes no links, the test is skipped.
TEST(TextureLookupByIdentity, AFolderThatManyNamesLeadToIsListedOnce) {
    TestFolder folder{"tarnvel-lookup-link"};
    const fs::path models = folder.path() / "Models";
    fs::create_directories(models);
    std::error_code failure;
    fs::create_directory_symlink(".", models / "a", failure);
    if (failure || !fs::is_directory(models / "a"))
        GTEST_SKIP() << "no links to folders here: " << failure.message();

    // 124 components, the last the file's name: one for each folder a path of the host's 255
    // characters can hold, and more.
    auto deep = [](const std::string& folderName) {
        std::string stored;
        for (int i = 0; i < 123; ++i)
            stored += folderName + "\\";
        return stored + "Z.blp";
    };
    MdxWriter w;
    w.Texture(deep("a")).Texture(deep("b"));
    w.Material().Layer(0);
    AddTexturedTriangleAndItsBone(w);
    const std::vector<uint8_t> bytes = w.Bytes();
    const fs::path model = models / "Model.mdx";
    std::ofstream(model, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    ReleaseAll();
    ReferenceHostModel host;
    ASSERT_TRUE(host.SetPath(model.string().c_str()));
    ASSERT_EQ(1, ReadModelFile(host.model())) << host.message();
    const ImportState& state = TheImportState();
    uint32_t listings[2] = {};
    for (int texture = 0; texture < 2; ++texture) {
#if !defined(_WIN32)
        standin::ForgetListedFolders();
#endif
        FolderListings listed;
        FoundTexture found;
        LookUpTexture(state.filePath, state.parsed.textures[texture], listed, found);
        EXPECT_EQ(int(TextureSource::NotFound), int(found.source));
        listings[texture] = listed.ListingsMade();
#if !defined(_WIN32)
        std::vector<std::string> folders = standin::ListedFolders();
        for (std::string& name : folders) {
            std::replace(name.begin(), name.end(), '\\', '/');
            std::error_code unresolved; // a name past the system's limit of links stays
            const fs::path resolved = fs::canonical(fs::path(name), unresolved);
            if (!unresolved) name = resolved.string();
        }
        std::sort(folders.begin(), folders.end());
        const auto twice = std::adjacent_find(folders.begin(), folders.end());
        EXPECT_TRUE(twice == folders.end()) << "listed twice: " << *twice;
#endif
    }
    EXPECT_EQ(listings[1], listings[0]);
    ReleaseAll();
}

} // namespace
