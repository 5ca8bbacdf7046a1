// Per-vertex bone influences from a geoset's grouping data: each vertex names a matrix group
// (GNDX), each group has a size (MTGC), and the groups' object ids lie end to end (MATS). A
// vertex gets one entry per object id of its group that the indices hold, each weighing 1/n of
// the group's size n, its node found by object id (bones first, then helpers).
//
// Newer files may weigh each vertex instead (SKIN, eight bytes per vertex): four bone indices,
// then their four weights out of 255. Bone index b names matrix group b, and the vertex moves by
// w/255 with the node of that group's first object id. Such a geoset takes its influences from
// there alone; a SKIN of any other size is not used.
//
// The work stays linear in the file: the groups' starting indices are summed once per geoset,
// object ids are looked up in a sorted table built once, each matrix index once per geoset, and
// the lists of a geoset share one block, so the step makes a handful of allocations per geoset
// rather than one per vertex.
//
// The lists are the one part of the model that can grow faster than the file: every vertex of a
// group gets the group's entries, so a few thousand vertices in a group of a few thousand ids
// ask for millions of entries from a small file. Real models have a handful per vertex. The
// lists are counted first, and a file whose lists would take the plug-in's live memory past the
// bound the read command set (64 times the file's size plus 1 MiB) is refused before any list is
// made.
#include <algorithm>

#include "common/failure.h"
#include "mdx/model_memory.h"
#include "mdx/vertex_influences.h"

namespace tarnvel {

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
    TARNVEL_CHECK(lookup.ids != nullptr);
    AddNodes(lookup, model.bones, model.boneCount, 0);
    AddNodes(lookup, model.helpers, model.helperCount, model.boneCount > 0 ? model.boneCount : 0);
    std::sort(lookup.ids, lookup.ids + lookup.count, [](const NodeId& a, const NodeId& b) {
        return a.objectId != b.objectId ? a.objectId < b.objectId : a.node < b.node;
    });
    return 1;
}

// Whether any vertex of the geoset can get a list: it needs vertices, vertex groups and matrix
// groups.
bool GivesLists(const GeosetRecord& geoset) {
    return geoset.vertices != nullptr && geoset.vertexGroups != nullptr &&
           geoset.matrixGroupSizes != nullptr && geoset.matrixGroupCount > 0;
}

uint64_t IndexCount(const GeosetRecord& geoset) {
    return geoset.matrixIndices != nullptr && geoset.matrixIndexCount > 0
               ? uint64_t(geoset.matrixIndexCount)
               : 0;
}

// Where each matrix group starts in the matrix indices, the groups laid end to end; null when
// the allocation fails.
uint64_t* GroupStarts(const GeosetRecord& geoset) {
    uint64_t* firstIndex = AllocateArray<uint64_t>(geoset.matrixGroupCount);
    uint64_t sum = 0;
    for (int32_t g = 0; firstIndex != nullptr && g < geoset.matrixGroupCount; ++g) {
        firstIndex[g] = sum;
        sum += geoset.matrixGroupSizes[g];
    }
    return firstIndex;
}

// The node of every matrix index, looked up once however many vertices share it; null when the
// allocation fails.
int32_t* IndexNodes(const GeosetRecord& geoset, uint64_t indexCount, const NodeLookup& lookup) {
    int32_t* nodes = AllocateArray<int32_t>(int64_t(indexCount));
    for (uint64_t i = 0; nodes != nullptr && i < indexCount; ++i) {
        nodes[i] = lookup.Find(int32_t(geoset.matrixIndices[i]));
    }
    return nodes;
}

// How a geoset's vertices get their lists.
enum class InfluenceRule { None, MatrixGroups, Skin };

constexpr uint32_t kSkinBytesPerVertex = 8;
constexpr uint32_t kSkinSlots = 4;

bool HasSkinWeights(const GeosetRecord& geoset) {
    return geoset.skin != nullptr && geoset.vertices != nullptr && geoset.vertexCount > 0 &&
           uint64_t(uint32_t(geoset.skinCount)) ==
               kSkinBytesPerVertex * uint64_t(uint32_t(geoset.vertexCount));
}

InfluenceRule RuleOf(const GeosetRecord& geoset) {
    if (HasSkinWeights(geoset)) {
        // A bone index names a matrix group: without groups no slot moves the vertex.
        return geoset.matrixGroupSizes != nullptr && geoset.matrixGroupCount > 0
                   ? InfluenceRule::Skin
                   : InfluenceRule::None;
    }
    return GivesLists(geoset) && IndexCount(geoset) > 0 ? InfluenceRule::MatrixGroups
                                                        : InfluenceRule::None;
}

