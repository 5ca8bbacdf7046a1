// The texture coordinate set the host gets for a geoset with several: the one the layer that
// gives the material its texture names, in every layout, read from a file and imported.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "builder/mesh_rules.h"
#include "builder/uv_set_choice.h"
#include "reference_host/reference_host.h"
#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

// A layer as a case states it: its texture id (-1 none, 1 the blank texture, 99 past the
// textures) and the coordinate id it names.
struct LayerSpec {
    int32_t textureId;
    uint32_t coordId;
};

constexpr int32_t kTexture = 0;
constexpr int32_t kBlank = 1;
constexpr int32_t kPastTheTextures = 99;
constexpr uint32_t kNoSet = 0xFFFFFFFFu; // -1 as the file holds it

// Set k holds (k + 1, a) for vertex a, so a face's u tells which set it got; an empty entry of
// setSizes is an empty UVBS.
std::vector<uint8_t> TwoSetFile(uint32_t version, const std::vector<LayerSpec>& layers,
                                const std::vector<uint32_t>& setSizes = {3, 3}) {
    MdxWriter w;
    w.Version(version);
    MdxMaterial& material = w.Material();
    for (const LayerSpec& layer : layers)
        material.Layer(layer.textureId).CoordId(layer.coordId);
    w.Texture("Cape.blp").Texture("");
    MdxGeoset& g = AddMinimalGeoset(w).MatrixIndices({}, 0).TexCoordSets(2);
    for (size_t k = 0; k < setSizes.size(); ++k) {
        std::vector<TexCoord> set;
        for (uint32_t a = 0; a < setSizes[k]; ++a)
            set.push_back({float(k + 1), float(a)});
        g.TexCoords(set);
    }
    return w.Bytes();
}

// The set whose coordinates the host's face got (0 for the first), or -1 when the file does not
// read or import.
int32_t SetTheHostGets(const std::vector<uint8_t>& bytes) {
    ParsedFile parsed(bytes);
    if (parsed.result != 1) return ADD_FAILURE() << parsed.message(), -1;
    EXPECT_EQ(1, CheckImportable(parsed.model));
    ReferenceHostModel host;
    if (BuildHostModel(parsed.model, "", host.model()) != 1) return -1;
    const RefFace face = host.meshes().at(0).faces.at(0);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(float(face.vertices[k]), face.uvs[k][1]); // the corner's own vertex
    return int32_t(face.uvs[0][0]) - 1;
}

struct Case {
    const char* what;
    std::vector<LayerSpec> layers;
    int32_t set;
    std::vector<uint32_t> setSizes = {3, 3};
};

TEST(UvSetChoice, TheHostGetsTheSetOfTheLayerThatGivesTheTexture) {
    const Case cases[] = {
        {"layer 0 on set 0", {{kTexture, 0}}, 0},
        {"layer 0 on set 1", {{kTexture, 1}}, 1},
        {"layer 0 first, whatever layer 1 names", {{kTexture, 0}, {kTexture, 1}}, 0},
        {"a blank layer 0: layer 1's set", {{kBlank, 0}, {kTexture, 1}}, 1},
        {"layer 0 past the textures: layer 1's set", {{kPastTheTextures, 1}, {kTexture, 0}}, 0},
        {"no texture given: layer 0's set", {{-1, 0}, {kBlank, 1}}, 0},
        {"an id past the sets: the last set", {{kTexture, 2}}, 1},
        {"an id of -1: the last set", {{kTexture, kNoSet}}, 1},
        {"no layer: the last set", {}, 1},
        {"an empty set named: the last that holds coordinates", {{kTexture, 2}}, 1, {3, 3, 0}},
        {"an empty last set: the one before", {{kTexture, 5}}, 0, {3, 0}},
        {"an empty set between", {{kTexture, 0}}, 0, {3, 0, 3}},
    };
    for (uint32_t version : {800u, 900u, 1000u, 1100u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(version) + ", " + c.what);
            EXPECT_EQ(c.set, SetTheHostGets(TwoSetFile(version, c.layers, c.setSizes)));
        }
    }
}

// A physically based material gives only its diffuse layer's texture, and so only that layer
// names the set: a second layer that names another is not asked.
TEST(UvSetChoice, APhysicallyBasedMaterialTakesItsDiffuseLayersSet) {
    for (uint32_t version : {900u, 1000u, 1100u}) {
        for (uint32_t diffuseSet : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(version) + ", diffuse on set " +
                         std::to_string(diffuseSet));
            MdxWriter w;
            w.Version(version);
            MdxMaterial& material = w.Material();
            if (version < 1100) {
                material.Shader(kHdShaderName);
                material.Layer(kBlank).CoordId(diffuseSet);
            } else {
                material.Layer(-1)
                    .ShaderType(1)
                    .CoordId(diffuseSet)
                    .Texture(kBlank, 0)
                    .Texture(kTexture, 1);
            }
            material.Layer(kTexture).CoordId(1 - diffuseSet);
            w.Texture("Cape.blp").Texture("");
            AddMinimalGeoset(w)
                .MatrixIndices({}, 0)
                .TexCoords({{1, 0}, {1, 1}, {1, 2}})
                .TexCoords({{2, 0}, {2, 1}, {2, 2}});
            EXPECT_EQ(int32_t(diffuseSet), SetTheHostGets(w.Bytes()));
        }
    }
}

// The chooser is handed what the file holds, so a geoset that names no material and one
// without sets are its to answer too.
TEST(UvSetChoice, NoMaterialOrNoSetsAtAll) {
    MdxWriter w;
    w.Material().Layer(kTexture).CoordId(0);
    w.Texture("Cape.blp");
    AddMinimalGeoset(w)
        .MatrixIndices({}, 7)
        .TexCoords({{1, 0}, {1, 1}, {1, 2}})
        .TexCoords({{2, 0}, {2, 1}, {2, 2}});
    AddMinimalGeoset(w).TexCoords({});
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result) << parsed.message();
    const GeosetRecord& unnamed = parsed.model.geosets[0];
    ASSERT_EQ(-1, unnamed.materialId);
    EXPECT_EQ(&unnamed.texCoordSets[1], ChosenTexCoordSet(parsed.model, unnamed));
    EXPECT_EQ(nullptr, ChosenTexCoordSet(parsed.model, parsed.model.geosets[1]));
}

} // namespace
