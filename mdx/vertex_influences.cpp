// Per-vertex bone influences from a geoset's grouping data: each vertex names a matrix group
// (GNDX), each group has a size (MTGC), and the groups' object ids lie end to end (MATS). A
// vertex gets one entry per object id of its group that the indices hold, each weighing 1/n of
// the group's size n, its node found by object id (bones first, then helpers).
//
// The work stays linear in the file: the groups' starting indices are summed once per geoset,
// and object ids are looked up in a sorted table built once.
#include <algorithm>

#include "mdx/chunk_readers.h"
#include "mdx/model_memory.h"

namespace {

struct NodeId {
    int32_t objectId;
    int32_t node;
};

// Sorted by object id, then node number: the first entry of an id is its lowest node number,
// which is the first bone with it, else the first helper.
struct NodeLookup {
    NodeId* ids = nullptr;
    int64_t count = 0;

    int32_t Find(int32_t objectId) const {
        if (objectId < 0) return -1;
        const NodeId* begin = ids;
        const NodeId* end = ids + count;
        const NodeId* at = std::lower_bound(
            begin, end, objectId, [](const NodeId& e, int32_t id) { return e.objectId < id; });
        return at != end && at->objectId == objectId ? at->node : -1;
    }
};

template <typename Node>
void AddNodes(NodeLookup& lookup, const Node* nodes, int32_t count, int64_t firstNode) {
    for (int32_t i = 0; nodes != nullptr && i < count; ++i) {
        lookup.ids[lookup.count++] = NodeId{nodes[i].objectId, int32_t(firstNode + i)};
    }
}

int BuildNodeLookup(const ParsedModel& model, NodeLookup& lookup) {
    const int64_t bones = model.bones != nullptr && model.boneCount > 0 ? model.boneCount : 0;
    const int64_t helpers =
        model.helpers != nullptr && model.helperCount > 0 ? model.helperCount : 0;
    if (bones + helpers == 0) return 1;
    lookup.ids = AllocateArray<NodeId>(bones + helpers);
    if (lookup.ids == nullptr) return 0;
    AddNodes(lookup, model.bones, model.boneCount, 0);
    AddNodes(lookup, model.helpers, model.helperCount, model.boneCount > 0 ? model.boneCount : 0);
    std::sort(lookup.ids, lookup.ids + lookup.count, [](const NodeId& a, const NodeId& b) {
        return a.objectId != b.objectId ? a.objectId < b.objectId : a.node < b.node;
    });
    return 1;
}

int BuildGeosetInfluences(GeosetRecord& geoset, const NodeLookup& lookup) {
    if (geoset.vertices == nullptr || geoset.vertexGroups == nullptr ||
        geoset.matrixGroupSizes == nullptr || geoset.matrixGroupCount <= 0) {
        return 1;
    }
    // firstIndex[g]: where group g starts in the matrix indices, the groups laid end to end.
    uint64_t* firstIndex = AllocateArray<uint64_t>(geoset.matrixGroupCount);
    if (firstIndex == nullptr) return 0;
    uint64_t sum = 0;
    for (int32_t g = 0; g < geoset.matrixGroupCount; ++g) {
        firstIndex[g] = sum;
        sum += geoset.matrixGroupSizes[g];
    }
    const int32_t covered = std::min(geoset.vertexCount, geoset.vertexGroupCount);
    const uint64_t indexCount = geoset.matrixIndices != nullptr && geoset.matrixIndexCount > 0
                                    ? geoset.matrixIndexCount
                                    : 0;
    for (int32_t v = 0; v < covered; ++v) {
        GeosetVertex& vertex = geoset.vertices[v];
        const int32_t g = int32_t(geoset.vertexGroups[v]);
        if (g < 0 || g >= geoset.matrixGroupCount) continue;
        const int32_t n = int32_t(geoset.matrixGroupSizes[g]);
        const uint64_t first = firstIndex[g];
        if (n <= 0 || first >= indexCount) continue;
        // Only the entries that matrix indices back; each still weighs 1/n of the whole group.
        const uint64_t entries = std::min<uint64_t>(uint64_t(n), indexCount - first);
        VertexInfluence* list = AllocateArray<VertexInfluence>(int64_t(entries));
        if (list == nullptr) {
            ReleaseArray(firstIndex);
            return 0;
        }
        const float weight = 1.0f / float(n);
        for (uint64_t k = 0; k < entries; ++k) {
            list[k].node = lookup.Find(int32_t(geoset.matrixIndices[first + k]));
            list[k].weight = weight;
        }
        ReleaseArray(vertex.influences);
        vertex.influences = list;
        vertex.influenceCount = int32_t(entries);
    }
    ReleaseArray(firstIndex);
    return 1;
}

} // namespace

int BuildVertexInfluences(ParsedModel& model) {
    NodeLookup lookup;
    if (!BuildNodeLookup(model, lookup)) return 0;
    int result = 1;
    for (int32_t g = 0; result && model.geosets != nullptr && g < model.geosetCount; ++g) {
        result = BuildGeosetInfluences(model.geosets[g], lookup);
    }
    ReleaseArray(lookup.ids);
    return result;
}

int32_t FindNodeIndex(const ParsedModel& model, int32_t objectId) {
    if (objectId < 0) return -1;
    for (int32_t i = 0; model.bones != nullptr && i < model.boneCount; ++i) {
        if (model.bones[i].objectId == objectId) return i;
    }
    for (int32_t i = 0; model.helpers != nullptr && i < model.helperCount; ++i) {
        if (model.helpers[i].objectId == objectId) return model.boneCount + i;
    }
    return -1;
}