// Whether slot s of a vertex's skin gives an influence: a weight above 0, and a bone index that
// names a matrix group of the geoset.
bool SlotCounts(const GeosetRecord& geoset, const uint8_t* vertexSkin, uint32_t s) {
    return vertexSkin[kSkinSlots + s] > 0 && int32_t(vertexSkin[s]) < geoset.matrixGroupCount;
}

uint64_t SkinEntries(const GeosetRecord& geoset) {
    uint64_t entries = 0;
    for (int32_t v = 0; v < geoset.vertexCount; ++v) {
        const uint8_t* vertexSkin = geoset.skin + size_t(v) * kSkinBytesPerVertex;
        for (uint32_t s = 0; s < kSkinSlots; ++s)
            entries += SlotCounts(geoset, vertexSkin, s) ? 1u : 0u;
    }
    return entries;
}

// The part of the matrix indices that a vertex's list is made from.
struct GroupSpan {
    uint64_t first;    // where the vertex's group starts
    uint64_t entries;  // the group's ids that the indices hold
    int32_t groupSize; // n: each entry weighs 1/n
};

GroupSpan SpanOf(const GeosetRecord& geoset, const uint64_t* firstIndex, uint64_t indexCount,
                 int32_t v) {
    const int32_t g = int32_t(geoset.vertexGroups[v]);
    if (g < 0 || g >= geoset.matrixGroupCount) return GroupSpan{};
    const int32_t n = int32_t(geoset.matrixGroupSizes[g]);
    if (n <= 0 || firstIndex[g] >= indexCount) return GroupSpan{};
    return GroupSpan{firstIndex[g], std::min<uint64_t>(uint64_t(n), indexCount - firstIndex[g]), n};
}

int32_t CoveredVertices(const GeosetRecord& geoset) {
    return std::min(geoset.vertexCount, geoset.vertexGroupCount);
}

// Entries of all the geoset's lists.
uint64_t ListEntries(const GeosetRecord& geoset, const uint64_t* firstIndex) {
    const uint64_t indexCount = IndexCount(geoset);
    const int32_t covered = CoveredVertices(geoset);
    uint64_t entries = 0;
    for (int32_t v = 0; v < covered; ++v) {
        entries += SpanOf(geoset, firstIndex, indexCount, v).entries;
    }
    return entries;
}

// What making a geoset's lists needs besides the lists: its group starts and index nodes.
uint64_t ScratchBytes(const GeosetRecord& geoset) {
    if (RuleOf(geoset) == InfluenceRule::None) return 0;
    return uint64_t(geoset.matrixGroupCount) * sizeof(uint64_t) +
           IndexCount(geoset) * sizeof(int32_t);
}

// Adds the bytes of a geoset's lists to total. Answers 0 when the group starts cannot be
// allocated.
int AddListBytes(const GeosetRecord& geoset, uint64_t& total) {
    const InfluenceRule rule = RuleOf(geoset);
    if (rule == InfluenceRule::Skin) total += SkinEntries(geoset) * sizeof(VertexInfluence);
    if (rule != InfluenceRule::MatrixGroups) return 1;
    uint64_t* firstIndex = GroupStarts(geoset);
    TARNVEL_CHECK(firstIndex != nullptr);
    total += ListEntries(geoset, firstIndex) * sizeof(VertexInfluence);
    ReleaseArray(firstIndex);
    return 1;
}

// Whether every list fits in what the memory bound leaves beside what the plug-in holds now (the
// file's buffer, the parsed model, the lookup table) and, while a geoset's lists are made, its
// group starts and index nodes. Without a bound every list fits.
int ListsFitTheBound(const ParsedModel& model) {
    const uint64_t bound = MemoryBound();
    if (bound == 0) return 1;
    const uint64_t held = LiveBytes();
    TARNVEL_CHECK(held < bound, FailureKind::MemoryPastBound, held, bound, MemoryBoundFileSize());
    const uint64_t limit = bound - held;
    uint64_t lists = 0;
    for (int32_t g = 0; model.geosets != nullptr && g < model.geosetCount; ++g) {
        const GeosetRecord& geoset = model.geosets[g];
        TARNVEL_CHECK(AddListBytes(geoset, lists));
        TARNVEL_CHECK(lists + ScratchBytes(geoset) <= limit, FailureKind::InfluencesPastBound,
                      lists, MemoryBoundFileSize());
    }
    return 1;
}

