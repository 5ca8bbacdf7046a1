// "MTLS" and "TEXS".
//
// MTLS, a run of materials: size (signed, counted from its own word, at least 12), two words,
// and when the size is above 12 a list tag, a layer count and the layers. A layer: size, two
// words, texture id, two words, alpha, then its alpha and texture-id tracks when it has any,
// which its size covers. The material size says where the next material starts.
// TEXS, 268-byte entries: a word, the path (256), two words.
#include <cstring>

#include "common/failure.h"
#include "common/path_parts.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_walk.h"

namespace {

const int32_t kMaterialHeaderSize = 12;
const uint32_t kLayerSize = 28;
const uint32_t kTextureSize = 268;
const uint32_t kPathWidth = 256;

// One layer; the first two layers give the material its texture ids, the first its alpha.
int WalkLayer(ByteCursor& cursor, MaterialRecord* material, uint32_t i) {
    const uint32_t layerStart = cursor.position;
    const uint8_t* layer = TakeBytes(cursor, kLayerSize);
    CHECK(layer != nullptr);
    if (material != nullptr && i < 2) material->textureIds[i] = int32_t(LoadU32(layer + 12));
    if (material != nullptr && i == 0) material->alpha = LoadF32(layer + 24);
    // A layer with tracks declares more than 28 bytes; the next layer starts after them.
    const uint32_t declared = LoadU32(layer);
    if (declared > kLayerSize) MoveTo(cursor, uint64_t(layerStart) + declared);
    return 1;
}

// One material and its layers; materialEnd is where the material says the next one starts.
int WalkMaterial(ByteCursor& cursor, MaterialRecord* material, uint64_t& materialEnd) {
    const uint32_t materialStart = cursor.position;
    const uint8_t* header = TakeBytes(cursor, kMaterialHeaderSize);
    CHECK(header != nullptr);
    const int32_t size = int32_t(LoadU32(header));
    CHECK(size >= kMaterialHeaderSize, FailureKind::MaterialTooSmall, uint64_t(int64_t(size)));
    materialEnd = uint64_t(materialStart) + uint32_t(size);
    if (size == kMaterialHeaderSize) return 1;
    uint32_t layerCount = 0;
    CHECK(SkipU32(cursor) && ReadU32(cursor, layerCount));
    // The layers lie inside their material. A count that runs past the material's end would
    // have every later material's layers read again, so the walk stops there: the work stays
    // linear in the file, and the material size still places the next one.
    for (uint32_t i = 0; i < layerCount && cursor.position < materialEnd; ++i)
        CHECK(WalkLayer(cursor, material, i), PlaceKind::Layer, i);
    return 1;
}

int WalkMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    uint32_t k = 0;
    while (cursor.position < chunkEnd) {
        MaterialRecord* material =
            pass == Pass::Read ? RecordAt(model.materials, model.materialCount, k) : nullptr;
        uint64_t materialEnd = 0;
        CHECK(WalkMaterial(cursor, material, materialEnd), PlaceKind::Material, k);
        ++k;
        if (materialEnd >= chunkEnd) break;
        MoveTo(cursor, materialEnd);
    }
    if (pass == Pass::Count) model.materialCount = int32_t(k);
    return 1;
}

int WalkTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    uint32_t n = 0;
    const uint8_t* entries = TakeChunkEntries(cursor, chunkEnd, kTextureSize, n);
    CHECK(entries != nullptr);
    if (pass == Pass::Count) {
        model.textureCount = int32_t(n);
        return 1;
    }
    for (uint32_t k = 0; k < n; ++k) {
        TextureRecord* texture = RecordAt(model.textures, model.textureCount, k);
        if (texture == nullptr) break;
        const uint8_t* entry = entries + size_t(k) * kTextureSize;
        CopyName(texture->imagePath, sizeof texture->imagePath, entry + 4, kPathWidth);
        std::memset(texture->imageName, 0, sizeof texture->imageName);
        ExtractFileName(texture->imageName, texture->imagePath);
    }
    return 1;
}

} // namespace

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

int CountMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model) {
    return WalkMaterials(cursor, chunkEnd, model, Pass::Count);
}

int ReadMaterials(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model) {
    return WalkMaterials(cursor, chunkEnd, model, Pass::Read);
}

int CountTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model) {
    return WalkTextures(cursor, chunkEnd, model, Pass::Count);
}

int ReadTextures(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model) {
    return WalkTextures(cursor, chunkEnd, model, Pass::Read);
}
