// Writes MDX files from code so that a test states its fixture in a few lines. The structured
// calls lay the chunks out as real files do and compute every size word; each size can be
// overridden, and the raw calls (ByteWriter, Chunk, SubChunk, RawTrack, Raw) write anything at
// all, so malformed files are as easy to state as good ones.
//
//   MdxWriter w;
//   w.Version(800);
//   MdxGeoset& g = w.Geoset();
//   g.Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Triangles({0, 1, 2});
//   std::vector<uint8_t> bytes = w.Bytes();
//
// Items of one kind added one after the other go into one chunk; NextChunk() starts a new chunk
// of the same kind for the next item.
//
// Materials, layers and geosets are laid out as files of the version given last to Version()
// do (or of the one given to Layout()): 800 and below as 800, then the layouts of 900, 1000
// and 1100. A newer-version file takes no more lines than an old one:
//
//   w.Version(1100);
//   w.Material().Layer(-1).ShaderType(1).Texture(0, 0).Texture(1, 1); // HD: slots 0..5
//   w.Material().Layer(2);                                               // one pair (2, slot 0)
//   w.Geoset().Vertices(...).MatrixIndices({0}).LevelOfDetail(1).Skin({{{0}, {255}}, ...});
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/value_types.h"
#include "mdx/parsed_model.h"

// Little-endian bytes, appended field by field.
class ByteWriter {
  public:
    ByteWriter& U8(uint8_t value);
    ByteWriter& U16(uint16_t value);
    ByteWriter& U32(uint32_t value);
    ByteWriter& I32(int32_t value) { return U32(uint32_t(value)); }
    ByteWriter& F32(float value);
    ByteWriter& Vec(const tarnvel::Vec3& value);
    ByteWriter& Quat(const tarnvel::Quaternion& value);
    // Four characters as they stand in the file; shorter texts are NUL-padded.
    ByteWriter& Tag(const std::string& tag);
    // A fixed field of width bytes: the text cut to width, the rest NUL.
    ByteWriter& Name(const std::string& text, size_t width);
    ByteWriter& Name80(const std::string& text) { return Name(text, 80); }
    ByteWriter& Zeros(size_t count);
    ByteWriter& Bytes(const std::vector<uint8_t>& bytes);
    ByteWriter& Bytes(const ByteWriter& other) { return Bytes(other.bytes); }
    size_t Size() const { return bytes.size(); }

    std::vector<uint8_t> bytes;
};

// Keys of the animation tracks. Tangents are written only when the track's interpolation type
// is above 1, as the format has it.
struct Vec3TrackKey {
    uint32_t time;
    tarnvel::Vec3 value;
    tarnvel::Vec3 inTangent{};
    tarnvel::Vec3 outTangent{};
};
struct QuaternionTrackKey {
    uint32_t time;
    tarnvel::Quaternion value;
    tarnvel::Quaternion inTangent{};
    tarnvel::Quaternion outTangent{};
};
struct FloatTrackKey {
    uint32_t time;
    float value;
    float inTangent = 0;
    float outTangent = 0;
};
struct IntTrackKey {
    uint32_t time;
    uint32_t value;
    uint32_t inTangent = 0;
    uint32_t outTangent = 0;
};

constexpr uint32_t kNoGlobalSequence = 0xFFFFFFFFu;

// The layout that files of a version use: 800 (and every older version), 900, 1000 or 1100
// (and every later one).
constexpr uint32_t MdxLayoutOf(uint32_t version) {
    return version < 900 ? 800 : version < 1000 ? 900 : version < 1100 ? 1000 : 1100;
}

// The shader name of physically based materials in versions 900 and 1000.
constexpr const char* kHdShaderName = "Shader_HD_DefaultUnit";

// A whole track: tag, key count, interpolation type, global sequence id, keys.
ByteWriter Vec3Track(const std::string& tag, uint32_t type, const std::vector<Vec3TrackKey>& keys,
                     uint32_t globalSequence = kNoGlobalSequence);
ByteWriter QuaternionTrack(const std::string& tag, uint32_t type,
                           const std::vector<QuaternionTrackKey>& keys,
                           uint32_t globalSequence = kNoGlobalSequence);
