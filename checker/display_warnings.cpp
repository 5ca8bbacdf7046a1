/*
 * Turns the counts gathered in a DisplayLosses into finished English sentences for the user.
 * DisplayWarnings looks at each kind of loss in turn and calls a helper only when there is
 * something to report, so the helpers rely on non-empty input and do not check for it. The helpers
 * share no state; they build text from counts, noun forms that agree with them, and joined lists
 * of names.
 */
#include "checker/display_warnings.h"

#include "builder/host_names.h"
#include "checker/counted_text.h"
#include "checker/display_losses.h"
#include "common/sentence_parts.h"
#include "program_io/printable_text.h"

namespace tarnvel {

namespace {

// Kind 31 stands for the whole range because CountDisplayLosses folds ids 31 to 37 into it before
// the list gets here; 32 to 37 need no case. An id without a name here is given by number, so 1200
// reads "replaceable texture 1,200".
std::string ReplaceableKindName(uint32_t kind) {
    switch (kind) {
    case 1:
        return "team colour";
    case 2:
        return "team glow";
    case 11:
        return "cliff";
    case 31: // 31 to 37
        return "trees";
    default:
        return "replaceable texture " + WithSeparators(kind);
    }
}

std::string Replaceable(const DisplayLosses& losses) {
    std::vector<std::string> kinds;
    for (const uint32_t kind : losses.replaceableKinds)
        kinds.push_back(ReplaceableKindName(kind));
    // Counts distinct kinds, since the list holds each once: kinds 1 and 31 give "2 textures are
    // left out as replaceable, for the game to fill in: team colour and trees".
    const uint64_t n = kinds.size();
    std::string text = Counted(n, "texture", "textures") + " " + NounFor(n, "is", "are") +
                       " left out as replaceable, for the game to fill in: " + ListOf(kinds);
    const uint64_t bare = losses.geosetsWithoutTexture;
    if (bare == 0) return text + ".";
    return text + "; " + Counted(bare, "geoset gets", "geosets get") + " no texture at all.";
}

std::string MaterialNames(const std::vector<int32_t>& materials) {
    std::vector<std::string> names;
    for (const int32_t m : materials) {
        char name[kHostNameSize];
        MaterialName(m, name);
        // Copied into a string at once, as the buffer lasts for one pass only.
        names.push_back(name);
    }
    return ListOf(names);
}

// "Geoset2 (40 faces) and Geoset3 (1 face)"
std::string GeosetNames(const std::vector<HiddenGeoset>& geosets) {
    std::vector<std::string> names;
    for (const HiddenGeoset& geoset : geosets) {
        char name[kHostNameSize];
        GroupName(geoset.group, name);
        names.push_back(std::string(name) + " (" + Counted(geoset.faces, "face", "faces") + ")");
    }
    return ListOf(names);
}

// The geosets and when they are hidden ("throughout the sequence \"Stand\"").
std::string Hidden(const std::vector<HiddenGeoset>& geosets, const std::string& when) {
    // The one count sets the number of every noun, verb and pronoun below, so the sentence agrees
    // throughout.
    const uint64_t n = geosets.size();
    return Counted(n, "geoset", "geosets") + " " +
           NounFor(n, "is hidden by its geoset animation ",
                   "are hidden by their geoset animations ") +
           when + ": " + GeosetNames(geosets) + "; the import still brings " +
           NounFor(n, "it", "them") + ", visible, for you to edit or remove.";
}

std::string MixingOrTwoSided(const DisplayLosses& losses) {
    // Index k is filter mode kFirstMixingMode + k, so the order must stay that of mixingLayers.
    static const char* const kModeNames[kMixingModes] = {"additive", "add alpha", "modulate",
                                                         "modulate 2x"};
    uint64_t mixing = 0;
    std::vector<std::string> modes;
    std::vector<std::string> names;
    for (int k = 0; k < kMixingModes; ++k) {
        if (losses.mixingLayers[k] == 0) continue;
        mixing += losses.mixingLayers[k];
        modes.push_back(WithSeparators(losses.mixingLayers[k]) + " " + kModeNames[k]);
        names.push_back(kModeNames[k]);
    }
    // Counted per mode only when there are several: "(additive)", "(2 additive and 1 modulate)".
    if (names.size() == 1) modes = names;
    const uint64_t twoSided = losses.twoSidedLayers;
    std::vector<std::string> parts;
    if (mixing > 0)
        parts.push_back(Counted(mixing, "layer", "layers") + " " +
                        NounFor(mixing, "adds or multiplies its", "add or multiply their") +
                        " colour (" + ListOf(modes) + ")");
    if (twoSided > 0)
        parts.push_back(Counted(twoSided, "layer", "layers") + " " +
                        NounFor(twoSided, "is", "are") + " two-sided");
    // A layer that both blends and is two-sided counts in both parts. With mixingLayers {2, 0, 1,
    // 0} and one two-sided layer the text opens "3 layers add or multiply their colour (2 additive
    // and 1 modulate) and 1 layer is two-sided".
    return ListOf(parts) + ", in " + MaterialNames(losses.mixingOrTwoSidedMaterials) +
           (mixing > 0 && twoSided > 0 ? ": the host is told neither." : ": the host is not told.");
}

std::string TextureId(int32_t id) {
    std::string text(id < 0 ? "-" : "");
    // Widened to 64 bits before negating, because the lowest int32_t has no positive counterpart
    // in 32 bits. The sign is written apart since WithSeparators takes an unsigned number: -1200
    // becomes "-1,200".
    text += WithSeparators(uint64_t(id < 0 ? -int64_t(id) : int64_t(id)));
    return text;
}

std::string TextureIdsNamingNoTexture(const DisplayLosses& losses) {
    std::vector<std::string> ids;
    for (const int32_t id : losses.missingTextureIds)
        ids.push_back(TextureId(id));
    // Layers, ids and materials are counted apart and may differ: two layers of one material that
    // both name texture 7 give "2 layers name texture 7", then one material that "gets no texture
    // from them".
    const uint64_t layers = losses.layersNamingNoTexture;
    const uint64_t materials = losses.materialsNamingNoTexture.size();
    return Counted(layers, "layer", "layers") + " " + NounFor(layers, "names", "name") + " " +
           NounFor(ids.size(), "texture ", "textures ") + ListOf(ids) +
           ", which the model does not have (it has " +
           Counted(uint64_t(losses.textureCount), "texture", "textures") +
           "): " + MaterialNames(losses.materialsNamingNoTexture) + " " +
           NounFor(materials, "gets", "get") + " no texture from " +
           NounFor(layers, "it.", "them.");
}

std::string TwoUvSets(const std::vector<int32_t>& materials) {
    const uint64_t n = materials.size();
    return Counted(n, "material", "materials") + " (" + MaterialNames(materials) + ") " +
           NounFor(n, "lays its two textures", "lay their two textures") +
           " on different UV sets: the host has one set per face, so one of the two lies on "
           "coordinates it does not use.";
}

} // namespace

std::vector<std::string> DisplayWarnings(const DisplayLosses& losses) {
    std::vector<std::string> warnings;
    if (!losses.replaceableKinds.empty()) warnings.push_back(Replaceable(losses));
    // A model without sequences has none to speak of, hence the other wording, "at all times", for
    // its hidden geosets.
    const HiddenGeosets& hidden = losses.hidden;
    if (!hidden.inStand.empty())
        warnings.push_back(Hidden(hidden.inStand, "throughout the sequence \"" +
                                                      PrintableText(hidden.standSequence) + "\""));
    if (!hidden.always.empty())
        warnings.push_back(
            Hidden(hidden.always, hidden.hasSequences ? "in every sequence" : "at all times"));
    // A material enters this list whenever one of its layers is counted as mixing or two-sided, so
    // a non-empty list means the sentence has at least one part.
    if (losses.mixingOrTwoSidedMaterials.size() > 0) warnings.push_back(MixingOrTwoSided(losses));
    if (losses.layersNamingNoTexture > 0) warnings.push_back(TextureIdsNamingNoTexture(losses));
    if (!losses.materialsOnTwoSets.empty())
        warnings.push_back(TwoUvSets(losses.materialsOnTwoSets));
    return warnings;
}

} // namespace tarnvel
