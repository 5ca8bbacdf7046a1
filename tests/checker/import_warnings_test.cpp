// The checker's warnings on files that read: one small file per kind of loss, read by the
// plug-in's own read command from a folder of the test's own, with the texture files the case
// puts beside it; and where the checker says the textures are found.
#include "checker/import_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/build_host_model.h"
#include "builder/folder_listings.h"
#include "builder/texture_paths.h"
#include "checker/import_losses.h"
#include "reference_host/reference_host.h"
#include "shell/read_result.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"
#include "tools/blp_writer/blp_writer.h"
#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// A geoset of three vertices in one matrix group that names objectId, with faces and texture
// coordinates.
MdxGeoset& AddTriangleMovedBy(MdxWriter& w, uint32_t objectId) {
    return w.Geoset()
        .Vertices({{0, 0, 0}, {2, 0, 0}, {1, 3, 0}})
        .Triangles({0, 1, 2})
        .VertexGroups({0, 0, 0})
        .MatrixGroups({1})
        .MatrixIndices({objectId})
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
}

// The bone that AddTexturedTriangle's matrix group names, with its pivot point.
void AddRoot(MdxWriter& w) {
    w.Pivot({0, 0, 0}).Bone("Root", 0);
}

struct Case {
    const char* what;
    void (*build)(MdxWriter& w);
    // Texture files the case puts in the model's folder, or in folders below it.
    std::vector<std::string> filesBeside;
    std::vector<std::string> warnings;
    std::string found = ""; // where the textures are found
};