ByteWriter FloatTrack(const std::string& tag, uint32_t type, const std::vector<FloatTrackKey>& keys,
                      uint32_t globalSequence = kNoGlobalSequence);
ByteWriter IntTrack(const std::string& tag, uint32_t type, const std::vector<IntTrackKey>& keys,
                    uint32_t globalSequence = kNoGlobalSequence);

// The objects of the chunks that the reader passes over, each whole, as its chunk's body holds
// it; a chunk of them is Chunk(tag, the objects one after the other). Their fixed fields are
// written as zeros.
//   ObjectWithSize: "PREM", "PRE2", "RIBB", "LITE", "ATCH" (a node inside) or "CAMS" (no node:
//     the name is its first field, the object id is not written): the size, which covers the
//     node, the fixed fields of the kind and the tracks given.
//   EventObject: a node, then "KEVT", the count, global sequence id -1 and the times.
//   CollisionShape: a node, then the type and the floats it takes (box 0 and plane 1: two
//     points, sphere 2: a point and a radius, cylinder 3: two points and a radius; none for any
//     other type).
ByteWriter ObjectNode(const std::string& name, int32_t objectId,
                      const ByteWriter& tracks = ByteWriter());
ByteWriter ObjectWithSize(const std::string& tag, const std::string& name, int32_t objectId,
                          const ByteWriter& tracks = ByteWriter());
ByteWriter EventObject(const std::string& name, int32_t objectId,
                       const std::vector<uint32_t>& times);
ByteWriter CollisionShape(const std::string& name, int32_t objectId, uint32_t type);

// A layer's fixed fields take 28 bytes in 800, 32 in 900 (the emissive gain), 52 in 1000 (the
// fresnel fields) and 60 in 1100 (shader type, texture count), followed there by the (texture
// id, slot) pairs. The tracks come last in every version.
struct MdxLayer {
    MdxLayer& FilterMode(uint32_t value);
    MdxLayer& ShadingFlags(uint32_t value);
    MdxLayer& TextureAnimationId(uint32_t value);
    MdxLayer& CoordId(uint32_t value);
    MdxLayer& AlphaTrack(uint32_t type, const std::vector<FloatTrackKey>& keys); // "KMTA"
    MdxLayer& TextureTrack(uint32_t type, const std::vector<IntTrackKey>& keys); // "KMTF"
    MdxLayer& RawTrack(const ByteWriter& bytes);
    MdxLayer& Size(uint32_t declared);   // instead of the fixed part plus pairs and tracks
    MdxLayer& EmissiveGain(float value); // 900 and later
    MdxLayer& Fresnel(const tarnvel::Vec3& color, float opacity, float teamColor); // 1000 and later
    MdxLayer& ShaderType(uint32_t value);                                          // 1100: 1 is HD
    // 1100: a (texture id, slot) pair and then the bytes given, a whole "KMTF" track or none.
    // Without pairs, a layer of texture id 0 or more gets the one pair (id, slot 0).
    MdxLayer& Texture(int32_t id, uint32_t slot, const ByteWriter& track = ByteWriter());
    MdxLayer& TextureCount(uint32_t declared); // instead of the number of pairs
    // The word at 12, written instead of the texture id (1100 files hold 0 there).
    MdxLayer& TextureWord(uint32_t value);

    struct TexturePair {
        int32_t textureId;
        uint32_t slot;
        ByteWriter track;
    };

    int32_t textureId = -1;
    float alpha = 1.0f;
    uint32_t filterMode = 0;
    uint32_t shadingFlags = 0;
    uint32_t textureAnimationId = 0xFFFFFFFFu;
    uint32_t coordId = 0;
    float emissiveGain = 1.0f;
    tarnvel::Vec3 fresnelColor{1, 1, 1};
    float fresnelOpacity = 0;
    float fresnelTeamColor = 0;
    uint32_t shaderType = 0;
    std::vector<TexturePair> textures;
    std::optional<uint32_t> declaredTextureCount;
    std::optional<uint32_t> textureWord;
    ByteWriter tracks;
    std::optional<uint32_t> declaredSize;
};

