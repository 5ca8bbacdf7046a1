// Parsed models stated in code for the builder tests, and a readable form of the host's call log.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reference_host/reference_host.h"
#include "shell/import_state.h"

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

// An import state whose parsed model owns its arrays the way the reader leaves them, released
// with the state's own routine.
class ModelFixture {
  public:
    ModelFixture();
    ~ModelFixture();
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    tarnvel::ImportState& state() { return *state_; }
    tarnvel::ParsedModel& parsed() { return state_->parsed; }

    void SetPath(const std::string& filePath, const std::string& fileName);
    // One material per entry with its two layers' texture ids.
    void SetMaterials(const std::vector<std::array<int32_t, 2>>& textureIds);
    void SetTextures(const std::vector<std::string>& imageNames);
    void SetGeosets(const std::vector<GeosetShape>& geosets);
    void SetBones(const std::vector<NodeShape>& bones);
    void SetHelpers(const std::vector<NodeShape>& helpers);
    void SetPivots(const std::vector<tarnvel::Vec3>& pivots);

  private:
    std::unique_ptr<tarnvel::ImportState> state_;
};

// "Op text args" per call, "!" in front of a failed one, e.g. "AddTexture@1 0 1".
std::vector<std::string> CallLog(const ReferenceHostModel& host);

// Bit-exact comparison of floats.
uint32_t FloatBits(float value);
#define EXPECT_FLOAT_BITS(expected, actual)                                                        \
    EXPECT_EQ(FloatBits(expected), FloatBits(actual))                                              \
        << #actual " = " << (actual) << ", want " << (expected)
