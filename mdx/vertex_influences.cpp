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
// Every entry of a group weighs the same, so a geoset holds each group's list once: one block
// with an entry per matrix index, its node and its group's weight, and a vertex's list is its
// group's part of that block, shared with the group's other vertices. Skin weights differ from
// vertex to vertex, so there each vertex has a list of its own, laid end to end in one block.
//
// The work stays linear in the file: the groups' starting indices are summed once per geoset,
// object ids are looked up in a sorted table built once, each matrix index (or skin slot) once
// per geoset, and a geoset's lists lie in one block, so the step makes a handful of allocations
// per geoset rather than one per vertex.
//
// The lists are the one part of an import that can grow faster than the file: every vertex of a
// group has the group's entries, and the builder gives the host a copy of them per vertex, so a
// few thousand vertices in a group of a few thousand ids ask for millions of entries from a small
// file. Real models have a handful per vertex. The lists are counted first, and a file whose
// lists would take the plug-in's live memory past the bound the read command set (64 times the
// file's size plus 1 MiB) is refused before any list is made.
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
    const int32_t n = CountIn(nodes, count);
    for (int32_t i = 0; i < n; ++i)
        lookup.ids[lookup.count++] = NodeId{nodes[i].objectId, int32_t(firstNode + i)};
}

int BuildNodeLookup(const ParsedModel& model, NodeLookup& lookup) {
    const int64_t bones = CountIn(model.bones, model.boneCount);
    const int64_t helpers = CountIn(model.helpers, model.helperCount);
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
    return CountIn(geoset.vertices, geoset.vertexCount) > 0 &&
           CountIn(geoset.vertexGroups, geoset.vertexGroupCount) > 0 &&
           CountIn(geoset.matrixGroupSizes, geoset.matrixGroupCount) > 0;
}

uint64_t IndexCount(const GeosetRecord& geoset) {
    return uint64_t(CountIn(geoset.matrixIndices, geoset.matrixIndexCount));
}

// Where each matrix group starts in the matrix indices, the groups laid end to end; null when
// the allocation fails.
uint64_t* GroupStarts(const GeosetRecord& geoset) {
    uint64_t* firstIndex = AllocateArray<uint64_t>(geoset.matrixGroupCount);
    if (firstIndex == nullptr) return nullptr;
    uint64_t sum = 0;
    for (int32_t g = 0; g < geoset.matrixGroupCount; ++g) {
        firstIndex[g] = sum;
        sum += geoset.matrixGroupSizes[g];
    }
    return firstIndex;
}

// The node of matrix index i.
int32_t IndexNode(const GeosetRecord& geoset, uint64_t i, const NodeLookup& lookup) {
    return lookup.Find(int32_t(geoset.matrixIndices[i]));
}

// How a geoset's vertices get their lists.
enum class InfluenceRule { None, MatrixGroups, Skin };

constexpr uint32_t kSkinBytesPerVertex = 8;
constexpr uint32_t kSkinSlots = 4;

bool HasSkinWeights(const GeosetRecord& geoset) {
    return CountIn(geoset.skin, geoset.skinCount) > 0 &&
           CountIn(geoset.vertices, geoset.vertexCount) > 0 &&
           uint64_t(uint32_t(geoset.skinCount)) ==
               kSkinBytesPerVertex * uint64_t(uint32_t(geoset.vertexCount));
}

