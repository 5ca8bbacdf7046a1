// Parsed models stated in code for the builder tests, and a readable form of the host's call log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mdx/parsed_model.h"
#include "reference_host/reference_host.h"

struct GeosetShape {
    std::vector<tarnvel::Vec3> positions;
    std::vector<std::vector<tarnvel::VertexInfluence>> influences; // per vertex; missing means none
    std::vector<std::array<uint32_t, 3>> triangles;
    int32_t texCoordCount = -1; // -1: one per vertex
    int32_t materialId = 0;
};

struct NodeShape {
    std::string name;
    int32_t objectId;
    int32_t parentId = -1;
};

// What the builder is handed: a parsed model that owns its arrays the way the reader leaves
// them, released with the reader's own routine, and the model file's path.
class ModelFixture {
  public:
    ModelFixture() = default;
    ~ModelFixture();
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    tarnvel::ParsedModel& parsed() { return parsed_; }
    const char* filePath() const { return filePath_.c_str(); }

    void SetPath(const std::string& filePath) { filePath_ = filePath; }
    // One material per entry with its two layers' texture ids.
    void SetMaterials(const std::vector<std::array<int32_t, 2>>& textureIds);
    void SetTextures(const std::vector<std::string>& imageNames);
    void SetGeosets(const std::vector<GeosetShape>& geosets);
    void SetBones(const std::vector<NodeShape>& bones);
    void SetHelpers(const std::vector<NodeShape>& helpers);
    void SetPivots(const std::vector<tarnvel::Vec3>& pivots);

  private:
    tarnvel::ParsedModel parsed_{};
    std::string filePath_;
};

// "Op text args" per call, "!" in front of a failed one, e.g. "AddTexture@1 0 1".
std::vector<std::string> CallLog(const ReferenceHostModel& host);

// Bit-exact comparison of floats.
uint32_t FloatBits(float value);
#define EXPECT_FLOAT_BITS(expected, actual)                                                        \
    EXPECT_EQ(FloatBits(expected), FloatBits(actual))                                              \
        << #actual " = " << (actual) << ", want " << (expected)
