// What the host will not show of a model that reads, as the game would show it, counted by the
// builder's own rules (builder/): the textures the game fills in itself, the geosets the model's
// geoset animations hide, how layers blend and whether they are two-sided, texture ids that name
// no texture, and materials whose two textures lie on different UV sets. The numbers behind the
// checker's warnings on them.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/hidden_geosets.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

// The filter modes that add or multiply a layer's colour, from 3 to 6.
constexpr uint32_t kFirstMixingMode = 3; // additive
constexpr int kMixingModes = 4;          // additive, add alpha, modulate, modulate 2x

struct DisplayLosses {
    // The replaceable textures that a given layer attaches and the builder leaves out, by the id
    // they stand for (31 for any of the trees, 31 to 37), each once, in increasing order.
    std::vector<uint32_t> replaceableKinds;
    // Geosets with faces whose material gives the host no texture from either layer.
    uint64_t geosetsWithoutTexture = 0;
    HiddenGeosets hidden;
    // Given layers (0 and 1, of a physically based material only the first) whose filter mode
    // adds or multiplies, per mode from kFirstMixingMode, and those that are two-sided; the
    // materials that hold any of them.
    uint64_t mixingLayers[kMixingModes] = {};
    uint64_t twoSidedLayers = 0;
    std::vector<int32_t> mixingOrTwoSidedMaterials;
    // Given layers whose texture id names no texture: below -1, or not below textureCount. The
    // ids, each once in the order met, and the materials that hold them.
    uint64_t layersNamingNoTexture = 0;
    std::vector<int32_t> missingTextureIds;
    std::vector<int32_t> materialsNamingNoTexture;
    int32_t textureCount = 0;
    // Materials whose two given layers both give a texture, on different UV sets.
    std::vector<int32_t> materialsOnTwoSets;
};

// The losses of the model a read command parsed from the file's bytes (fileBytes, fileSize),
// which hold what the reader keeps nothing of: its geoset animations.
DisplayLosses CountDisplayLosses(const ParsedModel& parsed, const uint8_t* fileBytes,
                                 uint64_t fileSize);

} // namespace tarnvel
