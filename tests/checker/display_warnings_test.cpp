// What the checker says the host will not show as the game would: one small file per clause, read
// by the plug-in's own read command, whose result hands over the file's bytes for the geoset
// animations; and no clause on a model that has none of these.
#include "checker/display_warnings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "builder/folder_listings.h"
#include "checker/display_losses.h"
#include "checker/hidden_geosets.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "shell/read_result.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"
#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// A triangle of material m, with the bone its vertices name.
MdxGeoset& AddTriangleOf(MdxWriter& w, uint32_t material) {
    return w.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .Triangles({0, 1, 2, 0, 2, 1})
        .VertexGroups({0, 0, 0})
        .MatrixGroups({1})
        .MatrixIndices({0}, material)
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
}

void AddRoot(MdxWriter& w) {
    w.Pivot({0, 0, 0}).Bone("Root", 0);
}

// An alpha track of its own keys, bound to a global sequence.
ByteWriter GlobalAlpha(const std::vector<FloatTrackKey>& keys) {
    return FloatTrack("KGAO", 1, keys, 0);
}

struct Case {
    const char* what;
    void (*build)(MdxWriter& w);
    std::vector<std::string> warnings;
};

const Case kCases[] = {
    {"none of them: a textured model, shown in every sequence",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Sequence("Stand", 0, 1000).Sequence("Death", 1000, 2000);
         w.Texture("Textures\\Skin.blp").Texture("", 0); // blank, but no replaceable id
         MdxMaterial& m = w.Material();
         m.Layer(0).FilterMode(2).ShadingFlags(0x1 | 0x20); // blend, unshaded, no depth test
         m.Layer(1);
         m.Layer(99).FilterMode(3).ShadingFlags(0x10); // a third layer gives nothing
         w.Material().Layer(-1);
         AddTriangleOf(w, 0);
         AddTriangleOf(w, 1);
         w.GeosetAnimation(0).AlphaTrack(1, {{0, 1.0f}, {500, 0.0f}, {1000, 1.0f}});
         w.GeosetAnimation(1).AlphaTrack(1, {{1500, 0.0f}}); // hidden in Death alone
     },
     {}},
    {"team colour, team glow, a tree and another replaceable texture",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("", 1).Texture("", 2).Texture("", 34).Texture("", 5).Texture("Skin.blp");
         w.Texture("", 36);        // a second tree texture is the same kind
         w.Texture("Glow.blp", 2); // a file of its own: given to the host
         w.Texture("", 31);        // named by no layer
         MdxMaterial& body = w.Material();
         body.Layer(4);
         body.Layer(0); // textured by its other layer
         MdxMaterial& glow = w.Material();
         glow.Layer(1);
         glow.Layer(6);
         MdxMaterial& leaves = w.Material();
         leaves.Layer(2);
         leaves.Layer(5);
         w.Material().Layer(3);
         for (uint32_t m = 0; m < 4; ++m)
             AddTriangleOf(w, m);
     },
     {"4 textures are left out as replaceable, for the game to fill in: team colour, team glow, "
      "replaceable texture 5 and trees; 2 geosets get no texture at all."}},
    {"geosets hidden while the model stands",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Sequence("Walk", 0, 100).Sequence("stand ready", 100, 200);
         w.Sequence("Stand", 200, 300).Sequence("Death", 300, 400);
         for (uint32_t g = 0; g < 7; ++g)
             AddTriangleOf(w, 0);
         // By its keys: those inside the first Stand sequence, in any case, are all 0.
         w.GeosetAnimation(0).AlphaTrack(0, {{50, 1.0f}, {100, 0.0f}, {200, -0.0f}, {350, 1.0f}});
         // By its static alpha: no key inside the sequence, and a colour track before.
         MdxGeosetAnimation& still = w.GeosetAnimation(1).ColorTrack(2, {{0, {1, 1, 1}}});
         still.AlphaTrack(1, {{350, 1.0f}}).alpha = 0.0f;
         // Keys with tangents, all 0 inside.
         w.GeosetAnimation(2).AlphaTrack(2, {{150, 0.0f, 1.0f, 1.0f}, {350, 1.0f}});
         // Shown: a key inside that is not 0.
         w.GeosetAnimation(3).AlphaTrack(1, {{100, 0.0f}, {150, 0.5f}});
         // Shown: the static alpha is not 0 and no key lies inside.
         w.GeosetAnimation(4).AlphaTrack(1, {{350, 0.0f}});
         // Names a geoset the model does not have.
         w.GeosetAnimation(9).alpha = 0.0f;
         // The last entry that names a geoset decides.
         w.GeosetAnimation(5).alpha = 0.0f;
         w.GeosetAnimation(5).AlphaTrack(1, {{150, 0.0f}});
         w.GeosetAnimation(6).AlphaTrack(1, {{150, 0.0f}});
         w.GeosetAnimation(6);
     },
     {"4 geosets are hidden by their geoset animations throughout the sequence \"stand ready\": "
      "Geoset0 (2 faces), Geoset1 (2 faces), Geoset2 (2 faces) and Geoset5 (2 faces); the import "
      "still brings them, visible, for you to edit or remove."}},
    {"geosets hidden in every sequence, global sequences among them",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Sequence("Stand", 0, 100).Sequence("Death", 100, 200);
         w.GlobalSequences({1000});
         for (uint32_t g = 0; g < 6; ++g)
             AddTriangleOf(w, 0);
         w.GeosetAnimation(0).alpha = -0.0f;
         w.GeosetAnimation(1).AlphaTrack(1, {{50, 0.0f}, {150, 0.0f}}); // a key in each
         w.GeosetAnimation(2).RawTrack(GlobalAlpha({{0, 0.0f}, {500, 0.0f}}));
         // Bound to a global sequence: shown when a key is not 0, or when it has none.
         w.GeosetAnimation(3).RawTrack(GlobalAlpha({{0, 0.0f}, {500, 1.0f}}));
         w.GeosetAnimation(4).RawTrack(GlobalAlpha({})).alpha = 0.0f;
         // Shown in Death, which holds no key, by its static alpha.
         w.GeosetAnimation(5).AlphaTrack(1, {{50, 0.0f}});
     },
     {"1 geoset is hidden by its geoset animation throughout the sequence \"Stand\": Geoset5 (2 "
      "faces); the import still brings it, visible, for you to edit or remove.",
      "3 geosets are hidden by their geoset animations in every sequence: Geoset0 (2 faces), "
      "Geoset1 (2 faces) and Geoset2 (2 faces); the import still brings them, visible, for you "
      "to edit or remove."}},
    {"a model without sequences is judged at all times",
     [](MdxWriter& w) {
         AddRoot(w);
         AddTriangleOf(w, 0);
         AddTriangleOf(w, 0);
         AddTriangleOf(w, 0);
         w.GeosetAnimation(0).alpha = 0.0f;
         w.GeosetAnimation(1).AlphaTrack(1, {{7, 0.0f}, {8, 1.0f}});
         w.GeosetAnimation(2).AlphaTrack(1, {{7, 0.0f}});
     },
     {"2 geosets are hidden by their geoset animations at all times: Geoset0 (2 faces) and "
      "Geoset2 (2 faces); the import still brings them, visible, for you to edit or remove."}},
    {"entries that cannot be walked whole are not judged",
     [](MdxWriter& w) {
         AddRoot(w);
         for (uint32_t g = 0; g < 3; ++g)
             AddTriangleOf(w, 0);
         // A track whose keys pass the entry, and one of a tag no entry holds.
         w.GeosetAnimation(0).RawTrack(ByteWriter().Tag("KGAO").U32(1000).U32(0).U32(~0u)).alpha =
             0.0f;
         w.GeosetAnimation(1).RawTrack(ByteWriter().Tag("KXYZ").U32(0).U32(0).U32(~0u)).alpha =
             0.0f;
         // An entry too small for its fields ends the chunk.
         w.GeosetAnimation(2).Size(20).alpha = 0.0f;
         w.GeosetAnimation(2).alpha = 0.0f;
     },
     {}},
    {"an additive two-sided layer, and layers that add or multiply",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Skin.blp");
         MdxMaterial& glow = w.Material();
         glow.Layer(0).FilterMode(3).ShadingFlags(0x10);
         glow.Layer(0).FilterMode(6);
         w.Material().Layer(-1).FilterMode(4).ShadingFlags(0x11);
         w.Material().Layer(0).FilterMode(3);
         w.Material().Layer(0).FilterMode(1).ShadingFlags(0x2);
         AddTriangleOf(w, 0);
     },
     {"4 layers add or multiply their colour (2 additive, 1 add alpha and 1 modulate 2x) and 2 "
      "layers are two-sided, in Mat0, Mat1 and Mat2: the host is told neither."}},
    {"two-sided layers alone",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Material().Layer(-1).ShadingFlags(0x10);
         AddTriangleOf(w, 0);
     },
     {"1 layer is two-sided, in Mat0: the host is not told."}},
    {"texture ids that name no texture",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Skin.blp").Texture("Cape.blp");
         MdxMaterial& m = w.Material();
         m.Layer(99);
         m.Layer(-5);
         w.Material().Layer(2);
         w.Material().Layer(99);
         w.Material().Layer(-1); // none, as meant
         AddTriangleOf(w, 0);
     },
     {"4 layers name textures 99, -5 and 2, which the model does not have (it has 2 textures): "
      "Mat0, Mat1 and Mat2 get no texture from them."}},
    {"a texture id of 99 in the diffuse layer of a physically based material",
     [](MdxWriter& w) {
         w.Version(1100);
         AddRoot(w);
         w.Texture("Skin.blp");
         w.Material().Layer(-1).ShaderType(1).Texture(99, 0).Texture(0, 1);
         AddTriangleOf(w, 0);
     },
     {"1 layer names texture 99, which the model does not have (it has 1 texture): Mat0 gets no "
      "texture from it."}},
    {"two layers on different UV sets",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Skin.blp").Texture("Glow.blp").Texture("");
         MdxMaterial& two = w.Material();
         two.Layer(0).CoordId(0);
         two.Layer(1).CoordId(1);
         MdxMaterial& same = w.Material();
         same.Layer(0).CoordId(1);
         same.Layer(1).CoordId(1);
         MdxMaterial& blank = w.Material(); // the second gives no texture
         blank.Layer(0).CoordId(0);
         blank.Layer(2).CoordId(1);
         AddTriangleOf(w, 0).TexCoordSets(2).TexCoords({{1, 1}, {0, 1}, {1, 0}});
     },
     {"1 material (Mat0) lays its two textures on different UV sets: the host has one set per "
      "face, so one of the two lies on coordinates it does not use."}},
};

