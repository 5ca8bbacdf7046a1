/*
 * Gives the parsed model its arrays between the counting and reading passes, and takes them back
 * at the end. Allocation relies on the counts already being final, since each array is sized once
 * from its count. A failure part way leaves the earlier arrays in the model, for
 * ReleaseParsedModel to free.
 */
#include "mdx/parsed_model.h"

#include <cstring>

#include "common/failure.h"
#include "mdx/model_memory.h"

namespace tarnvel {

namespace {

// One zero-filled array of exactly count records; no array for a count of 0 or less.
template <typename T>
bool AllocateRecords(int32_t count, T*& array) {
    // An absent kind of record is a success that leaves the pointer as it was, so only a failed
    // allocation answers false.
    if (count <= 0) return true;
    array = AllocateArray<T>(count);
    return array != nullptr;
}

template <typename Node>
void ReleaseNodes(int32_t count, Node*& nodes) {
    // The key arrays are reachable only through the nodes, so they go first.
    for (Node& node : Records(nodes, count)) {
        ReleaseArray(node.translationKeys);
        ReleaseArray(node.rotationKeys);
        ReleaseArray(node.scalingKeys);
    }
    ReleaseArray(nodes);
}

void ReleaseGeoset(GeosetRecord& geoset) {
    // The vertices' lists point into the block and go with it.
    ReleaseArray(geoset.influenceBlock);
    ReleaseArray(geoset.vertices);
    ReleaseArray(geoset.triangles);
    ReleaseArray(geoset.vertexGroups);
    ReleaseArray(geoset.matrixGroupSizes);
    ReleaseArray(geoset.matrixIndices);
    // The geoset's texCoordSets stays untouched: it points into the model's own array, which is
    // freed once there.
    ReleaseArray(geoset.skin);
}

} // namespace

int AllocateModelArrays(ParsedModel& model) {
    TARNVEL_CHECK(AllocateRecords(model.geosetCount, model.geosets));
    TARNVEL_CHECK(AllocateRecords(model.texCoordSetCount, model.texCoordSets));
    TARNVEL_CHECK(AllocateRecords(model.sequenceCount, model.sequences));
    TARNVEL_CHECK(AllocateRecords(model.materialCount, model.materials));
    // Zero would name the first texture and coordinate set, so unused layers need -1 before the
    // reading pass.
    for (MaterialRecord& material : Records(model.materials, model.materialCount)) {
        material.textureIds[0] = -1;
        material.textureIds[1] = -1;
        material.coordIds[0] = -1;
        material.coordIds[1] = -1;
    }
    TARNVEL_CHECK(AllocateRecords(model.textureCount, model.textures));
    TARNVEL_CHECK(AllocateRecords(model.boneCount, model.bones));
    TARNVEL_CHECK(AllocateRecords(model.helperCount, model.helpers));
    TARNVEL_CHECK(AllocateRecords(model.pivotCount, model.pivots));
    return 1;
}

void ReleaseParsedModel(ParsedModel& model) {
    ReleaseArray(model.sequences);
    ReleaseArray(model.materials);
    ReleaseArray(model.textures);
    ReleaseArray(model.pivots);
    ReleaseNodes(model.boneCount, model.bones);
    ReleaseNodes(model.helperCount, model.helpers);
    for (GeosetRecord& geoset : Records(model.geosets, model.geosetCount))
        ReleaseGeoset(geoset);
    ReleaseArray(model.geosets);
    for (TexCoordSet& set : Records(model.texCoordSets, model.texCoordSetCount))
        ReleaseArray(set.texCoords);
    ReleaseArray(model.texCoordSets);
    // Clearing counts along with pointers leaves nothing for a second release to free.
    std::memset(&model, 0, sizeof model);
}

} // namespace tarnvel