// The one block of entries that a geoset's lists lie in, end to end; the geoset owns it. Null when
// it cannot be allocated.
VertexInfluence* NewInfluenceBlock(GeosetRecord& geoset, uint64_t entries) {
    geoset.influenceBlock = AllocateArray<VertexInfluence>(int64_t(entries));
    return geoset.influenceBlock;
}

// Lays the lists of the geoset's vertices end to end in one block that the geoset owns.
int FillInfluenceBlock(GeosetRecord& geoset, const uint64_t* firstIndex, const int32_t* nodes) {
    const uint64_t indexCount = IndexCount(geoset);
    const uint64_t entries = ListEntries(geoset, firstIndex);
    if (entries == 0) return 1;
    VertexInfluence* list = NewInfluenceBlock(geoset, entries);
    TARNVEL_CHECK(list != nullptr);
    const int32_t covered = CoveredVertices(geoset);
    for (int32_t v = 0; v < covered; ++v) {
        const GroupSpan span = SpanOf(geoset, firstIndex, indexCount, v);
        if (span.entries == 0) continue;
        // Only the entries that matrix indices back; each still weighs 1/n of the whole group.
        const float weight = 1.0f / float(span.groupSize);
        const int32_t* spanNodes = nodes + span.first;
        for (uint64_t k = 0; k < span.entries; ++k) {
            list[k].node = spanNodes[k];
            list[k].weight = weight;
        }
        GeosetVertex& vertex = geoset.vertices[v];
        vertex.influences = list;
        vertex.influenceCount = int32_t(span.entries);
        list += span.entries;
    }
    return 1;
}

// The skin's lists, laid end to end in one block that the geoset owns. nodes is null when the
// geoset has no matrix indices: every group's node is then none.
int FillSkinBlock(GeosetRecord& geoset, const uint64_t* firstIndex, const int32_t* nodes) {
    const uint64_t entries = SkinEntries(geoset);
    if (entries == 0) return 1;
    VertexInfluence* list = NewInfluenceBlock(geoset, entries);
    TARNVEL_CHECK(list != nullptr);
    const uint64_t indexCount = IndexCount(geoset);
    for (int32_t v = 0; v < geoset.vertexCount; ++v) {
        const uint8_t* vertexSkin = geoset.skin + size_t(v) * kSkinBytesPerVertex;
        int32_t count = 0;
        for (uint32_t s = 0; s < kSkinSlots; ++s) {
            if (!SlotCounts(geoset, vertexSkin, s)) continue;
            const uint32_t group = vertexSkin[s];
            // The group's first object id, when the group has one that the indices hold.
            const bool named = geoset.matrixGroupSizes[group] > 0 && firstIndex[group] < indexCount;
            list[count].node = nodes != nullptr && named ? nodes[firstIndex[group]] : -1;
            list[count].weight = float(vertexSkin[kSkinSlots + s]) / 255.0f;
            ++count;
        }
        if (count == 0) continue;
        geoset.vertices[v].influences = list;
        geoset.vertices[v].influenceCount = count;
        list += count;
    }
    return 1;
}

int BuildGeosetInfluences(GeosetRecord& geoset, const NodeLookup& lookup) {
    const InfluenceRule rule = RuleOf(geoset);
    if (rule == InfluenceRule::None) return 1;
    const uint64_t indexCount = IndexCount(geoset);
    uint64_t* firstIndex = GroupStarts(geoset);
    int32_t* nodes =
        firstIndex != nullptr && indexCount > 0 ? IndexNodes(geoset, indexCount, lookup) : nullptr;
    int result = firstIndex != nullptr && (indexCount == 0 || nodes != nullptr);
    if (result) {
        result = rule == InfluenceRule::Skin ? FillSkinBlock(geoset, firstIndex, nodes)
                                             : FillInfluenceBlock(geoset, firstIndex, nodes);
    }
    ReleaseArray(nodes);
    ReleaseArray(firstIndex);
    return result;
}

} // namespace

int BuildVertexInfluences(ParsedModel& model) {
    NodeLookup lookup;
    TARNVEL_CHECK(BuildNodeLookup(model, lookup));
    int result = ListsFitTheBound(model);
    for (int32_t g = 0; result && model.geosets != nullptr && g < model.geosetCount; ++g) {
        result = BuildGeosetInfluences(model.geosets[g], lookup);
    }
    ReleaseArray(lookup.ids);
    return result;
}

} // namespace tarnvel