const Case kCases[] = {
    {"nothing lost",
     [](MdxWriter& w) {
         w.Texture("Textures\\Skin.tga").Texture("").Material().Layer(0);
         w.Material().Layer(1); // "blank" names no file
         AddRoot(w);
         AddTexturedTriangle(w);
     },
     {"Skin.tga"},
     {},
     "1 texture is found beside the model."},
    {"a node the file does not hold",
     [](MdxWriter& w) {
         w.Pivot({0, 0, 0}).Bone("Root", 0);
         // Vertex 2 is in the group that names object 9; the others are moved by the bone.
         w.Geoset()
             .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
             .Triangles({0, 1, 2})
             .VertexGroups({0, 0, 1})
             .MatrixGroups({1, 2})
             .MatrixIndices({0, 0, 9})
             .TexCoords({{0, 0}, {1, 0}, {0, 1}});
         AddTriangleMovedBy(w, 7);
     },
     {},
     {"4 vertices have influences naming a node the file does not hold: in the host those "
      "influences follow no joint."}},
    {"one vertex, without a bone in the file",
     [](MdxWriter& w) {
         w.Geoset()
             .Vertices({{0, 0, 0}})
             .Triangles({0, 0, 0})
             .VertexGroups({0})
             .MatrixGroups({1})
             .MatrixIndices({0})
             .TexCoords({{0, 0}});
     },
     {},
     {"1 vertex has influences naming a node the file does not hold: in the host those "
      "influences follow no joint."}},
    {"bones and a helper without pivot points",
     [](MdxWriter& w) {
         w.Pivot({0, 0, 0}).Bone("Root", 0);
         w.Bone("Loose", 5); // moves the triangle: its centre
         w.Bone("Idle", 6);  // moves nothing: where the host puts it
         w.Helper("Hook", 7);
         AddTriangleMovedBy(w, 5);
     },
     {},
     {"2 bones and 1 helper have no pivot point: 1 takes the centre of the vertices it moves, 2 "
      "stay where the host puts a new joint."}},
    {"bones that all take a centre",
     [](MdxWriter& w) {
         w.Pivot({0, 0, 0});
         w.Bone("Upper", 3);
         w.Bone("Lower", 4);
         AddTriangleMovedBy(w, 3);
         AddTriangleMovedBy(w, 4);
     },
     {},
     {"2 bones have no pivot point: they take the centre of the vertices they move."}},
    {"no pivot points at all: not even a bone that moves vertices takes a centre",
     [](MdxWriter& w) {
         w.Bone("Root", 0);
         AddTriangleMovedBy(w, 0);
     },
     {},
     {"1 bone has no pivot point: it stays where the host puts a new joint."}},
    {"helpers alone",
     [](MdxWriter& w) {
         w.Pivot({0, 0, 0});
         w.Helper("Origin", 0); // has pivot point 0
         w.Helper("Hand", 1);
         w.Helper("Foot", -1);
         AddTexturedTriangle(w);
     },
     {},
     {"2 helpers have no pivot point: they stay where the host puts a new joint."}},
    {"texture files found nowhere, and a BLP file beside the model",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Textures\\Skin.blp");   // 0: there
         w.Texture("Textures\\Gone.blp");   // 1
         w.Texture("Units/Cape.blp");       // 2
         w.Texture("Other\\Gone.blp");      // 3: the same file as 1 for the host
         w.Texture("Textures\\Unused.blp"); // 4: only on a third layer
         w.Material().Layer(0);
         w.Material().Layer(1);
         MdxMaterial& m = w.Material();
         m.Layer(2);
         m.Layer(3);
         m.Layer(4); // a third layer gives nothing
         w.Material().Layer(1);
         w.Material().Layer(9); // no such texture
         AddTexturedTriangle(w);
     },
     {"Skin.blp"},
     {"2 texture files are found nowhere the import looks: Textures\\Gone.blp and Units/Cape.blp.",
      "1 texture is a BLP file beside the model under its own name: the host is given that file "
      "itself, whatever copies lie beside it.",
      "1 layer names texture 9, which the model does not have (it has 5 textures): Mat4 gets no "
      "texture from it."},
     "1 texture is found beside the model."},
    {"textures found elsewhere, and BLP files a copy would replace",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Textures\\Skin.blp"); // 0: by its stored path
         w.Texture("Textures\\Cape.blp"); // 1: as TGA beside the model, before its stored path
         w.Texture("Textures\\Eyes.blp"); // 2: as TGA by its stored path
         w.Texture("textures\\HAIR.BLP"); // 3: by its stored path, in another case
         for (int32_t first : {0, 2}) {
             MdxMaterial& m = w.Material();
             m.Layer(first);
             m.Layer(first + 1);
         }
         AddTexturedTriangle(w);
     },
     {"Textures/Skin.blp", "Cape.tga", "Textures/Cape.blp", "Textures/Eyes.tga",
      "Textures/Eyes.blp", "Textures/hair.blp"},
     {"2 textures are BLP files; tarnvel-check --tga writes TGA copies the import then takes."},
     "4 textures are found: 1 beside the model under another extension and 3 by stored path from "
     "the model's folder or one above it."},
    // Told from their first bytes and sizes (TextureBytes), beside the model too; one found under
    // its TGA is not read.
    {"BLP files that --tga cannot convert",
     [](MdxWriter& w) {
         AddRoot(w);
         for (const char* name :
              {"Empty.blp", "Textures\\Cut.blp", "Textures\\Later.blp", "Textures\\Huge.blp",
               "Textures\\Text.blp", "Textures\\Skin.blp", "Textures\\Done.blp"})
             w.Texture(name);
         for (int32_t first : {0, 2, 4, 6}) {
             MdxMaterial& m = w.Material();
             m.Layer(first);
             if (first < 6) m.Layer(first + 1);
         }
         AddTexturedTriangle(w);
     },
     {"Empty.blp", "Textures/Cut.blp", "Textures/Later.blp", "Textures/Huge.blp",
      "Textures/Text.blp", "Textures/Skin.blp", "Textures/Done.blp", "Textures/Done.tga"},
     {"1 texture is a BLP file beside the model under its own name: the host is given that file "
      "itself, whatever copies lie beside it.",
      "1 texture is a BLP file; tarnvel-check --tga writes a TGA copy the import then takes.",
      "5 textures are BLP files that tarnvel-check --tga cannot convert: Empty.blp (empty), "
      "Textures\\Cut.blp (cut short of its first level), Textures\\Later.blp (BLP2, not BLP1), "
      "Textures\\Huge.blp (larger than 8,192 pixels a side) and Textures\\Text.blp (not a BLP "
      "texture)."},
     "7 textures are found: 1 beside the model and 6 by stored path from the model's folder or "
     "one above it."},
    {"a texture path past the host's field",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Textures\\" + std::string(240, 'a') + ".blp");
         w.Material().Layer(0);
         w.Material().Layer(0); // the same texture once
         AddTexturedTriangle(w);
     },
     {},
     {"1 texture is left out: its path would be longer than the 255 characters the host takes."}},
    // Found nowhere, the host would open them as devices, drives' folders or streams.
    {"a texture named like a device and one with a colon",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Texture("Textures\\Skin.blp"); // 0: found
         w.Texture("C:Gone.blp");         // 1
         w.Texture("Textures\\COM1.blp"); // 2
         for (int32_t texture : {0, 1, 2})
             w.Material().Layer(texture);
         AddTexturedTriangle(w);
     },
     {"Textures/Skin.blp"},
     {"1 texture is a BLP file; tarnvel-check --tga writes a TGA copy the import then takes.",
      "texture 2 is named like a device (COM1.blp): it is left out.",
      "texture 1 has a colon in its name (C:Gone.blp), so that its path would name a drive's "
      "folder or a file's stream: it is left out."},
     "1 texture is found by stored path from the model's folder or one above it."},
    {"textures named like devices and with colons, and one whose drive is passed over",
     [](MdxWriter& w) {
         AddRoot(w);
         for (const char* name : {"NUL", "A.blp:stream", "lpt3.tga.", "C:Skin.blp", "C:A.blp"})
             w.Texture(name);
         for (int32_t texture : {0, 1, 2, 3, 4})
             w.Material().Layer(texture);
         AddTexturedTriangle(w);
     },
     {"Skin.blp"},
     {"1 texture is a BLP file beside the model under its own name: the host is given that file "
      "itself, whatever copies lie beside it.",
      "textures 0 and 2 are named like devices (NUL and lpt3.tga.): they are left out.",
      "textures 1 and 4 have a colon in their names (A.blp:stream and C:A.blp), so that their "
      "paths would name a drive's folder or a file's stream: they are left out."},
     "1 texture is found beside the model."},
    {"coarser levels of detail",
     [](MdxWriter& w) {
         w.Version(900);
         AddRoot(w);
         AddTexturedTriangle(w).LevelOfDetail(0);
         AddTexturedTriangle(w).LevelOfDetail(1);
         AddTexturedTriangle(w).LevelOfDetail(-1);
         AddTexturedTriangle(w).LevelOfDetail(2);
     },
     {},
     {"2 geosets are left out as coarser levels of detail."}},
    {"one coarser level",
     [](MdxWriter& w) {
         w.Version(1100);
         AddRoot(w);
         AddTexturedTriangle(w);
         AddTexturedTriangle(w).LevelOfDetail(1);
     },
     {},
     {"1 geoset is left out as a coarser level of detail."}},
    {"a physically based material of 1000: its layers after the diffuse",
     [](MdxWriter& w) {
         w.Version(1000);
         AddRoot(w);
         MdxMaterial& m = w.Material().Shader(kHdShaderName);
         for (int32_t i = 0; i < 6; ++i)
             m.Layer(i == 4 ? -1 : i); // one layer names no texture
         w.Material().Layer(0);        // nor does a plain material leave anything out
         AddTexturedTriangle(w);
     },
     {},
     // The model has no textures at all: the diffuse layers name none.
     {"4 textures of physically based materials are left out: such a material gives only its "
      "diffuse texture.",
      "2 layers name texture 0, which the model does not have (it has 0 textures): Mat0 and Mat1 "
      "get no texture from them."}},
    {"physically based materials of 1100: the pairs besides the diffuse, and further layers",
     [](MdxWriter& w) {
         w.Version(1100);
         AddRoot(w);
         MdxLayer& layer = w.Material().Layer(-1).ShaderType(1);
         for (uint32_t slot = 0; slot < 6; ++slot)
             layer.Texture(int32_t(slot), slot);
         MdxMaterial& m = w.Material();
         m.Layer(-1).ShaderType(1).Texture(2, 1).Texture(3, 0);
         m.Layer(4);
         w.Material().Layer(-1).Texture(1, 0).Texture(2, 1); // not physically based
         AddTexturedTriangle(w);
     },
     {},
     {"7 textures of physically based materials are left out: such a material gives only its "
      "diffuse texture.",
      "3 layers name textures 0, 3 and 1, which the model does not have (it has 0 textures): "
      "Mat0, Mat1 and Mat2 get no texture from them."}},
    {"a geoset without faces",
     [](MdxWriter& w) {
         AddRoot(w);
         AddTexturedTriangle(w);
         w.Geoset().Vertices({{0, 0, 0}, {1, 0, 0}}).TexCoords({{0, 0}, {1, 0}});
         w.Geoset().Vertices({{0, 0, 0}}); // and without texture coordinates: nothing fails
     },
     {},
     {"2 geosets have no faces: they become empty meshes."}},
    {"texture coordinates for every vertex a face uses",
     [](MdxWriter& w) {
         AddRoot(w);
         AddTexturedTriangle(w);
         w.Geoset()
             .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
             .Triangles({0, 1, 0})
             .TexCoords({{0, 0}, {1, 0}});
     },
     {},
     {}},
    // Turned about the centre of a box 2^25 units wide, positions round to 2 units; the file's
    // largest coordinates round to 10^21 units and more.
    {"a model 2^25 units wide",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Geoset()
             .Vertices({{0, 0, 0}, {33554432.0f, 0, 0}, {0, 1, 0}})
             .Triangles({0, 1, 2})
             .TexCoords({{0, 0}, {1, 0}, {0, 1}});
     },
     {},
     {"The model spans 33,554,432 units: turned upright about the centre of its box, its "
      "vertices keep their places only to within about 2 units."}},
    {"a model as wide as the read lets through",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Geoset()
             .Vertices({{-1e28f, 0, 0}, {1e28f, 0, 0}, {0, 1, 0}})
             .Triangles({0, 1, 2})
             .TexCoords({{0, 0}, {1, 0}, {0, 1}});
     },
     {},
     {"The model spans 2.0 x 10^28 units: turned upright about the centre of its box, its "
      "vertices keep their places only to within about 1.2 x 10^21 units."}},
    {"a model just below 2^24 units wide",
     [](MdxWriter& w) {
         AddRoot(w);
         w.Geoset()
             .Vertices({{0, 0, 0}, {16777215.0f, 0, 0}, {0, 1, 0}})
             .Triangles({0, 1, 2})
             .TexCoords({{0, 0}, {1, 0}, {0, 1}});
     },
     {},
     {}},
    {"several kinds, in their order",
     [](MdxWriter& w) {
         w.Texture("Gone.blp").Material().Layer(0);
         w.Bone("Root", 3);
         w.Geoset().Vertices({{0, 0, 0}});
         AddTriangleMovedBy(w, 8);
     },
     {},
     {"3 vertices have influences naming a node the file does not hold: in the host those "
      "influences follow no joint.",
      "1 bone has no pivot point: it stays where the host puts a new joint.",
      "1 texture file is found nowhere the import looks: Gone.blp.",
      "1 geoset has no faces: it becomes an empty mesh."}},
};

