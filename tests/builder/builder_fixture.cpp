/*
 * Builds a parsed model in memory from short shape descriptions, as a reader would leave it, and
 * turns what a reference host recorded into text that can be compared. Each setter allocates and
 * fills its own part of the one parsed model, so the setters may run in any order, and the
 * destructor releases what they allocated. Ids and indices are stored as given, without checking
 * them against the other arrays, so inconsistent models can be built too.
 */
#include "tests/builder/builder_fixture.h"

#include <cstring>

#include "mdx/model_memory.h"

using namespace tarnvel;

namespace {

// Clearing the field first leaves zeros after the text, and copying at most capacity - 1 bytes
// keeps the last one as NUL: with a capacity of 8, a text of 8 characters keeps 7.
void CopyText(char* field, size_t capacity, const std::string& text) {
    std::memset(field, 0, capacity);
    std::memcpy(field, text.data(), text.size() < capacity ? text.size() : capacity - 1);
}

// Count and array are references to the model's own fields, so one body serves both bones and
// helpers.
template <typename Node>
void FillNodes(const std::vector<NodeShape>& specs, int32_t& count, Node*& nodes) {
    count = static_cast<int32_t>(specs.size());
    nodes = AllocateArray<Node>(count);
    for (size_t i = 0; i < specs.size(); ++i) {
        CopyText(nodes[i].name, sizeof nodes[i].name, specs[i].name);
        nodes[i].objectId = specs[i].objectId;
        nodes[i].parentId = specs[i].parentId;
    }
}

} // namespace

ModelFixture::~ModelFixture() {
    ReleaseParsedModel(parsed_);
}

void ModelFixture::SetMaterials(const std::vector<std::array<int32_t, 2>>& textureIds) {
    ParsedModel& model = parsed();
    model.materialCount = static_cast<int32_t>(textureIds.size());
    model.materials = AllocateArray<MaterialRecord>(model.materialCount);
    for (size_t i = 0; i < textureIds.size(); ++i) {
        // What the reader left in the name is overwritten by the builder.
        CopyText(model.materials[i].name, sizeof model.materials[i].name, "from the file");
        model.materials[i].textureIds[0] = textureIds[i][0];
        model.materials[i].textureIds[1] = textureIds[i][1];
    }
}

void ModelFixture::SetTextures(const std::vector<std::string>& imageNames) {
    ParsedModel& model = parsed();
    model.textureCount = static_cast<int32_t>(imageNames.size());
    model.textures = AllocateArray<TextureRecord>(model.textureCount);
    for (size_t i = 0; i < imageNames.size(); ++i)
        CopyText(model.textures[i].imageName, sizeof model.textures[i].imageName, imageNames[i]);
}

