/*
 * Builds a model file in memory from little more than a byte count. MakePlan turns the size into
 * counts, a byte share per node and a grid shape per geoset; the Add functions then feed one
 * MdxWriter from that plan, and GenerateModel adds up what they made. GeosetBytes, FixedBytes and
 * KeyBytesOf predict what the writer will emit, so a change to what is written needs a matching
 * change there. One Random runs through the geosets and then the nodes, so the order of those
 * calls shapes the bytes.
 */
#include "bench/model_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mdx_writer/mdx_writer.h"

using namespace tarnvel;

namespace {

// Fixed shape of the animation: every sequence lasts this long, with a gap before the next.
constexpr uint32_t kSequenceLength = 2000;
constexpr uint32_t kSequenceStride = 3000;
// Vertices of one geoset of a large model; real models keep geosets to a few thousand.
constexpr int64_t kGeosetVertices = 2400;
// Share of the bytes (after the fixed chunks) that the skeleton takes; the rest is geometry.
constexpr double kNodeShare = 0.24;

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return std::max(low, std::min(high, value));
}

// A small deterministic generator, so that one size always yields one file.
struct Random {
    uint32_t state;
    uint32_t Next() {
        // The state wraps modulo 2^32. The low bits of such a generator repeat soonest, so the
        // lowest eight are dropped, which leaves a 24-bit result.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }
    float Unit() { return float(Next() & 0xFFFF) / 65535.0f; }
};

// A key is a 4-byte time and its floats, 4 + 12 = 16 bytes here and 4 + 16 = 20 for a quaternion.
// Types above 1 add two tangents the size of the value: 40 and 52.
uint32_t Vec3KeyBytes(uint32_t type) {
    return type > 1 ? 40 : 16;
}
uint32_t QuaternionKeyBytes(uint32_t type) {
    return type > 1 ? 52 : 20;
}

// The interpolation types of node i's tracks; scaling is present on every other node only.
struct NodeTracks {
    uint32_t translationType;
    uint32_t rotationType;
    bool scaling;
    uint32_t scalingType;
};

NodeTracks TracksOf(int32_t node) {
    NodeTracks t;
    t.translationType = node % 3 == 0 ? 2 : 1; // hermite or linear
    t.rotationType = node % 4 == 1 ? 3 : 1;    // bezier or linear
    t.scaling = node % 2 == 0;
    t.scalingType = node % 4 == 0 ? 0 : 3; // none or bezier
    return t;
}

// The cost of one more key in each of the node's tracks, which are all equally long. Node 6 costs
// 40 + 20 + 40 = 100 bytes; node 1, without scaling, costs 16 + 52 = 68.
uint32_t KeyBytesOf(const NodeTracks& t) {
    return Vec3KeyBytes(t.translationType) + QuaternionKeyBytes(t.rotationType) +
           (t.scaling ? Vec3KeyBytes(t.scalingType) : 0);
}

uint32_t TrackCountOf(const NodeTracks& t) {
    return t.scaling ? 3 : 2;
}

struct Plan {
    int32_t sequences;
    int32_t bones;
    int32_t helpers;
    int32_t materials;
    int32_t textures;
    int32_t geosets;
    int64_t nodeBytesPerNode;
    std::vector<int32_t> columns; // per geoset: vertices around the wrapped grid
    std::vector<int32_t> rows;    // per geoset: rings of the grid
};

// At most 64, so a group number fits the byte each vertex stores, and fewer than the rings, so no
// band is empty.
int32_t MatrixGroupsOf(int32_t rows) {
    return int32_t(Clamp(rows / 2, 1, 64));
}
int32_t UvSetsOf(int32_t geoset) {
    return geoset % 3 == 2 ? 2 : 1;
}

// Bytes of one geoset entry of the GEOS chunk, size word included.
int64_t GeosetBytes(int64_t columns, int64_t rows, int32_t uvSets, int32_t sequences) {
    const int64_t v = columns * rows;
    const int64_t t = 2 * columns * (rows - 1);
    const int64_t groups = MatrixGroupsOf(int32_t(rows));
    const int64_t indices = groups * 5 / 2 + 1; // sizes cycle through 1..4
    // In order: the size word, positions and normals, one face type and one face group, three
    // 16-bit corners per triangle, a group byte per vertex, the group sizes, the matrix indices
    // with a 28-byte extent per sequence, and the UV sets. An 8 by 2 grid with one UV set and 3
    // sequences comes to 860 bytes.
    return 4 + (8 + 12 * v) * 2 + (8 + 4) * 2 + (8 + 6 * t) + (8 + v) + (8 + 4 * groups) +
           (8 + 4 * indices + 44 + 28 * sequences) + 8 + uvSets * (8 + 8 * v);
}

int64_t FixedBytes(const Plan& p) {
    int64_t bytes = 4 + 12 + 8 + 372;                                   // magic, VERS, MODL
    bytes += 8 + 132 * int64_t(p.sequences);                            // SEQS
    bytes += 8 + 268 * int64_t(p.textures);                             // TEXS
    bytes += 8 + 12 * int64_t(p.bones + p.helpers);                     // PIVT
    bytes += 8 + 8 + int64_t(p.materials) * (20 + 2 * 28 + 16 + 4 * 8); // MTLS, roughly
    bytes += 8 + int64_t(p.geosets) * (28 + 16 + 2 * p.sequences * 8);  // GEOA, roughly
    return bytes;
}

Plan MakePlan(uint64_t target) {
    const int64_t t = int64_t(std::min<uint64_t>(target, uint64_t(1) << 40));
    Plan p{};
    // A target of 1 MB gives 3 + 8 = 11 sequences, 6 + 21 = 27 bones, 4 helpers, 7 geosets, 4
    // materials and 5 textures.
    p.sequences = int32_t(Clamp(3 + t / (128 << 10), 3, 16));
    p.bones = int32_t(Clamp(6 + t / (48 << 10), 6, 200));
    p.helpers = std::max<int32_t>(2, p.bones / 6);
    // A first guess of the geoset count fixes the counts of the small chunks.
    const int64_t perVertex = 12 + 12 + 6 * 2 + 1 + 8 * 4 / 3;
    p.geosets = int32_t(
        Clamp(int64_t(double(t) * (1 - kNodeShare)) / (perVertex * kGeosetVertices), 1, 1 << 20));
    p.materials = int32_t(Clamp(1 + p.geosets / 2, 1, 40));
    p.textures = p.materials + 1;

    // The lower bounds here and below keep each share positive, so a very small target gives a
    // file longer than asked.
    const int64_t rest = std::max<int64_t>(t - FixedBytes(p), 2048);
    const int32_t nodes = p.bones + p.helpers;
    // 160 covers the 96 + 8 + 48 bytes that AddNode subtracts for a bone with three tracks, and
    // leaves 8.
    p.nodeBytesPerNode = std::max<int64_t>(int64_t(double(rest) * kNodeShare) / nodes, 160);
    int64_t geometry = rest - p.nodeBytesPerNode * nodes;

    // Split the geometry bytes evenly; each geoset is a grid of about the same vertex count.
    for (int32_t g = 0; g < p.geosets; ++g) {
        // What is left is divided anew among the geosets still to come, so the rounding of one
        // passes on to those after it.
        const int64_t budget = geometry / (p.geosets - g);
        const int32_t uv = UvSetsOf(g);
        const int64_t perV = 12 + 12 + 12 + 1 + 8 * uv;
        // Estimated from a small sample grid: with one UV set and 3 sequences it is 860 - 45 * 16
        // = 140 bytes.
        const int64_t overhead = GeosetBytes(8, 2, uv, p.sequences) - perV * 16;
        const int64_t v = std::max<int64_t>((budget - overhead) / perV, 24);
        // 2400 vertices give 48 columns and (2400 + 24) / 48 = 50 rows. There must be two rows or
        // more, as AddGeoset divides by rows - 1.
        int64_t columns = Clamp(int64_t(std::sqrt(double(v))), 4, 120);
        int64_t rows = std::max<int64_t>(2, (v + columns / 2) / columns);
        // AddGeoset casts corner numbers to uint16_t without a check and relies on this bound.
        while (columns * rows > 65535)
            --rows; // 16-bit corner indices
        p.columns.push_back(int32_t(columns));
        p.rows.push_back(int32_t(rows));
        geometry -= GeosetBytes(columns, rows, uv, p.sequences);
    }
    return p;
}

uint32_t TotalTime(const Plan& p) {
    return uint32_t(p.sequences) * kSequenceStride;
}

void AddSequences(MdxWriter& w, const Plan& p) {
    static const char* const kNames[] = {"Stand", "Walk",  "Attack",
                                         "Death", "Spell", "Stand Ready"};
    for (int32_t s = 0; s < p.sequences; ++s) {
        const uint32_t start = uint32_t(s) * kSequenceStride;
        std::string name = kNames[s % 6];
        // Names repeat after six with a number added: sequence 6 is "Stand 2" and sequence 12 is
        // "Stand 3".
        if (s >= 6) name += " " + std::to_string(s / 6 + 1);
        w.Sequence(name, start, start + kSequenceLength);
    }
}

void AddTextures(MdxWriter& w, const Plan& p) {
    w.Texture("", 1); // team colour: a replaceable texture without a path
    char path[64];
    for (int32_t x = 1; x < p.textures; ++x) {
        std::snprintf(path, sizeof path, "Textures\\Synthetic\\Skin%02d.blp", int(x));
        w.Texture(path);
    }
}

void AddMaterials(MdxWriter& w, const Plan& p) {
    for (int32_t m = 0; m < p.materials; ++m) {
        MdxMaterial& material = w.Material();
        material.PriorityPlane(uint32_t(m % 3));
        const int32_t layers = 1 + m % 3;
        for (int32_t l = 0; l < layers; ++l) {
            MdxLayer& layer = material.Layer((m + l) % p.textures, l == 0 ? 1.0f : 0.75f);
            layer.FilterMode(uint32_t(l == 0 ? 0 : 2 + l % 3));
            if (l == 1) layer.AlphaTrack(1, {{0, 1.0f}, {500, 0.5f}, {1000, 1.0f}});
        }
    }
}

void AddNode(MdxWriter& w, const Plan& p, Random& random, int32_t node) {
    const bool bone = node < p.bones;
    const std::string name =
        bone ? "Bone_" + std::to_string(node) : "Helper_" + std::to_string(node - p.bones);
    // A chain of limbs: every fifth node starts a new limb at the root.
    const int32_t parent = node == 0 ? -1 : node % 5 == 0 ? 0 : node - 1;
    // A parent has a lower number than its child, so the tree has no cycles: node 7 hangs on 6, 6
    // on 5, and 5 on node 0.
    MdxNode& n = bone ? w.Bone(name, node, parent) : w.Helper(name, node, parent);
    n.Flags(bone ? 256 : 0);

    const NodeTracks t = TracksOf(node);
    // What the node's share leaves for keys after its fixed part, a bone's trailer and 16 bytes
    // per track. With 8074 bytes per node, bone 1 has 8074 - 96 - 8 - 32 = 7938 left, which at 68
    // bytes a key makes 116 keys.
    const int64_t trackBytes =
        p.nodeBytesPerNode - 96 - (bone ? 8 : 0) - 16 * int64_t(TrackCountOf(t));
    const uint32_t keys = uint32_t(std::max<int64_t>(1, trackBytes / KeyBytesOf(t)));
    // At least 1, so key times keep rising even when there are more keys than time units.
    const uint32_t step = std::max<uint32_t>(1, TotalTime(p) / keys);

    std::vector<Vec3TrackKey> moves(keys);
    std::vector<QuaternionTrackKey> turns(keys);
    std::vector<Vec3TrackKey> scales(t.scaling ? keys : 0);
    for (uint32_t k = 0; k < keys; ++k) {
        const uint32_t time = k * step;
        const float phase = float(k) * 0.05f + float(node);
        moves[k] = {time, {std::sin(phase) * 4, std::cos(phase) * 4, random.Unit()}};
        moves[k].inTangent = {0.1f, 0.2f, 0.3f};
        moves[k].outTangent = {0.3f, 0.2f, 0.1f};
        const float half = phase * 0.5f;
        // The axis (0.6, 0, 0.8) has length 1, so the sine and cosine of the half angle make a
        // unit quaternion.
        turns[k] = {time, {std::sin(half) * 0.6f, 0, std::sin(half) * 0.8f, std::cos(half)}};
        turns[k].inTangent = turns[k].value;
        turns[k].outTangent = turns[k].value;
        if (t.scaling) {
            const float s = 1.0f + 0.1f * std::sin(phase);
            scales[k] = {time, {s, s, s}};
        }
    }
    n.Translation(t.translationType, moves);
    n.Rotation(t.rotationType, turns);
    if (t.scaling) n.Scaling(t.scalingType, scales);
    if (bone) n.Trailer(uint32_t(node % std::max(1, p.geosets)), 0xFFFFFFFFu);
}

struct GeosetShape {
    int64_t vertices;
    int64_t triangles;
};

GeosetShape AddGeoset(MdxWriter& w, const Plan& p, Random& random, int32_t g) {
    const int32_t columns = p.columns[size_t(g)];
    const int32_t rows = p.rows[size_t(g)];
    const int32_t v = columns * rows;
    const float pi = 3.14159265f;
    // Geosets stand side by side, each a slightly wobbly cylinder.
    const float cx = float(g % 16) * 60.0f;
    const float cy = float(g / 16) * 60.0f;
    // With the wobble a radius reaches at most 24 * 1.1 = 26.4, less than half the 60 between
    // centres, so neighbours do not touch.
    const float radius = 20.0f + float(g % 5);

    std::vector<Vec3> positions(static_cast<size_t>(v)), normals(static_cast<size_t>(v));
    std::vector<TexCoord> uvs(static_cast<size_t>(v)), mirrored(static_cast<size_t>(v));
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            const size_t k = size_t(j * columns + i);
            const float angle = 2 * pi * float(i) / float(columns);
            const float r = radius * (1 + 0.1f * std::sin(3 * angle + 0.3f * float(j)));
            positions[k] = {cx + r * std::cos(angle), cy + r * std::sin(angle), 2.5f * float(j)};
            normals[k] = {std::cos(angle), std::sin(angle), 0};
            uvs[k] = {float(i) / float(columns), float(j) / float(rows - 1)};
            mirrored[k] = {1 - uvs[k].u, uvs[k].v};
        }
    }
    std::vector<uint16_t> corners;
    corners.reserve(size_t(6 * columns * (rows - 1)));
    for (int32_t j = 0; j + 1 < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            // Joins the last column to the first. With 4 columns, cell 3 of ring 0 has a = 3, b =
            // 0, c = 7, d = 4 and gives the triangles 3 0 7 and 0 4 7.
            const int32_t next = (i + 1) % columns;
            const uint16_t a = uint16_t(j * columns + i), b = uint16_t(j * columns + next);
            const uint16_t c = uint16_t((j + 1) * columns + i);
            const uint16_t d = uint16_t((j + 1) * columns + next);
            corners.insert(corners.end(), {a, b, c, b, d, c});
        }
    }

    // Rings of the grid in bands, one matrix group per band, each of 1 to 4 nodes.
    const int32_t groups = MatrixGroupsOf(rows);
    // Scaling the ring number by groups / rows gives 0 to groups - 1 in rising order: with 50 rows
    // and 25 groups, ring 49 falls in group 24.
    std::vector<uint8_t> vertexGroups(static_cast<size_t>(v));
    for (int32_t k = 0; k < v; ++k)
        vertexGroups[size_t(k)] = uint8_t(int64_t(k / columns) * groups / rows);
    std::vector<uint32_t> sizes(static_cast<size_t>(groups)), objectIds;
    const int32_t nodes = p.bones + p.helpers;
    for (int32_t m = 0; m < groups; ++m) {
        sizes[size_t(m)] = uint32_t(1 + (m + g) % 4);
        for (uint32_t s = 0; s < sizes[size_t(m)]; ++s) {
            // Mostly bones, now and then a helper.
            const bool helper = random.Below(16) == 0;
            // Helpers are numbered after the bones, hence the offset. A group may name the same
            // node twice.
            objectIds.push_back(helper ? uint32_t(p.bones) + random.Below(uint32_t(p.helpers))
                                       : random.Below(uint32_t(std::min(nodes, p.bones))));
        }
    }
    // The writer's extents follow the matrix indices; pad them to the planned length.
    while (objectIds.size() < size_t(groups * 5 / 2 + 1))
        objectIds.push_back(0);
    std::vector<MdxExtent> extents(size_t(p.sequences), MdxExtent{radius, {-1, -1, 0}, {1, 1, 1}});

    MdxGeoset& geoset = w.Geoset();
    geoset.Vertices(positions).Normals(normals);
    geoset.FaceTypes({4}).FaceGroups({uint32_t(corners.size())}).Triangles(corners);
    geoset.VertexGroups(vertexGroups).MatrixGroups(sizes);
    geoset.MatrixIndices(objectIds, uint32_t(g % p.materials), extents);
    const int32_t sets = UvSetsOf(g);
    geoset.TexCoordSets(uint32_t(sets)).TexCoords(uvs);
    if (sets == 2) geoset.TexCoords(mirrored);
    return {v, int64_t(corners.size() / 3)};
}

