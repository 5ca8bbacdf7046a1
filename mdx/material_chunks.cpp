// "MTLS" and "TEXS".
//
// MTLS, a run of materials: size (signed, counted from its own word, at least 12), two words,
// and when the size is above 12, in versions 900 and 1000 an 80-byte shader name, then a list
// tag, a layer count and the layers. The material size says where the next material starts.
// A layer: its size, filter mode, shading flags, texture id, texture animation id, coordinate
// id and alpha (28 bytes); from 900 on an emissive gain, from 1000 on fresnel colour, opacity and
// team colour, and in 1100 a shader type and texture count, then (texture id, slot) pairs that
// replace the texture id at 12, each perhaps followed by its "KMTF" track. Then the layer's
// tracks, which its size covers; the next layer starts at the layer's start plus its size.
// TEXS, 268-byte entries: the replaceable id, the path (256), two words.
#include <cstring>

#include "common/failure.h"
#include "common/path_parts.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_tag.h"
#include "mdx/chunk_walk.h"
#include "mdx/format_layout.h"

namespace tarnvel {

namespace {

const int32_t kMaterialHeaderSize = 12;
const uint32_t kTextureSize = 268;
const uint32_t kPathWidth = 256;
const uint32_t kShaderNameWidth = 80;
const uint32_t kTexturePairSize = 8;

// Where every layout keeps these fields of a layer, in the fields that open it.
const uint32_t kLayerFilterModeOffset = 4;
const uint32_t kLayerShadingFlagsOffset = 8;
const uint32_t kLayerTextureIdOffset = 12;
const uint32_t kLayerCoordIdOffset = 20;
const uint32_t kLayerAlphaOffset = 24;

// What differs between the layouts in a material and its layers.
struct MaterialLayout {
    uint32_t shaderNameSize;     // before the layer list
    uint32_t layerFixedSize;     // the layer's fields before its pairs and tracks
    bool layerSizeChecked;       // a layer that declares less than it holds fails
    uint32_t shaderTypeOffset;   // of the layer's shader type among its fixed fields; 0: none
    uint32_t textureCountOffset; // of the count of (id, slot) pairs after the fixed fields, which
                                 // then replace the texture id; 0: none
};

constexpr MaterialLayout kMaterialLayouts[] = {
    {0, 28, false, 0, 0},               // 800
    {kShaderNameWidth, 32, true, 0, 0}, // 900: emissive gain
    {kShaderNameWidth, 52, true, 0, 0}, // 1000: fresnel colour, opacity and team colour
    {0, 60, true, 52, 56},              // 1100: shader type and texture count, then the pairs
};

// Every field a row names lies inside the layer's fixed part.
constexpr bool FieldsInside(const MaterialLayout& layout) {
    return layout.layerFixedSize >= kLayerAlphaOffset + 4 &&
           layout.shaderTypeOffset + 4 <= layout.layerFixedSize &&
           layout.textureCountOffset + 4 <= layout.layerFixedSize;
}
static_assert(EveryRow(kMaterialLayouts, FieldsInside),
              "a layout's fields lie inside its layer's fixed part");

bool HasTexturePairs(const MaterialLayout& layout) {
    return layout.textureCountOffset != 0;
}

// A physically based material of 900 and 1000: six layers, diffuse first.
const char kHdShaderName[] = "Shader_HD_DefaultUnit";
// The shader type of a physically based layer of 1100: one layer, diffuse in slot 0.
const uint32_t kHdShaderType = 1;

// What a layer gives its material.
struct LayerFields {
    int32_t textureId; // -1 for none
    float alpha;
    uint32_t filterMode;
    uint32_t shadingFlags;
    int32_t coordId;
    uint32_t shaderType;
    uint32_t namedTextures; // texture ids of 0 or more that the layer holds, given or not
};

// The texture pairs of a 1100 layer: the texture is the one of slot 0, else the first pair's,
// else none; named counts the pairs of a texture id of 0 or more. None may reach past end; when
// one would, answers 0 with needed set to where it ends and nothing recorded.
int WalkTexturePairs(ByteCursor& cursor, uint32_t count, uint64_t end, int32_t& textureId,
                     uint32_t& named, uint64_t& needed) {
    textureId = -1;
    named = 0;
    bool slotZero = false;
    const auto fits = [&](uint64_t n) {
        needed = uint64_t(cursor.position) + n;
        return needed <= end;
    };
    for (uint32_t j = 0; j < count; ++j) {
        if (!fits(kTexturePairSize)) return 0;
        const uint8_t* pair = TakeBytes(cursor, kTexturePairSize);
        TARNVEL_CHECK(pair != nullptr);
        const int32_t id = int32_t(LoadU32(pair));
        if (id >= 0) ++named;
        if ((j == 0 || LoadU32(pair + 4) == 0) && !slotZero) textureId = id;
        slotZero = slotZero || LoadU32(pair + 4) == 0;
        // A pair may carry its own track of texture ids: tag, key count, interpolation type,
        // global sequence id, then keys of a time and a value, with two tangents above type 1.
        if (!HasBytes(cursor, 4) || LoadU32(cursor.data + cursor.position) != MakeTag("KMTF"))
            continue;
        // Looked at before anything is taken: the whole track must fit, header and keys.
        if (!HasBytes(cursor, kTrackHeaderSize)) return NoteReadPastEnd(cursor, kTrackHeaderSize);
        const uint8_t* track = cursor.data + cursor.position;
        const uint32_t keySize = LoadU32(track + 8) > 1 ? 16 : 8;
        const uint32_t keys = LoadU32(track + 4);
        if (!fits(kTrackHeaderSize + uint64_t(keys) * keySize)) return 0;
        TARNVEL_CHECK(SkipBytes(cursor, kTrackHeaderSize) &&
                      SkipItems(cursor, keys, keySize, CountedItem::Keys));
    }
    return 1;
}

// One layer; fields is what it gives its material. The layer's fixed fields and pairs never
// reach past materialEnd, nor past the layer's own size where that is checked.
int WalkLayer(ByteCursor& cursor, const MaterialLayout& layout, uint32_t version,
              uint64_t materialEnd, LayerFields& fields) {
    const uint32_t layerStart = cursor.position;
    const uint8_t* layer = TakeBytes(cursor, layout.layerFixedSize);
    TARNVEL_CHECK(layer != nullptr);
    const uint32_t declared = LoadU32(layer);
    fields.textureId = int32_t(LoadU32(layer + kLayerTextureIdOffset));
    fields.alpha = LoadF32(layer + kLayerAlphaOffset);
    fields.filterMode = LoadU32(layer + kLayerFilterModeOffset);
    fields.shadingFlags = LoadU32(layer + kLayerShadingFlagsOffset);
    fields.coordId = int32_t(LoadU32(layer + kLayerCoordIdOffset));
    fields.shaderType = layout.shaderTypeOffset != 0 ? LoadU32(layer + layout.shaderTypeOffset) : 0;
    fields.namedTextures = fields.textureId >= 0 ? 1 : 0;
    if (HasTexturePairs(layout)) {
        // The pairs are walked only inside the layer and its material, so that the work stays
        // linear in the file whatever their count says.
        const uint64_t layerEnd = uint64_t(layerStart) + declared;
        const uint64_t end = layerEnd < materialEnd ? layerEnd : materialEnd;
        uint64_t needed = 0;
        if (!WalkTexturePairs(cursor, LoadU32(layer + layout.textureCountOffset), end,
                              fields.textureId, fields.namedTextures, needed)) {
            if (layerEnd <= materialEnd)
                return NoteFailure(FailureKind::LayerTooSmall, declared, version,
                                   needed - layerStart);
            return NoteFailure(FailureKind::LayerPastMaterial, declared, materialEnd);
        }
    }
    const uint32_t held = cursor.position - layerStart;
    TARNVEL_CHECK(!layout.layerSizeChecked || declared >= held, FailureKind::LayerTooSmall,
                  declared, version, held);
    // A layer with tracks declares more than its fields; the next layer starts after them. A
    // layer that passes its material would lose the layers after it.
    if (declared > held) MoveTo(cursor, uint64_t(layerStart) + declared);
    TARNVEL_CHECK(cursor.position <= materialEnd, FailureKind::LayerPastMaterial, declared,
                  materialEnd);
    return 1;
}

bool IsHdShaderName(const uint8_t* name) {
    return std::memcmp(name, kHdShaderName, sizeof kHdShaderName) == 0;
}

// One material and its layers; materialEnd is where the material says the next one starts. The
// first two layers give the material its texture ids, the first its alpha; a physically based
// material gives only its diffuse texture, since its other maps are no colour textures, and
// hdLeftOut counts the textures it names besides that one.
int WalkMaterial(ByteCursor& cursor, const MaterialLayout& layout, uint32_t version,
                 MaterialRecord* material, uint64_t chunkEnd, uint64_t& materialEnd,
                 uint32_t& hdLeftOut) {
    const uint32_t materialStart = cursor.position;
    const uint8_t* header = TakeBytes(cursor, kMaterialHeaderSize);
    TARNVEL_CHECK(header != nullptr);
    // Unsigned: a size of 2 GB or more is one that passes the chunk, not a negative one.
    const uint32_t size = LoadU32(header);
    TARNVEL_CHECK(size >= kMaterialHeaderSize, FailureKind::MaterialTooSmall, size);
    materialEnd = uint64_t(materialStart) + size;
    // A material that passes its chunk would hide every material after it.
    TARNVEL_CHECK(materialEnd <= chunkEnd, FailureKind::RecordPastChunk, size, materialEnd,
                  chunkEnd);
    if (size == kMaterialHeaderSize) return 1;
    bool physicallyBased = false;
    if (layout.shaderNameSize != 0) {
        const uint8_t* shader = TakeBytes(cursor, layout.shaderNameSize);
        TARNVEL_CHECK(shader != nullptr);
        physicallyBased = IsHdShaderName(shader);
    }
    uint32_t layerCount = 0;
    TARNVEL_CHECK(SkipU32(cursor) && ReadU32(cursor, layerCount));
    TARNVEL_CHECK(cursor.position <= materialEnd, FailureKind::MaterialFieldsPastSize, size,
                  cursor.position - materialStart);
    // The layers lie inside their material: a layer that passes its end, or a count of more
    // layers than the material holds, would lose layers (and with them textures) without a
    // word. Stopping there also keeps the work linear in the file.
    uint32_t named = 0;
    uint32_t given = 0;
    for (uint32_t i = 0; i < layerCount; ++i) {
        TARNVEL_CHECK(cursor.position < materialEnd, FailureKind::LayersPastMaterial, layerCount,
                      materialEnd, i);
        LayerFields fields{};
        TARNVEL_CHECK(WalkLayer(cursor, layout, version, materialEnd, fields), PlaceKind::Layer, i);
        if (i == 0 && layout.shaderTypeOffset != 0)
            physicallyBased = fields.shaderType == kHdShaderType;
        named += fields.namedTextures;
        if (i == 0 && fields.textureId >= 0) given = 1;
        if (material == nullptr) continue;
        if (i == 0) material->alpha = fields.alpha;
        if (i == 0 || (i == 1 && !physicallyBased)) {
            material->textureIds[i] = fields.textureId;
            material->coordIds[i] = fields.coordId;
            material->filterModes[i] = fields.filterMode;
            material->shadingFlags[i] = fields.shadingFlags;
        }
    }
    if (physicallyBased) hdLeftOut = named - given;
    return 1;
}

} // namespace

int WalkMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    const MaterialLayout& layout = DescriptionOf(kMaterialLayouts, model.version);
    uint32_t k = 0;
    uint32_t hdLeftOut = 0;
    while (cursor.position < chunkEnd) {
        MaterialRecord* material =
            pass == Pass::Read ? RecordAt(model.materials, model.materialCount, k) : nullptr;
        uint64_t materialEnd = 0;
        uint32_t leftOut = 0;
        TARNVEL_CHECK(
            WalkMaterial(cursor, layout, model.version, material, chunkEnd, materialEnd, leftOut),
            PlaceKind::Material, k);
        hdLeftOut += leftOut;
        ++k;
        MoveTo(cursor, materialEnd);
    }
    if (pass == Pass::Count) {
        model.materialCount = int32_t(k);
        model.hdTexturesLeftOut = int32_t(hdLeftOut);
    }
    return 1;
}

int WalkTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    return WalkFixedEntries(cursor, chunkEnd, kTextureSize, pass, model.textures,
                            model.textureCount, [](TextureRecord& texture, const uint8_t* entry) {
                                texture.replaceableId = LoadU32(entry);
                                CopyName(texture.imagePath, sizeof texture.imagePath, entry + 4,
                                         kPathWidth);
                                std::memset(texture.imageName, 0, sizeof texture.imageName);
                                ExtractFileName(texture.imageName, texture.imagePath);
                            });
}

int ExtractFileName(char* destination, const char* path) {
    if (destination == nullptr || path == nullptr || path[0] == '\0') return 0;
    // The last component that is not empty: separators at the end are passed over first.
    size_t end = std::strlen(path);
    while (end > 0 && IsPathSeparator(path[end - 1]))
        --end;
    if (end == 0) return 1;
    const size_t start = ComponentStart(path, end);
    std::memcpy(destination, path + start, end - start);
    destination[end - start] = '\0';
    return 1;
}

} // namespace tarnvel