void ModelFixture::SetGeosets(const std::vector<GeosetShape>& geosets) {
    ParsedModel& model = parsed();
    model.geosetCount = static_cast<int32_t>(geosets.size());
    model.geosets = AllocateArray<GeosetRecord>(model.geosetCount);
    // One texture coordinate set per geoset, in the model's block as the reader lays them out.
    model.texCoordSetCount = model.geosetCount;
    model.texCoordSets = AllocateArray<TexCoordSet>(model.texCoordSetCount);
    for (size_t g = 0; g < geosets.size(); ++g) {
        const GeosetShape& shape = geosets[g];
        GeosetRecord& geoset = model.geosets[g];
        CopyText(geoset.name, sizeof geoset.name, "from the file");
        geoset.materialId = shape.materialId;
        geoset.vertexCount = static_cast<int32_t>(shape.positions.size());
        geoset.vertices = AllocateArray<GeosetVertex>(geoset.vertexCount);
        // The lists end to end in the geoset's one block, as the reader lays them out.
        size_t entries = 0;
        // Lists beyond the last vertex are not counted, matching the fill loop below, so the block
        // has exactly the entries that loop writes.
        for (size_t v = 0; v < shape.positions.size() && v < shape.influences.size(); ++v)
            entries += shape.influences[v].size();
        geoset.influenceBlock = AllocateArray<VertexInfluence>(static_cast<int64_t>(entries));
        VertexInfluence* list = geoset.influenceBlock;
        for (size_t v = 0; v < shape.positions.size(); ++v) {
            GeosetVertex& vertex = geoset.vertices[v];
            vertex.position = shape.positions[v];
            // A vertex without a list takes nothing from the block: with lists of 2, 0 and 1
            // entries, the first vertex points at entry 0 and the third at entry 2.
            if (v >= shape.influences.size() || shape.influences[v].empty()) continue;
            vertex.influenceCount = static_cast<int32_t>(shape.influences[v].size());
            vertex.influences = list;
            for (const VertexInfluence& influence : shape.influences[v])
                *list++ = influence;
        }
        geoset.triangleCount = static_cast<int32_t>(shape.triangles.size());
        geoset.triangles = AllocateArray<GeosetTriangle>(geoset.triangleCount);
        for (size_t f = 0; f < shape.triangles.size(); ++f) {
            geoset.triangles[f].cornerCount = 3;
            for (size_t k = 0; k < 3; ++k) {
                geoset.triangles[f].corners[k] = shape.triangles[f][k];
                // Keeps the largest index over all corners: triangles 0 1 2 and 2 1 5 give 5, even
                // if the geoset has fewer vertices.
                if (shape.triangles[f][k] > geoset.highestCorner)
                    geoset.highestCorner = shape.triangles[f][k];
            }
        }
        geoset.texCoordSetCount = 1;
        // Points into the model's block and owns nothing itself; set g belongs to geoset g.
        geoset.texCoordSets = &model.texCoordSets[g];
        TexCoordSet& set = geoset.texCoordSets[0];
        // A negative count asks for one coordinate per vertex; 0 or more is taken as it is, so it
        // may differ from the vertex count.
        set.texCoordCount = shape.texCoordCount < 0 ? geoset.vertexCount : shape.texCoordCount;
        set.texCoords = AllocateArray<TexCoord>(set.texCoordCount);
        // Gives (0.125, 1), (0.375, 0.75), (0.625, 0.5) and so on: u and v are never equal, so
        // swapped or misplaced coordinates show.
        for (int32_t t = 0; t < set.texCoordCount; ++t)
            set.texCoords[t] = TexCoord{0.25f * static_cast<float>(t) + 0.125f,
                                        1.0f - 0.25f * static_cast<float>(t)};
    }
}

void ModelFixture::SetBones(const std::vector<NodeShape>& bones) {
    FillNodes(bones, parsed().boneCount, parsed().bones);
}

void ModelFixture::SetHelpers(const std::vector<NodeShape>& helpers) {
    FillNodes(helpers, parsed().helperCount, parsed().helpers);
}

// The number of pivots follows this list alone, not the bones and helpers.
void ModelFixture::SetPivots(const std::vector<Vec3>& pivots) {
    ParsedModel& model = parsed();
    model.pivotCount = static_cast<int32_t>(pivots.size());
    model.pivots = AllocateArray<PivotPoint>(model.pivotCount);
    for (size_t i = 0; i < pivots.size(); ++i)
        model.pivots[i] = pivots[i];
}

// One line per call, in call order: a failed call on target 0 with the argument 12 reads "!", the
// operation's name, then "@0 12". A target of -1 and an empty text are left out.
std::vector<std::string> CallLog(const ReferenceHostModel& host) {
    std::vector<std::string> log;
    for (const HostCall& call : host.calls()) {
        std::string line = call.failed ? "!" : "";
        line += HostOpName(call.op);
        if (call.target >= 0) line.append("@").append(std::to_string(call.target));
        if (!call.text.empty()) line.append(" ").append(call.text);
        for (int32_t arg : call.args)
            line.append(" ").append(std::to_string(arg));
        log.push_back(line);
    }
    return log;
}

uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