void AddGeosetAnimation(MdxWriter& w, const Plan& p, int32_t g) {
    MdxGeosetAnimation& a = w.GeosetAnimation(uint32_t(g));
    std::vector<FloatTrackKey> visibility;
    for (int32_t s = 0; s < p.sequences; ++s) {
        const uint32_t start = uint32_t(s) * kSequenceStride;
        // Each sequence has a key at its start and one at its end, and in every fourth the end key
        // is 0: sequence 3 has 1 at 9000 and 0 at 11000.
        visibility.push_back({start, 1.0f});
        visibility.push_back({start + kSequenceLength, s % 4 == 3 ? 0.0f : 1.0f});
    }
    a.AlphaTrack(0, visibility);
    if (g % 4 == 0) a.ColorTrack(1, {{0, {1, 1, 1}}, {kSequenceLength, {1, 0.5f, 0.5f}}});
}

} // namespace

GeneratedModel GenerateModel(uint64_t targetBytes) {
    const Plan p = MakePlan(targetBytes);
    Random random{0x7A3Du + uint32_t(targetBytes)};
    GeneratedModel out;
    out.geosetCount = p.geosets;
    out.boneCount = p.bones;
    out.helperCount = p.helpers;
    out.materialCount = p.materials;

    MdxWriter w;
    w.Version(800);
    w.Model("Synthetic");
    AddSequences(w, p);
    AddMaterials(w, p);
    AddTextures(w, p);
    for (int32_t g = 0; g < p.geosets; ++g) {
        const GeosetShape shape = AddGeoset(w, p, random, g);
        out.vertexCount += shape.vertices;
        out.triangleCount += shape.triangles;
    }
    for (int32_t g = 0; g < p.geosets; ++g)
        AddGeosetAnimation(w, p, g);
    for (int32_t n = 0; n < p.bones + p.helpers; ++n)
        AddNode(w, p, random, n);
    // One pivot per node, in object id order with bones before helpers, to match the numbers
    // AddNode passed.
    for (int32_t n = 0; n < p.bones + p.helpers; ++n)
        w.Pivot({float(n % 7) * 3.0f, float(n % 5) * 2.0f, float(n) * 1.5f});
    // TracksOf depends on the node number alone, so this repeats AddNode's key count exactly, as
    // long as both sums are changed together.
    for (int32_t n = 0; n < p.bones + p.helpers; ++n) {
        const NodeTracks t = TracksOf(n);
        const int64_t trackBytes =
            p.nodeBytesPerNode - 96 - (n < p.bones ? 8 : 0) - 16 * int64_t(TrackCountOf(t));
        out.keyCount += int64_t(TrackCountOf(t)) * std::max<int64_t>(1, trackBytes / KeyBytesOf(t));
    }
    out.bytes = w.Bytes();
    return out;
}