// What a texture file of the cases holds: a small BLP1 texture, or the damage its name tells of;
// a file of another kind, a few bytes of text.
std::vector<uint8_t> TextureBytes(const fs::path& name) {
    const std::string stem = name.stem().string();
    if (name.extension() != ".blp" || stem == "Text") return {'t', 'e', 'x', 't'};
    std::vector<uint8_t> blp = PaletteBlp(PaletteImage::Of(BlpPixels::Pattern(4, 4)));
    if (stem == "Empty") blp.clear();
    if (stem == "Cut") blp.resize(blp.size() - 1);
    if (stem == "Later") blp[3] = '2';
    if (stem == "Huge") PutU32(blp, kBlpWidthAt, 8193);
    return blp;
}

// Whether the host would find a file at a path the plug-in wrote, found by the test's own means
// rather than the checker's.
bool FileAt(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Runs the builder's steps on the model a read command handed over, the upright turn left out
// so that every pivot stays as the skeleton transfer placed it, and holds the numbers behind the
// warnings to what the host model then holds.
void ExpectTheImportAgrees(const std::string& what, const ReadResult& read) {
    SCOPED_TRACE(what);
    const ParsedModel& parsed = read.parsed;
    FolderListings listings;
    const ImportLosses losses =
        CountImportLosses(parsed, read.filePath, read.file.data, read.file.size, listings);
    ReferenceHostModel host;
    ASSERT_EQ(1, TransferMaterials(parsed, read.filePath, host.model()));
    std::vector<std::string> paths;
    size_t there = 0;
    for (const RefMaterial& material : host.materials()) {
        for (const RefTexture& texture : material.textures) {
            if (std::find(paths.begin(), paths.end(), texture.path) != paths.end()) continue;
            paths.push_back(texture.path);
            there += FileAt(texture.path) ? 1u : 0u;
        }
    }
    EXPECT_EQ(paths.size() - there, losses.texturesFoundNowhere.size());
    EXPECT_EQ(there, losses.texturesBesideModel + losses.texturesUnderOtherExtension +
                         losses.texturesByStoredPath);
    // Textures are dropped, as many times as layers attach them, only for their long paths and
    // their names.
    size_t attached = 0;
    for (int32_t i = 0; parsed.materials != nullptr && i < parsed.materialCount; ++i)
        for (int32_t textureId : parsed.materials[i].textureIds)
            attached += AttachedTexture(parsed, textureId) != nullptr ? 1u : 0u;
    size_t given = 0;
    for (const RefMaterial& material : host.materials())
        given += material.textures.size();
    EXPECT_EQ(losses.texturesWithLongPaths + losses.texturesNamedLikeDevices.size() +
                      losses.texturesNamedWithColons.size() >
                  0,
              given < attached);

    const int meshes = TransferMesh(parsed, host.model());
    ASSERT_EQ(1, meshes) << host.message();
    const std::vector<RefVertex> vertices = host.vertices();
    EXPECT_EQ(losses.verticesWithUnknownNodes,
              std::count_if(vertices.begin(), vertices.end(), [](const RefVertex& v) {
                  return std::any_of(v.influences.begin(), v.influences.end(),
                                     [](const HostInfluence& i) { return i.node == -1; });
              }));
    const std::vector<RefMesh> hostMeshes = host.meshes();
    EXPECT_EQ(losses.geosetsWithoutFaces,
              std::count_if(hostMeshes.begin(), hostMeshes.end(),
                            [](const RefMesh& m) { return m.faces.empty(); }));

    ASSERT_EQ(1, TransferSkeleton(parsed, host.model()));
    const std::vector<RefJoint> joints = host.joints();
    ASSERT_EQ(size_t(parsed.boneCount + parsed.helperCount), joints.size());
    uint64_t placedBones = 0; // bones not where the host put the new joint
    uint64_t staying = 0;
    for (size_t j = 0; j < joints.size(); ++j) {
        const bool hostMade = joints[j].pivot == kHostMadePivot;
        staying += hostMade ? 1 : 0;
        placedBones += !hostMade && j < size_t(parsed.boneCount) ? 1 : 0;
    }
    EXPECT_EQ(losses.bonesWithoutPivot - losses.bonesAtCentroid + losses.helpersWithoutPivot,
              staying);
    EXPECT_EQ(uint64_t(parsed.boneCount) - losses.bonesWithoutPivot + losses.bonesAtCentroid,
              placedBones);
}

class ImportWarningsTest : public ::testing::Test {
  protected:
    // What the checker says of the file built as the case says, in a folder of its own: where
    // the textures are found, and the warnings.
    std::pair<std::string, std::vector<std::string>> Said(const Case& c, size_t index) {
        const fs::path folder = dir_ / std::to_string(index);
        fs::create_directories(folder);
        for (const std::string& name : c.filesBeside) {
            fs::create_directories((folder / name).parent_path());
            const std::vector<uint8_t> texture = TextureBytes(name);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(texture.data()),
                       std::streamsize(texture.size()));
        }
        MdxWriter w;
        c.build(w);
        const std::vector<uint8_t> bytes = w.Bytes();
        const fs::path model = folder / "model.mdx";
        std::ofstream(model, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ReadResult read;
        EXPECT_EQ(1, RunReadCommand(model.string().c_str(), read)) << read.message;
        FolderListings listings;
        ImportLosses losses =
            CountImportLosses(read.parsed, read.filePath, read.file.data, read.file.size, listings);
        TextureHeaders headers;
        headers.Check(losses.convertibleTextures);
        ExpectTheImportAgrees(c.what, read);
        ReleaseReadResult(read);
        return {TexturesFound(losses), ImportWarnings(losses)};
    }

    TestFolder folder_{"tarnvel-warnings"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(ImportWarningsTest, EachKindOfLoss) {
    for (size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].what);
        const auto [found, warnings] = Said(kCases[i], i);
        EXPECT_EQ(kCases[i].warnings, warnings);
        EXPECT_EQ(kCases[i].found, found);
    }
}

// The same agreement on every real model file that reads.
TEST(ImportLosses, TellWhatTheImportOfEveryRealFileDoes) {
    int read = 0;
    for (const fs::path& folder :
         {fs::path(TARNVEL_CORPUS_DIR), fs::path(TARNVEL_CORPUS_DIR) / "reforged",
          fs::path(TARNVEL_SOURCE_DIR) / "examples"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".mdx") continue;
            ReadResult result;
            if (RunReadCommand(entry.path().string().c_str(), result) == 1) {
                ++read;
                ExpectTheImportAgrees(entry.path().filename().string(), result);
            }
            ReleaseReadResult(result);
        }
    }
    if (read == 0) GTEST_SKIP() << "no corpus at " << TARNVEL_CORPUS_DIR;
}

} // namespace
