#include "builder/uv_set_choice.h"

#include "builder/texture_paths.h"

namespace tarnvel {

namespace {

// The coordinate id of the layer that gives the geoset's material its texture, else of layer 0;
// -1 for a geoset without a material.
int32_t NamedCoordId(const ParsedModel& parsed, const GeosetRecord& geoset) {
    const int32_t id = geoset.materialId;
    if (id < 0 || id >= CountIn(parsed.materials, parsed.materialCount)) return -1;
    const MaterialRecord& material = parsed.materials[id];
    for (int32_t layer = 0; layer < 2; ++layer)
        if (AttachedTexture(parsed, material.textureIds[layer]) != nullptr)
            return material.coordIds[layer];
    return material.coordIds[0];
}

// An empty UVBS never took the place of the coordinates read before it.
const TexCoordSet* LastSetWithCoords(const GeosetRecord& geoset) {
    for (int32_t k = CountIn(geoset.texCoordSets, geoset.texCoordSetCount) - 1; k >= 0; --k)
        if (TexCoordsIn(&geoset.texCoordSets[k]) > 0) return &geoset.texCoordSets[k];
    return nullptr;
}

} // namespace

const TexCoordSet* ChosenTexCoordSet(const ParsedModel& parsed, const GeosetRecord& geoset) {
    const int32_t named = NamedCoordId(parsed, geoset);
    if (named >= 0 && named < CountIn(geoset.texCoordSets, geoset.texCoordSetCount) &&
        TexCoordsIn(&geoset.texCoordSets[named]) > 0)
        return &geoset.texCoordSets[named];
    return LastSetWithCoords(geoset);
}

} // namespace tarnvel
