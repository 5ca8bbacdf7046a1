/*
 * Builds MDX model files in memory, well-formed or with chosen size and count words overridden.
 * ByteWriter appends little-endian values; the track and object functions return finished byte
 * runs; the layer, material, geoset and node builders hold values until the end. MdxWriter keeps
 * an ordered list of chunks, and consecutive items of one tag share a chunk. Nothing that depends
 * on the format version is laid out until MdxWriter::Bytes, which picks one layout for the whole
 * file and then computes each size word that was not declared by hand.
 */
#include "tools/mdx_writer/mdx_writer.h"

#include <cstddef>
#include <cstring>

using namespace tarnvel;

ByteWriter& ByteWriter::U8(uint8_t value) {
    bytes.push_back(value);
    return *this;
}

// Low byte first: 0x0102 becomes 02 01.
ByteWriter& ByteWriter::U16(uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
    return *this;
}

ByteWriter& ByteWriter::U32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
    return *this;
}

// Writes the float's bit pattern unchanged, so 1.0f becomes 00 00 80 3F and NaNs or infinities can
// be written as well.
ByteWriter& ByteWriter::F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return U32(bits);
}

ByteWriter& ByteWriter::Vec(const Vec3& value) {
    return F32(value.x).F32(value.y).F32(value.z);
}

ByteWriter& ByteWriter::Quat(const Quaternion& value) {
    return F32(value.x).F32(value.y).F32(value.z).F32(value.w);
}

ByteWriter& ByteWriter::Tag(const std::string& tag) {
    return Name(tag, 4);
}

// Writes exactly width bytes: short text is filled up with zeros, long text is cut and then has no
// terminating zero. "ab" in width 4 gives 61 62 00 00. Fixed-width fields after it therefore keep
// their offsets whatever the text.
ByteWriter& ByteWriter::Name(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(i < text.size() ? uint8_t(text[i]) : 0);
    return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
}