// Versions 900 and 1000 put an 80-byte shader name between the flags and "LAYS".
struct MdxMaterial {
    MdxLayer& Layer(int32_t textureId, float alpha = 1.0f);
    MdxMaterial& PriorityPlane(uint32_t value);
    MdxMaterial& Flags(uint32_t value);
    MdxMaterial& Shader(const std::string& name); // written in 900 and 1000 only
    // Writes the layer count instead of the number of layers given.
    MdxMaterial& LayerCount(uint32_t declared);
    // Leaves out the "LAYS" word and the layer count: a 12-byte material (92 with a shader
    // name).
    MdxMaterial& NoLayerList();
    MdxMaterial& Size(uint32_t declared); // instead of the computed material size
    // Bytes after the layers that the material size covers.
    MdxMaterial& Trailing(const ByteWriter& bytes);

    uint32_t priorityPlane = 0;
    uint32_t flags = 0;
    std::string shader;
    std::deque<MdxLayer> layers;
    bool layerList = true;
    std::optional<uint32_t> declaredLayerCount;
    std::optional<uint32_t> declaredSize;
    ByteWriter trailing;
};

struct MdxExtent {
    float radius = 0;
    tarnvel::Vec3 minimum{};
    tarnvel::Vec3 maximum{};
};

// One vertex's tangent in "TANG": the direction and the sign of the bitangent.
struct Tangent {
    float x, y, z, w;
};

// One vertex's eight bytes in "SKIN": four bone indices, then their four weights (of 255).
struct VertexSkin {
    uint8_t bones[4];
    uint8_t weights[4];
};

// The sub-chunks of one geoset, written in the order of the calls (repeats included). From
// 900 on, every "MATS" holds the level of detail and its name after the selection flags.
struct MdxGeoset {
    MdxGeoset& Vertices(const std::vector<tarnvel::Vec3>& positions); // "VRTX"
    MdxGeoset& Normals(const std::vector<tarnvel::Vec3>& normals);    // "NRMS"
    MdxGeoset& FaceTypes(const std::vector<uint32_t>& types);         // "PTYP"
    MdxGeoset& FaceGroups(const std::vector<uint32_t>& counts);       // "PCNT"
    MdxGeoset& Triangles(const std::vector<uint16_t>& indices);       // "PVTX"
    MdxGeoset& VertexGroups(const std::vector<uint8_t>& groups);      // "GNDX"
    MdxGeoset& MatrixGroups(const std::vector<uint32_t>& sizes);      // "MTGC"
    // "MATS": the indices, then the material id and the rest of the geoset's trailing fields.
    MdxGeoset& MatrixIndices(const std::vector<uint32_t>& objectIds, uint32_t materialId = 0,
                             const std::vector<MdxExtent>& extents = {});
    MdxGeoset& TexCoordSets(uint32_t count);                                 // "UVAS"
    MdxGeoset& TexCoords(const std::vector<tarnvel::TexCoord>& coordinates); // "UVBS"
    MdxGeoset& Tangents(const std::vector<Tangent>& tangents);               // "TANG"
    MdxGeoset& Skin(const std::vector<VertexSkin>& vertices); // "SKIN": count in bytes
    // 900 and later: the level of detail (0 the finest, -1 every level) and its name.
    MdxGeoset& LevelOfDetail(int32_t level, const std::string& name = "");
    // Any sub-chunk: the tag and then the body exactly as given.
    MdxGeoset& SubChunk(const std::string& tag, const ByteWriter& body);
    MdxGeoset& Size(uint32_t declared); // instead of 4 plus the sub-chunks

    ByteWriter body;
    std::vector<size_t> levelOfDetailAt; // where each "MATS" takes the two fields in body
    int32_t levelOfDetail = 0;
    std::string levelOfDetailName;
    std::optional<uint32_t> declaredSize;
};

struct MdxGeosetAnimation {
    MdxGeosetAnimation& AlphaTrack(uint32_t type, const std::vector<FloatTrackKey>& keys); // KGAO
    MdxGeosetAnimation& ColorTrack(uint32_t type, const std::vector<Vec3TrackKey>& keys);  // KGAC
    MdxGeosetAnimation& RawTrack(const ByteWriter& bytes);
    MdxGeosetAnimation& Size(uint32_t declared); // instead of 28 plus the tracks