class DisplayWarningsTest : public ::testing::Test {
  protected:
    // What the checker says of the file the case builds, beyond the import's own warnings.
    std::vector<std::string> Said(const Case& c) {
        MdxWriter w;
        c.build(w);
        ReadResult read;
        EXPECT_EQ(1, ReadBack(w, read)) << read.message;
        const std::vector<std::string> said =
            DisplayWarnings(CountDisplayLosses(read.parsed, read.file.data, read.file.size));
        ReleaseReadResult(read);
        return said;
    }

    // The plug-in's read command on the file the writer states, in the test's folder.
    int ReadBack(const MdxWriter& w, ReadResult& read) {
        const std::vector<uint8_t> bytes = w.Bytes();
        const fs::path model = folder_.path() / "model.mdx";
        std::ofstream(model, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return RunReadCommand(model.string().c_str(), read);
    }

    TestFolder folder_{"tarnvel-display"};
};

TEST_F(DisplayWarningsTest, EachClause) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.warnings, Said(c));
    }
}

// Geoset animations name geosets by their place among all of the chunk's, coarser levels of
// detail included, and the host names its groups by the imported geosets' places.
TEST_F(DisplayWarningsTest, GeosetsAreNamedAsTheHostNamesTheirGroups) {
    MdxWriter w;
    w.Version(900);
    AddRoot(w);
    AddTriangleOf(w, 0);                      // file 0, Geoset0
    AddTriangleOf(w, 0).LevelOfDetail(1);     // file 1, left out
    AddTriangleOf(w, 0).Triangles({0, 1, 2}); // file 2, Geoset1, one face
    w.Geoset().Vertices({{0, 0, 0}});         // file 3, Geoset2: no faces to hide
    w.GeosetAnimation(1).alpha = 0.0f;
    w.GeosetAnimation(2).alpha = 0.0f;
    w.GeosetAnimation(3).alpha = 0.0f;
    ReadResult read;
    ASSERT_EQ(1, ReadBack(w, read)) << read.message;
    FolderListings listings;
    const ImportLosses losses =
        CountImportLosses(read.parsed, read.filePath, read.file.data, read.file.size, listings);
    ReleaseReadResult(read);
    // After the import's own warnings, in their order.
    EXPECT_EQ((std::vector<std::string>{
                  "1 geoset is left out as a coarser level of detail.",
                  "1 geoset has no faces: it becomes an empty mesh.",
                  "1 geoset is hidden by its geoset animation at all times: Geoset1 (1 face); the "
                  "import still brings it, visible, for you to edit or remove."}),
              ImportWarnings(losses));
}