ByteWriter& ByteWriter::Bytes(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

namespace {

// The 16 bytes that open a track: tag, number of keys, interpolation type, global sequence. The
// count is of keys, not bytes, so a reader needs the type to know how long each key is.
ByteWriter TrackHeader(const std::string& tag, size_t keyCount, uint32_t type,
                       uint32_t globalSequence) {
    ByteWriter w;
    w.Tag(tag).U32(uint32_t(keyCount)).U32(type).U32(globalSequence);
    return w;
}

} // namespace

// Types above 1 carry two tangents after each value; for types 0 and 1 the keys' tangents are
// dropped. A key takes 4 + 12 = 16 bytes without tangents and 40 with them, so two keys of type 2
// make a track of 16 + 2 * 40 = 96 bytes.
ByteWriter Vec3Track(const std::string& tag, uint32_t type, const std::vector<Vec3TrackKey>& keys,
                     uint32_t globalSequence) {
    ByteWriter w = TrackHeader(tag, keys.size(), type, globalSequence);
    for (const Vec3TrackKey& key : keys) {
        w.U32(key.time).Vec(key.value);
        if (type > 1) w.Vec(key.inTangent).Vec(key.outTangent);
    }
    return w;
}

// Same key layout with four floats a value: 20 bytes a key, or 52 with tangents.
ByteWriter QuaternionTrack(const std::string& tag, uint32_t type,
                           const std::vector<QuaternionTrackKey>& keys, uint32_t globalSequence) {
    ByteWriter w = TrackHeader(tag, keys.size(), type, globalSequence);
    for (const QuaternionTrackKey& key : keys) {
        w.U32(key.time).Quat(key.value);
        if (type > 1) w.Quat(key.inTangent).Quat(key.outTangent);
    }
    return w;
}

// Scalar keys: 8 bytes each, or 16 with tangents.
ByteWriter FloatTrack(const std::string& tag, uint32_t type, const std::vector<FloatTrackKey>& keys,
                      uint32_t globalSequence) {
    ByteWriter w = TrackHeader(tag, keys.size(), type, globalSequence);
    for (const FloatTrackKey& key : keys) {
        w.U32(key.time).F32(key.value);
        if (type > 1) w.F32(key.inTangent).F32(key.outTangent);
    }
    return w;
}

// As FloatTrack, but value and tangents are written as integers, not as float bits.
ByteWriter IntTrack(const std::string& tag, uint32_t type, const std::vector<IntTrackKey>& keys,
                    uint32_t globalSequence) {
    ByteWriter w = TrackHeader(tag, keys.size(), type, globalSequence);
    for (const IntTrackKey& key : keys) {
        w.U32(key.time).U32(key.value);
        if (type > 1) w.U32(key.inTangent).U32(key.outTangent);
    }
    return w;
}

// Objects of the chunks without geometry

ByteWriter ObjectNode(const std::string& name, int32_t objectId, const ByteWriter& tracks) {
    // The size word counts itself: 4 + 80 for the name + 3 words = 96, plus the tracks. The parent
    // is -1 (none) and the flags are 0.
    ByteWriter w;
    w.U32(uint32_t(96 + tracks.Size())).Name80(name).I32(objectId).I32(-1).U32(0);
    return w.Bytes(tracks);
}

// One object with zeroed fields, led by a size word that includes itself. The tracks follow the
// fields and count in the object's size but not in the node's own. A PREM without tracks declares
// 4 + 96 + 284 = 384. A tag that is not in the table gets neither node nor fields, just the size
// and the tracks.
ByteWriter ObjectWithSize(const std::string& tag, const std::string& name, int32_t objectId,
                          const ByteWriter& tracks) {
    // fields counts the bytes after the node, or the whole fixed part, name included, when there
    // is no node.
    struct Kind {
        const char* tag;
        size_t fields;
        bool node;
    };
    static const Kind kKinds[] = {{"PREM", 284, true}, {"PRE2", 171, true}, {"RIBB", 52, true},
                                  {"LITE", 44, true},  {"ATCH", 264, true}, {"CAMS", 116, false}};
    ByteWriter body;
    for (const Kind& kind : kKinds) {
        if (tag != kind.tag) continue;
        if (kind.node)
            body.Bytes(ObjectNode(name, objectId)).Zeros(kind.fields);
        else
            body.Name80(name).Zeros(kind.fields - 80); // a camera's name is its first field
    }
    body.Bytes(tracks);
    ByteWriter w;
    return w.U32(uint32_t(4 + body.Size())).Bytes(body);
}

// The event times follow the node but are not counted in its size word, which stays 96. Unlike the
// other tracks, KEVT has no interpolation type: the count is followed directly by the global
// sequence, -1 for none, and the keys are bare times.
ByteWriter EventObject(const std::string& name, int32_t objectId,
                       const std::vector<uint32_t>& times) {
    ByteWriter w = ObjectNode(name, objectId);
    w.Tag("KEVT").U32(uint32_t(times.size())).I32(-1);
    for (uint32_t time : times)
        w.U32(time);
    return w;
}

ByteWriter CollisionShape(const std::string& name, int32_t objectId, uint32_t type) {
    ByteWriter w = ObjectNode(name, objectId);
    w.U32(type);
    // The type decides how many floats follow; an unknown type gets none. Each float holds its own
    // index, so type 2 writes 0, 1, 2, 3 and a misread field shows by its value.
    const size_t floats = type == 0 || type == 1 ? 6 : type == 2 ? 4 : type == 3 ? 7 : 0;
    for (size_t i = 0; i < floats; ++i)
        w.F32(float(i));
    return w;
}

// Layers

MdxLayer& MdxLayer::FilterMode(uint32_t value) {
    filterMode = value;
    return *this;
}
MdxLayer& MdxLayer::ShadingFlags(uint32_t value) {
    shadingFlags = value;
    return *this;
}
MdxLayer& MdxLayer::TextureAnimationId(uint32_t value) {
    textureAnimationId = value;
    return *this;
}
MdxLayer& MdxLayer::CoordId(uint32_t value) {
    coordId = value;
    return *this;
}
// The track functions append, so tracks reach the file in the order of the calls, and calling one
// twice writes two tracks.
MdxLayer& MdxLayer::AlphaTrack(uint32_t type, const std::vector<FloatTrackKey>& keys) {
    tracks.Bytes(FloatTrack("KMTA", type, keys));
    return *this;
}
MdxLayer& MdxLayer::TextureTrack(uint32_t type, const std::vector<IntTrackKey>& keys) {
    tracks.Bytes(IntTrack("KMTF", type, keys));
    return *this;
}
MdxLayer& MdxLayer::RawTrack(const ByteWriter& bytes) {
    tracks.Bytes(bytes);
    return *this;
}
// Replaces the size word alone; the bytes that follow stay as they are.
MdxLayer& MdxLayer::Size(uint32_t declared) {
    declaredSize = declared;
    return *this;
}
MdxLayer& MdxLayer::EmissiveGain(float value) {
    emissiveGain = value;
    return *this;
}
MdxLayer& MdxLayer::Fresnel(const Vec3& color, float opacity, float teamColor) {
    fresnelColor = color;
    fresnelOpacity = opacity;
    fresnelTeamColor = teamColor;
    return *this;
}
MdxLayer& MdxLayer::ShaderType(uint32_t value) {
    shaderType = value;
    return *this;
}
// These pairs reach the file for layouts from 1100 on; LayerBytes leaves them out of older ones.
MdxLayer& MdxLayer::Texture(int32_t id, uint32_t slot, const ByteWriter& track) {
    textures.push_back({id, slot, track});
    return *this;
}
MdxLayer& MdxLayer::TextureCount(uint32_t declared) {
    declaredTextureCount = declared;
    return *this;
}
// Overrides the third word after the size, which otherwise holds the texture id, or 0 from layout
// 1100 on.
MdxLayer& MdxLayer::TextureWord(uint32_t value) {
    textureWord = value;
    return *this;
}

// Materials

MdxLayer& MdxMaterial::Layer(int32_t textureId, float alpha) {
    MdxLayer& layer = layers.emplace_back();
    layer.textureId = textureId;
    layer.alpha = alpha;
    return layer;
}
MdxMaterial& MdxMaterial::PriorityPlane(uint32_t value) {
    priorityPlane = value;
    return *this;
}
MdxMaterial& MdxMaterial::Flags(uint32_t value) {
    flags = value;
    return *this;
}
// Written for layouts 900 and 1000 alone; see MaterialBytes.
MdxMaterial& MdxMaterial::Shader(const std::string& name) {
    shader = name;
    return *this;
}
MdxMaterial& MdxMaterial::LayerCount(uint32_t declared) {
    declaredLayerCount = declared;
    return *this;
}
// Leaves out the LAYS tag and count along with any layers already added.
MdxMaterial& MdxMaterial::NoLayerList() {
    layerList = false;
    return *this;
}
MdxMaterial& MdxMaterial::Size(uint32_t declared) {
    declaredSize = declared;
    return *this;
}
MdxMaterial& MdxMaterial::Trailing(const ByteWriter& bytes) {
    trailing.Bytes(bytes);
    return *this;
}

namespace {

// One layer for the given layout. Fields are added as the layout rises, so without tracks the size
// grows from 28 bytes below 900 to 32 at 900 and 52 at 1000; from 1100 on it is 60 plus 8 for each
// texture pair and the length of its track.
ByteWriter LayerBytes(const MdxLayer& layer, uint32_t layout) {
    const bool pairs = layout >= 1100;
    ByteWriter rest; // everything after the size word
    rest.U32(layer.filterMode)
        .U32(layer.shadingFlags)
        .U32(layer.textureWord.value_or(pairs ? 0u : uint32_t(layer.textureId)))
        .U32(layer.textureAnimationId)
        .U32(layer.coordId)
        .F32(layer.alpha);
    if (layout >= 900) rest.F32(layer.emissiveGain);
    if (layout >= 1000) {
        rest.Vec(layer.fresnelColor).F32(layer.fresnelOpacity).F32(layer.fresnelTeamColor);
    }
    if (pairs) {
        // Works on a copy, so the layer itself stays as built. A layer that names no pairs gets
        // one from its plain texture id, in slot 0 and without a track; a negative id leaves the
        // list empty.
        std::vector<MdxLayer::TexturePair> textures = layer.textures;
        if (textures.empty() && layer.textureId >= 0) textures.push_back({layer.textureId, 0, {}});
        rest.U32(layer.shaderType)
            .U32(layer.declaredTextureCount.value_or(uint32_t(textures.size())));
        for (const MdxLayer::TexturePair& pair : textures)
            rest.I32(pair.textureId).U32(pair.slot).Bytes(pair.track);
    }
    rest.Bytes(layer.tracks);
    ByteWriter w;
    w.U32(layer.declaredSize.value_or(uint32_t(4 + rest.Size()))).Bytes(rest);
    return w;
}

// Builds the content first because the leading size word covers it and itself. With one plain
// layer below layout 900 that is 4 + 8 + 8 + 28 = 48 bytes. The trailing bytes come after the
// layer list and are counted too.
ByteWriter MaterialBytes(const MdxMaterial& material, uint32_t layout) {
    ByteWriter rest;
    rest.U32(material.priorityPlane).U32(material.flags);
    if (layout == 900 || layout == 1000) rest.Name80(material.shader);
    if (material.layerList) {
        rest.Tag("LAYS").U32(
            material.declaredLayerCount.value_or(uint32_t(material.layers.size())));
        for (const MdxLayer& layer : material.layers)
            rest.Bytes(LayerBytes(layer, layout));
    }
    rest.Bytes(material.trailing);
    ByteWriter w;
    w.U32(material.declaredSize.value_or(uint32_t(4 + rest.Size()))).Bytes(rest);
    return w;
}

} // namespace

// Geosets

namespace {

// An item count followed by the items as put writes them. The count is in items: three Vec3 give
// the word 3 and then 36 bytes. An empty list still writes its zero count.
template <typename T, typename Put>
ByteWriter CountedBody(const std::vector<T>& items, Put put) {
    ByteWriter w;
    w.U32(uint32_t(items.size()));
    for (const T& item : items)
        put(w, item);
    return w;
}

} // namespace

MdxGeoset& MdxGeoset::Vertices(const std::vector<Vec3>& positions) {
    return SubChunk("VRTX", CountedBody(positions, [](ByteWriter& w, const Vec3& p) { w.Vec(p); }));
}
MdxGeoset& MdxGeoset::Normals(const std::vector<Vec3>& normals) {
    return SubChunk("NRMS", CountedBody(normals, [](ByteWriter& w, const Vec3& n) { w.Vec(n); }));
}
MdxGeoset& MdxGeoset::FaceTypes(const std::vector<uint32_t>& types) {
    return SubChunk("PTYP", CountedBody(types, [](ByteWriter& w, uint32_t t) { w.U32(t); }));
}
MdxGeoset& MdxGeoset::FaceGroups(const std::vector<uint32_t>& counts) {
    return SubChunk("PCNT", CountedBody(counts, [](ByteWriter& w, uint32_t c) { w.U32(c); }));
}
MdxGeoset& MdxGeoset::Triangles(const std::vector<uint16_t>& indices) {
    return SubChunk("PVTX", CountedBody(indices, [](ByteWriter& w, uint16_t i) { w.U16(i); }));
}
MdxGeoset& MdxGeoset::VertexGroups(const std::vector<uint8_t>& groups) {
    return SubChunk("GNDX", CountedBody(groups, [](ByteWriter& w, uint8_t g) { w.U8(g); }));
}
MdxGeoset& MdxGeoset::MatrixGroups(const std::vector<uint32_t>& sizes) {
    return SubChunk("MTGC", CountedBody(sizes, [](ByteWriter& w, uint32_t s) { w.U32(s); }));
}
// Writes MATS and then the untagged fields that follow it: the geoset's radius and extent, the
// number of further extents, and those extents at 28 bytes each. The place between the two parts
// is recorded, since newer layouts insert the level of detail there.
MdxGeoset& MdxGeoset::MatrixIndices(const std::vector<uint32_t>& objectIds, uint32_t materialId,
                                    const std::vector<MdxExtent>& extents) {
    ByteWriter w = CountedBody(objectIds, [](ByteWriter& b, uint32_t id) { b.U32(id); });
    w.U32(materialId).U32(0).U32(0); // material id, selection group, selection flags
    SubChunk("MATS", w);
    // The level of detail goes here once the layout is known.
    levelOfDetailAt.push_back(body.Size());
    body.F32(1.0f).Vec({-1, -1, -1}).Vec({1, 1, 1});
    body.U32(uint32_t(extents.size()));
    for (const MdxExtent& e : extents)
        body.F32(e.radius).Vec(e.minimum).Vec(e.maximum);
    return *this;
}
// Writes just the tag and the number of sets; the sets themselves come from separate TexCoords
// calls, and nothing here compares the two.
MdxGeoset& MdxGeoset::TexCoordSets(uint32_t count) {
    ByteWriter w;
    w.U32(count);
    return SubChunk("UVAS", w);
}
MdxGeoset& MdxGeoset::TexCoords(const std::vector<TexCoord>& coordinates) {
    return SubChunk("UVBS", CountedBody(coordinates, [](ByteWriter& w, const TexCoord& c) {
                        w.F32(c.u).F32(c.v);
                    }));
}
MdxGeoset& MdxGeoset::Tangents(const std::vector<Tangent>& tangents) {
    return SubChunk("TANG", CountedBody(tangents, [](ByteWriter& w, const Tangent& t) {
                        w.F32(t.x).F32(t.y).F32(t.z).F32(t.w);
                    }));
}
// The count word is in bytes, not vertices: 8 a vertex, so three vertices give 24. Each vertex has
// its bones first, then its weights.
MdxGeoset& MdxGeoset::Skin(const std::vector<VertexSkin>& vertices) {
    ByteWriter w;
    w.U32(uint32_t(8 * vertices.size()));
    for (const VertexSkin& v : vertices) {
        for (uint8_t bone : v.bones)
            w.U8(bone);
        for (uint8_t weight : v.weights)
            w.U8(weight);
    }
    return SubChunk("SKIN", w);
}
// Kept aside until GeosetBody inserts it, so it may be called before or after MatrixIndices. The
// last call wins.
MdxGeoset& MdxGeoset::LevelOfDetail(int32_t level, const std::string& name) {
    levelOfDetail = level;
    levelOfDetailName = name;
    return *this;
}
// Geoset sub-chunks carry no size word after the tag, so the given bytes must begin with any count
// a reader expects. They are stored in call order.
MdxGeoset& MdxGeoset::SubChunk(const std::string& tag, const ByteWriter& bytes) {
    body.Tag(tag).Bytes(bytes);
    return *this;
}
MdxGeoset& MdxGeoset::Size(uint32_t declared) {
    declaredSize = declared;
    return *this;
}

// Geoset animations

MdxGeosetAnimation& MdxGeosetAnimation::AlphaTrack(uint32_t type,
                                                   const std::vector<FloatTrackKey>& keys) {
    tracks.Bytes(FloatTrack("KGAO", type, keys));
    return *this;
}
MdxGeosetAnimation& MdxGeosetAnimation::ColorTrack(uint32_t type,
                                                   const std::vector<Vec3TrackKey>& keys) {
    tracks.Bytes(Vec3Track("KGAC", type, keys));
    return *this;
}
MdxGeosetAnimation& MdxGeosetAnimation::RawTrack(const ByteWriter& bytes) {
    tracks.Bytes(bytes);
    return *this;
}
MdxGeosetAnimation& MdxGeosetAnimation::Size(uint32_t declared) {
    declaredSize = declared;
    return *this;
}

// Nodes

MdxNode& MdxNode::Flags(uint32_t value) {
    flags = value;
    return *this;
}
// Node tracks also follow the order of the calls, whatever their kind.
MdxNode& MdxNode::Translation(uint32_t type, const std::vector<Vec3TrackKey>& keys) {
    tracks.Bytes(Vec3Track("KGTR", type, keys));
    return *this;
}
MdxNode& MdxNode::Scaling(uint32_t type, const std::vector<Vec3TrackKey>& keys) {
    tracks.Bytes(Vec3Track("KGSC", type, keys));
    return *this;
}
MdxNode& MdxNode::Rotation(uint32_t type, const std::vector<QuaternionTrackKey>& keys) {
    tracks.Bytes(QuaternionTrack("KGRT", type, keys));
    return *this;
}
MdxNode& MdxNode::RawTrack(const ByteWriter& bytes) {
    tracks.Bytes(bytes);
    return *this;
}
MdxNode& MdxNode::Size(uint32_t declared) {
    declaredSize = declared;
    return *this;
}
// The two words that follow a bone's node; helpers do not have them, so there the values go
// unused.
MdxNode& MdxNode::Trailer(uint32_t geoset, uint32_t geosetAnimation) {
    geosetId = geoset;
    geosetAnimationId = geosetAnimation;
    return *this;
}

namespace {

// From layout 900 on, inserts the level of detail, a word and an 80-byte name, at each recorded
// place. The offsets refer to the stored body and rise because that body grows at its end, so it
// can be copied piece by piece: with one offset at 100, bytes 0 to 99 are followed by the 84 new
// ones and then by byte 100 onwards.
ByteWriter GeosetBody(const MdxGeoset& geoset, uint32_t layout) {
    if (layout < 900) return geoset.body;
    ByteWriter w;
    size_t from = 0;
    for (size_t at : geoset.levelOfDetailAt) {
        w.bytes.insert(w.bytes.end(), geoset.body.bytes.begin() + std::ptrdiff_t(from),
                       geoset.body.bytes.begin() + std::ptrdiff_t(at));
        w.I32(geoset.levelOfDetail).Name80(geoset.levelOfDetailName);
        from = at;
    }
    w.bytes.insert(w.bytes.end(), geoset.body.bytes.begin() + std::ptrdiff_t(from),
                   geoset.body.bytes.end());
    return w;
}

} // namespace

// The writer

MdxWriter::MdxWriter(const std::string& magic) : magic_(magic) {}

// Gives the chunk that the next item belongs to. Only the last chunk can be joined: two bones in a
// row share one BONE chunk, while bone, helper, bone makes three chunks. A pending NextChunk
// forces a new one and is used up by it.
MdxWriter::ChunkEntry& MdxWriter::ChunkFor(const std::string& tag) {
    if (splitNext_ || chunks_.empty() || chunks_.back().tag != tag) {
        chunks_.emplace_back().tag = tag;
        splitNext_ = false;
    }
    return chunks_.back();
}

// Each call adds its own VERS chunk, so a file can have several; the last one decides the layout
// unless Layout was called.
MdxWriter& MdxWriter::Version(uint32_t version) {
    lastVersion_ = version;
    ByteWriter w;
    w.U32(version);
    return Chunk("VERS", w);
}

// Sets the layout without writing anything, so the VERS chunk can state one version while the
// contents follow another.
MdxWriter& MdxWriter::Layout(uint32_t version) {
    layout_ = version;
    return *this;
}

// A body of fixed size: 80 + 260 + 28 + 4 = 372 bytes.
MdxWriter& MdxWriter::Model(const std::string& name, float blendTime) {
    ByteWriter w;
    w.Name80(name).Zeros(260);                    // name, animation file name
    w.F32(1.0f).Vec({-1, -1, -1}).Vec({1, 1, 1}); // bounds radius, extent
    w.F32(blendTime);
    return Chunk("MODL", w);
}

// Adds one record of 80 + 8 + 16 + 28 = 132 bytes. SEQS has no count, so a reader derives the
// number from the chunk size.
MdxWriter& MdxWriter::Sequence(const std::string& name, uint32_t start, uint32_t end) {
    ByteWriter& w = ChunkFor("SEQS").body;
    w.Name80(name).U32(start).U32(end);
    w.F32(0).U32(0).F32(0).U32(0); // move speed, flags, rarity, sync point
    w.F32(1.0f).Vec({-1, -1, -1}).Vec({1, 1, 1});
    return *this;
}

MdxWriter& MdxWriter::Pivot(const Vec3& point) {
    ChunkFor("PIVT").body.Vec(point);
    return *this;
}

// One record of 4 + 256 + 8 = 268 bytes; a path longer than 256 bytes is cut.
MdxWriter& MdxWriter::Texture(const std::string& path, uint32_t replaceableId) {
    ChunkFor("TEXS").body.U32(replaceableId).Name(path, 256).U32(0).U32(0);
    return *this;
}

// Starts a new GLBS chunk at each call, even for an empty list, which gives a chunk of size 0.
MdxWriter& MdxWriter::GlobalSequences(const std::vector<uint32_t>& durations) {
    ByteWriter w;
    for (uint32_t d : durations)
        w.U32(d);
    return Chunk("GLBS", w);
}

// Adds an empty material and returns it for filling in. Its bytes are made in Bytes, so settings
// made through the reference before then take effect.
MdxMaterial& MdxWriter::Material() {
    return ChunkFor("MTLS").materials.emplace_back();
}

MdxGeoset& MdxWriter::Geoset() {
    return ChunkFor("GEOS").geosets.emplace_back();
}

MdxGeosetAnimation& MdxWriter::GeosetAnimation(uint32_t geosetId) {
    MdxGeosetAnimation& a = ChunkFor("GEOA").animations.emplace_back();
    a.geosetId = geosetId;
    return a;
}

MdxNode& MdxWriter::Bone(const std::string& name, int32_t objectId, int32_t parentId) {
    MdxNode& n = ChunkFor("BONE").nodes.emplace_back();
    n.name = name;
    n.objectId = objectId;
    n.parentId = parentId;
    return n;
}

MdxNode& MdxWriter::Helper(const std::string& name, int32_t objectId, int32_t parentId) {
    MdxNode& n = ChunkFor("HELP").nodes.emplace_back();
    // Keeps Body from writing the bone's two trailing words after this node.
    n.isBone = false;
    n.name = name;
    n.objectId = objectId;
    n.parentId = parentId;
    return n;
}

// Never joins the chunk before it, even under the same tag, which is how duplicate chunks are
// made. A pending NextChunk is dropped because the split has just happened; a following item of
// the same tag joins this chunk.
MdxWriter& MdxWriter::Chunk(const std::string& tag, const ByteWriter& body) {
    ChunkEntry& c = chunks_.emplace_back();
    c.tag = tag;
    c.body = body;
    splitNext_ = false;
    return *this;
}

// The entry keeps its empty tag, which tells Bytes to write it without tag or size.
MdxWriter& MdxWriter::Raw(const ByteWriter& bytes) {
    ChunkEntry& c = chunks_.emplace_back();
    c.body = bytes;
    splitNext_ = false;
    return *this;
}

MdxWriter& MdxWriter::NextChunk() {
    splitNext_ = true;
    return *this;
}

// Applies to the last chunk begun so far and does nothing when there is none. On a Raw entry it
// has no effect, since no size is written there.
MdxWriter& MdxWriter::ChunkSize(uint32_t declared) {
    if (!chunks_.empty()) chunks_.back().declaredSize = declared;
    return *this;
}

// Writes the chunk's direct bytes first, then its held items by kind. A chunk that mixes Chunk
// content with builder items therefore has the direct bytes in front, whatever the order of the
// calls.
ByteWriter MdxWriter::Body(const ChunkEntry& chunk, uint32_t layout) {
    ByteWriter w = chunk.body;
    for (const MdxMaterial& m : chunk.materials)
        w.Bytes(MaterialBytes(m, layout));
    for (const MdxGeoset& g : chunk.geosets) {
        const ByteWriter body = GeosetBody(g, layout);
        w.U32(g.declaredSize.value_or(uint32_t(4 + body.Size()))).Bytes(body);
    }
    for (const MdxGeosetAnimation& a : chunk.animations) {
        // 28 is the fixed part with the size word itself: alpha, flags, three colour floats and
        // the geoset id make 24, and the size word 4.
        w.U32(a.declaredSize.value_or(uint32_t(28 + a.tracks.Size())));
        w.F32(a.alpha).U32(a.flags).Vec(a.color).U32(a.geosetId).Bytes(a.tracks);
    }
    for (const MdxNode& n : chunk.nodes) {
        w.U32(n.declaredSize.value_or(uint32_t(96 + n.tracks.Size())));
        w.Name80(n.name).I32(n.objectId).I32(n.parentId).U32(n.flags).Bytes(n.tracks);
        // These words lie outside the node's size: a bone without tracks declares 96 but takes up
        // 104 bytes.
        if (n.isBone) w.U32(n.geosetId).U32(n.geosetAnimationId);
    }
    return w;
}

// Assembles the file without changing the writer, so it can be called again after more is added. A
// chunk's size word leaves out its own tag and size, unlike those of the items inside, which count
// themselves. An empty magic leaves the file without its leading tag.
std::vector<uint8_t> MdxWriter::Bytes() const {
    const uint32_t layout = MdxLayoutOf(layout_.value_or(lastVersion_));
    ByteWriter out;
    if (!magic_.empty()) out.Tag(magic_);
    for (const ChunkEntry& chunk : chunks_) {
        ByteWriter body = Body(chunk, layout);
        if (chunk.tag.empty()) {
            out.Bytes(body);
            continue;
        }
        out.Tag(chunk.tag).U32(chunk.declaredSize.value_or(uint32_t(body.Size()))).Bytes(body);
    }
    return out.bytes;
}