    float alpha = 1.0f;
    uint32_t flags = 0;
    tarnvel::Vec3 color{1, 1, 1};
    uint32_t geosetId = 0;
    ByteWriter tracks;
    std::optional<uint32_t> declaredSize;
};

// A bone or a helper. Bones carry the two words after the tracks; helpers have none.
struct MdxNode {
    MdxNode& Flags(uint32_t value);
    MdxNode& Translation(uint32_t type, const std::vector<Vec3TrackKey>& keys);    // "KGTR"
    MdxNode& Scaling(uint32_t type, const std::vector<Vec3TrackKey>& keys);        // "KGSC"
    MdxNode& Rotation(uint32_t type, const std::vector<QuaternionTrackKey>& keys); // "KGRT"
    MdxNode& RawTrack(const ByteWriter& bytes);
    MdxNode& Size(uint32_t declared); // instead of 96 plus the tracks
    MdxNode& Trailer(uint32_t geosetId, uint32_t geosetAnimationId); // bones only

    bool isBone = true;
    std::string name;
    int32_t objectId = 0;
    int32_t parentId = -1;
    uint32_t flags = 0;
    ByteWriter tracks;
    std::optional<uint32_t> declaredSize;
    uint32_t geosetId = 0xFFFFFFFFu;
    uint32_t geosetAnimationId = 0xFFFFFFFFu;
};

class MdxWriter {
  public:
    // The magic written first; an empty text writes none.
    explicit MdxWriter(const std::string& magic = "MDLX");

    MdxWriter& Version(uint32_t version); // "VERS"
    // Lays materials, layers and geosets out as files of this version do, whatever the "VERS"
    // chunks say.
    MdxWriter& Layout(uint32_t version);
    MdxWriter& Model(const std::string& name, float blendTime = 150.0f);        // "MODL", 372 bytes
    MdxWriter& Sequence(const std::string& name, uint32_t start, uint32_t end); // "SEQS"
    MdxWriter& Pivot(const tarnvel::Vec3& point);                               // "PIVT"
    MdxWriter& Texture(const std::string& path, uint32_t replaceableId = 0);    // "TEXS"
    MdxWriter& GlobalSequences(const std::vector<uint32_t>& durations);         // "GLBS"
    MdxMaterial& Material();                                                    // "MTLS"
    MdxGeoset& Geoset();                                                        // "GEOS"
    MdxGeosetAnimation& GeosetAnimation(uint32_t geosetId = 0);                 // "GEOA"
    MdxNode& Bone(const std::string& name, int32_t objectId, int32_t parentId = -1);   // "BONE"
    MdxNode& Helper(const std::string& name, int32_t objectId, int32_t parentId = -1); // "HELP"

    // Any chunk: the tag, the body's size and the body as given.
    MdxWriter& Chunk(const std::string& tag, const ByteWriter& body);
    // Bytes written as they are between the chunks (a cut header, trailing junk).
    MdxWriter& Raw(const ByteWriter& bytes);
    // The next item starts a new chunk even if the last chunk is of its kind.
    MdxWriter& NextChunk();
    // Declares this body size for the chunk written last, whatever its body holds.
    MdxWriter& ChunkSize(uint32_t declared);

    std::vector<uint8_t> Bytes() const;

  private:
    struct ChunkEntry {
        std::string tag; // empty for raw bytes
        ByteWriter body; // chunks whose items need no later sizing
        std::deque<MdxMaterial> materials;
        std::deque<MdxGeoset> geosets;
        std::deque<MdxGeosetAnimation> animations;
        std::deque<MdxNode> nodes;
        std::optional<uint32_t> declaredSize;
    };
    ChunkEntry& ChunkFor(const std::string& tag);
    static ByteWriter Body(const ChunkEntry& chunk, uint32_t layout);

    std::string magic_;
    uint32_t lastVersion_ = 800;
    std::optional<uint32_t> layout_;
    std::deque<ChunkEntry> chunks_;
    bool splitNext_ = false;
};