// The rules of hidden_geosets.h as they read, sequence by sequence, on models of random
// sequences (overlapping, empty and reversed ones among them) and random alpha tracks: the
// checker's answer in every sequence, which it finds without walking the sequences per geoset,
// is the one of asking each sequence in turn.
TEST_F(DisplayWarningsTest, EverySequenceAsEachSequenceAsked) {
    struct Entry {
        float alpha;
        int track; // 0 none, 1 bound to the sequences, 2 to a global sequence
        std::vector<FloatTrackKey> keys;
    };
    const auto hiddenIn = [](const Entry& e, uint32_t start, uint32_t end) {
        const auto zero = [](float v) { return v == 0.0f; };
        if (e.track == 0) return zero(e.alpha);
        bool all = true;
        bool inside = false;
        for (const FloatTrackKey& key : e.keys) {
            if (e.track == 2 || (key.time >= start && key.time <= end)) {
                inside = true;
                all = all && zero(key.value);
            }
        }
        if (e.track == 2) return inside && all;
        return inside ? all : zero(e.alpha);
    };
    std::mt19937 random(27);
    const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    const float kValues[] = {0.0f, -0.0f, 1.0f};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        MdxWriter w;
        AddRoot(w);
        w.GlobalSequences({100});
        std::vector<std::pair<uint32_t, uint32_t>> spans;
        size_t stand = SIZE_MAX; // the first named Stand, else the first
        for (uint32_t s = below(4); s-- > 0;) {
            const uint32_t start = below(20);
            spans.push_back(
                {start, below(8) == 0 ? start - std::min(start, 3u) : start + below(6)});
            const bool standing = below(2) == 0;
            if (standing && stand == SIZE_MAX) stand = spans.size() - 1;
            w.Sequence(standing ? "Stand" : "Walk", spans.back().first, spans.back().second);
        }
        if (stand == SIZE_MAX) stand = 0;
        std::vector<Entry> entries;
        for (uint32_t g = 0; g < 6; ++g)
            AddTriangleOf(w, 0);
        for (uint32_t g = 0; g < 6; ++g) {
            Entry e{kValues[below(3)], int(below(3)), {}};
            for (uint32_t k = below(5); k-- > 0;)
                e.keys.push_back({below(30), kValues[below(3)]});
            MdxGeosetAnimation& a = w.GeosetAnimation(g);
            a.alpha = e.alpha;
            if (e.track != 0)
                a.RawTrack(
                    FloatTrack("KGAO", below(2), e.keys, e.track == 2 ? 0 : kNoGlobalSequence));
            entries.push_back(e);
        }
        ReadResult read;
        ASSERT_EQ(1, ReadBack(w, read)) << read.message;
        const HiddenGeosets hidden = FindHiddenGeosets(read.parsed, read.file.data, read.file.size);
        ReleaseReadResult(read);

        std::vector<int32_t> always;
        std::vector<int32_t> inStand;
        const bool sequences = !spans.empty();
        if (!sequences) spans.push_back({0, UINT32_MAX});
        for (int32_t g = 0; g < 6; ++g) {
            bool every = true;
            for (const auto& [start, end] : spans)
                every = every && hiddenIn(entries[size_t(g)], start, end);
            if (every)
                always.push_back(g);
            else if (sequences &&
                     hiddenIn(entries[size_t(g)], spans[stand].first, spans[stand].second))
                inStand.push_back(g);
        }
        std::vector<int32_t> saidAlways;
        std::vector<int32_t> saidInStand;
        for (const HiddenGeoset& geoset : hidden.always)
            saidAlways.push_back(geoset.group);
        for (const HiddenGeoset& geoset : hidden.inStand)
            saidInStand.push_back(geoset.group);
        EXPECT_EQ(sequences, hidden.hasSequences);
        EXPECT_EQ(always, saidAlways);
        EXPECT_EQ(inStand, saidInStand);
    }
}

} // namespace