InfluenceRule RuleOf(const GeosetRecord& geoset) {
    if (HasSkinWeights(geoset)) {
        // A bone index names a matrix group: without groups no slot moves the vertex.
        return CountIn(geoset.matrixGroupSizes, geoset.matrixGroupCount) > 0 ? InfluenceRule::Skin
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

// The part of the matrix indices that a group's list is made from: an empty or out-of-range
// group has none, a group the indices hold only partly only that part.
struct GroupSpan {
    uint64_t first;    // where the group starts
    uint64_t entries;  // the group's ids that the indices hold
    int32_t groupSize; // n: each entry weighs 1/n
};

GroupSpan SpanOfGroup(const GeosetRecord& geoset, const uint64_t* firstIndex, uint64_t indexCount,
                      int32_t g) {
    if (g < 0 || g >= geoset.matrixGroupCount) return GroupSpan{};
    const int32_t n = int32_t(geoset.matrixGroupSizes[g]);
    if (n <= 0 || firstIndex[g] >= indexCount) return GroupSpan{};
    return GroupSpan{firstIndex[g], std::min<uint64_t>(uint64_t(n), indexCount - firstIndex[g]), n};
}

// The span of vertex v's group: the vertex's list.
GroupSpan SpanOf(const GeosetRecord& geoset, const uint64_t* firstIndex, uint64_t indexCount,
                 int32_t v) {
    return SpanOfGroup(geoset, firstIndex, indexCount, int32_t(geoset.vertexGroups[v]));
}

int32_t CoveredVertices(const GeosetRecord& geoset) {
    return std::min(geoset.vertexCount, geoset.vertexGroupCount);
}

// Entries of all the geoset's lists, each vertex with a copy of its group's list.
uint64_t ListEntries(const GeosetRecord& geoset, const uint64_t* firstIndex) {
    const uint64_t indexCount = IndexCount(geoset);
    const int32_t covered = CoveredVertices(geoset);
    uint64_t entries = 0;
    for (int32_t v = 0; v < covered; ++v) {
        entries += SpanOf(geoset, firstIndex, indexCount, v).entries;
    }
    return entries;
}

// What making a geoset's lists took besides the lists when each vertex had a copy of its group's:
// its group starts and the node of every matrix index.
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
// file's buffer, the parsed model, the lookup table). Without a bound every list fits.
//
// The figure is what the lists took when every vertex had a copy of its group's list, with a
// geoset's group starts and the node of each of its matrix indices beside them, though a geoset
// now holds each group's list once: the files refused stay the ones refused before, and a copy
// per vertex is what the builder gives the host. Where the group block is the larger (ids that
// few vertices name), it takes 8 bytes for each 4-byte id of the file, a small part of the 256
// bytes that id adds to the bound.
int ListsFitTheBound(const ParsedModel& model) {
    const uint64_t bound = MemoryBound();
    if (bound == 0) return 1;
    const uint64_t held = LiveBytes();
    TARNVEL_CHECK(held < bound, FailureKind::MemoryPastBound, held, bound, MemoryBoundFileSize());
    const uint64_t limit = bound - held;
    uint64_t lists = 0;
    for (const GeosetRecord& geoset : Records(model.geosets, model.geosetCount)) {
        TARNVEL_CHECK(AddListBytes(geoset, lists));
        TARNVEL_CHECK(lists + ScratchBytes(geoset) <= limit, FailureKind::InfluencesPastBound,
                      lists, MemoryBoundFileSize());
    }
    return 1;
}

// The one block of entries that a geoset's lists lie in; the geoset owns it. Null when it cannot
// be allocated.
VertexInfluence* NewInfluenceBlock(GeosetRecord& geoset, uint64_t entries) {
    geoset.influenceBlock = AllocateArray<VertexInfluence>(int64_t(entries));
    return geoset.influenceBlock;
}

// Every group's list once, where the matrix indices lay the group out: the entry of an index is
// its node and its group's weight. An index that no group's list holds is never pointed at.
int FillGroupBlock(GeosetRecord& geoset, const uint64_t* firstIndex, const NodeLookup& lookup) {
    const uint64_t indexCount = IndexCount(geoset);
    VertexInfluence* block = NewInfluenceBlock(geoset, indexCount);
    TARNVEL_CHECK(block != nullptr);
    for (int32_t g = 0; g < geoset.matrixGroupCount; ++g) {
        const GroupSpan span = SpanOfGroup(geoset, firstIndex, indexCount, g);
        if (span.entries == 0) continue;
        // Only the entries that matrix indices back; each still weighs 1/n of the whole group.
        const float weight = 1.0f / float(span.groupSize);
        for (uint64_t i = span.first; i < span.first + span.entries; ++i) {
            block[i].node = IndexNode(geoset, i, lookup);
            block[i].weight = weight;
        }
    }
    return 1;
}

// Points every vertex that names a group with entries at its group's list in the block.
void PointAtGroupLists(GeosetRecord& geoset, const uint64_t* firstIndex) {
    const uint64_t indexCount = IndexCount(geoset);
    const int32_t covered = CoveredVertices(geoset);
    for (int32_t v = 0; v < covered; ++v) {
        const GroupSpan span = SpanOf(geoset, firstIndex, indexCount, v);
        if (span.entries == 0) continue;
        GeosetVertex& vertex = geoset.vertices[v];
        vertex.influences = geoset.influenceBlock + span.first;
        vertex.influenceCount = int32_t(span.entries);
    }
}

int GiveGroupLists(GeosetRecord& geoset, const uint64_t* firstIndex, const NodeLookup& lookup) {
    TARNVEL_CHECK(FillGroupBlock(geoset, firstIndex, lookup));
    PointAtGroupLists(geoset, firstIndex);
    return 1;
}

// The skin's lists, laid end to end in one block that the geoset owns.
int FillSkinBlock(GeosetRecord& geoset, const uint64_t* firstIndex, const NodeLookup& lookup) {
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
            list[count].node = named ? IndexNode(geoset, firstIndex[group], lookup) : -1;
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
    uint64_t* firstIndex = GroupStarts(geoset);
    int result = firstIndex != nullptr;
    if (result) {
        result = rule == InfluenceRule::Skin ? FillSkinBlock(geoset, firstIndex, lookup)
                                             : GiveGroupLists(geoset, firstIndex, lookup);
    }
    ReleaseArray(firstIndex);
    return result;
}

} // namespace

int BuildVertexInfluences(ParsedModel& model) {
    NodeLookup lookup;
    TARNVEL_CHECK(BuildNodeLookup(model, lookup));
    int result = ListsFitTheBound(model);
    const int32_t geosets = CountIn(model.geosets, model.geosetCount);
    for (int32_t g = 0; result && g < geosets; ++g)
        result = BuildGeosetInfluences(model.geosets[g], lookup);
    ReleaseArray(lookup.ids);
    return result;
}

} // namespace tarnvel
