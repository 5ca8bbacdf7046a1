#include "checker/display_losses.h"

#include <algorithm>

#include "builder/mesh_rules.h"
#include "builder/texture_paths.h"

namespace tarnvel {

namespace {

constexpr uint32_t kTwoSided = 0x10;
constexpr uint32_t kFirstTree = 31;
constexpr uint32_t kLastTree = 37;

// The layers whose texture ids the reader kept: layer 1 keeps -1 and modes and flags of 0 where
// the material gives only its first.
constexpr int kGivenLayers = 2;

bool NamesATexture(const ParsedModel& parsed, int32_t textureId) {
    return textureId >= 0 && textureId < CountIn(parsed.textures, parsed.textureCount);
}

// Whether a material gives the host a texture: the material transfer attaches it.
bool GivesTexture(const ParsedModel& parsed, const MaterialRecord& material) {
    return std::any_of(std::begin(material.textureIds), std::end(material.textureIds),
                       [&](int32_t id) { return AttachedTexture(parsed, id) != nullptr; });
}

void AddOnce(std::vector<int32_t>& list, int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// A texture that a layer names and the builder leaves out, which the game fills in by its
// replaceable id; the kind it stands for, 0 for none.
uint32_t ReplaceableKind(const ParsedModel& parsed, int32_t textureId) {
    if (!NamesATexture(parsed, textureId) || AttachedTexture(parsed, textureId) != nullptr)
        return 0;
    const uint32_t id = parsed.textures[textureId].replaceableId;
    return id >= kFirstTree && id <= kLastTree ? kFirstTree : id;
}

void CountTextures(const ParsedModel& parsed, DisplayLosses& losses) {
    for (const MaterialRecord& material : Records(parsed.materials, parsed.materialCount)) {
        for (const int32_t textureId : material.textureIds) {
            const uint32_t kind = ReplaceableKind(parsed, textureId);
            if (kind != 0) losses.replaceableKinds.push_back(kind);
        }
    }
    std::vector<uint32_t>& kinds = losses.replaceableKinds;
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (const GeosetRecord& geoset : Records(parsed.geosets, parsed.geosetCount)) {
        if (TrianglesOf(geoset) == 0) continue;
        const int32_t m = geoset.materialId; // below the material count, or -1: none
        if (m < 0 || m >= CountIn(parsed.materials, parsed.materialCount) ||
            !GivesTexture(parsed, parsed.materials[m]))
            ++losses.geosetsWithoutTexture;
    }
}

// What each given layer asks of the host that it is not told, and what it names that is not
// there.
void CountLayers(const ParsedModel& parsed, DisplayLosses& losses) {
    losses.textureCount = CountIn(parsed.textures, parsed.textureCount);
    const int32_t materials = CountIn(parsed.materials, parsed.materialCount);
    for (int32_t m = 0; m < materials; ++m) {
        const MaterialRecord& material = parsed.materials[m];
        for (int i = 0; i < kGivenLayers; ++i) {
            const uint32_t mode = material.filterModes[i];
            const bool mixing = mode >= kFirstMixingMode && mode < kFirstMixingMode + kMixingModes;
            const bool twoSided = (material.shadingFlags[i] & kTwoSided) != 0;
            if (mixing) ++losses.mixingLayers[mode - kFirstMixingMode];
            if (twoSided) ++losses.twoSidedLayers;
            if (mixing || twoSided) AddOnce(losses.mixingOrTwoSidedMaterials, m);
            const int32_t textureId = material.textureIds[i];
            if (textureId == -1 || NamesATexture(parsed, textureId)) continue;
            ++losses.layersNamingNoTexture;
            AddOnce(losses.missingTextureIds, textureId);
            AddOnce(losses.materialsNamingNoTexture, m);
        }
        if (AttachedTexture(parsed, material.textureIds[0]) != nullptr &&
            AttachedTexture(parsed, material.textureIds[1]) != nullptr &&
            material.coordIds[0] != material.coordIds[1])
            losses.materialsOnTwoSets.push_back(m);
    }
}

} // namespace

DisplayLosses CountDisplayLosses(const ParsedModel& parsed, const uint8_t* fileBytes,
                                 uint64_t fileSize) {
    DisplayLosses losses;
    CountTextures(parsed, losses);
    losses.hidden = FindHiddenGeosets(parsed, fileBytes, fileSize);
    CountLayers(parsed, losses);
    return losses;
}

} // namespace tarnvel
