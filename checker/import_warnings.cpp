#include "checker/import_warnings.h"

#include "checker/counted_text.h"
#include "checker/import_losses.h"
#include "checker/plugin_path.h"

using namespace tarnvel;

namespace {

// "is" or "are", and the like, as the count asks.
const char* Verb(uint64_t n, const char* singular, const char* plural) {
    return n == 1 ? singular : plural;
}

std::string UnknownNodes(uint64_t vertices) {
    return Counted(vertices, "vertex", "vertices") + " " + Verb(vertices, "has", "have") +
           " influences naming a node the file does not hold: in the host those influences "
           "follow no joint.";
}

// The bones and helpers without a pivot point, and where each ends up.
std::string MissingPivots(const ImportLosses& losses) {
    const uint64_t bones = losses.bonesWithoutPivot;
    const uint64_t helpers = losses.helpersWithoutPivot;
    const uint64_t centred = losses.bonesAtCentroid;
    const uint64_t staying = bones - centred + helpers;
    std::vector<std::string> nodes;
    if (bones > 0) nodes.push_back(Counted(bones, "bone", "bones"));
    if (helpers > 0) nodes.push_back(Counted(helpers, "helper", "helpers"));
    std::string text =
        ListOf(nodes) + " " + Verb(bones + helpers, "has", "have") + " no pivot point: ";
    const std::string centre = " the centre of the vertices ";
    const std::string stay = " where the host puts a new joint.";
    if (staying == 0) {
        return text + Verb(centred, "it takes", "they take") + centre +
               Verb(centred, "it moves.", "they move.");
    }
    if (centred == 0) return text + Verb(staying, "it stays", "they stay") + stay;
    return text + WithSeparators(centred) + Verb(centred, " takes", " take") + centre +
           Verb(centred, "it moves, ", "they move, ") + WithSeparators(staying) +
           Verb(staying, " stays", " stay") + stay;
}

std::string MissingTextureFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> named;
    for (const std::string& path : paths)
        named.push_back(UserFormOf(path));
    return Counted(paths.size(), "texture file", "texture files") + " " +
           Verb(paths.size(), "is", "are") + " not beside the model: " + ListOf(named) + ".";
}

std::string LongTexturePaths(uint64_t textures) {
    return Counted(textures, "texture", "textures") + " " + Verb(textures, "is", "are") +
           " left out: " + Verb(textures, "its path", "their paths") +
           " would be longer than the 255 characters the host takes.";
}

std::string CoarserGeosets(uint64_t geosets) {
    return Counted(geosets, "geoset", "geosets") + " " +
           Verb(geosets, "is left out as a coarser level", "are left out as coarser levels") +
           " of detail.";
}

std::string HdTextures(uint64_t textures) {
    return Counted(textures, "texture", "textures") + " of physically based materials " +
           Verb(textures, "is", "are") +
           " left out: such a material gives only its diffuse texture.";
}

std::string GeosetsWithoutFaces(uint64_t geosets) {
    return Counted(geosets, "geoset", "geosets") + " " + Verb(geosets, "has", "have") +
           " no faces: " + Verb(geosets, "it becomes an empty mesh.", "they become empty meshes.");
}

// A length in the file's units: in full below 10^15, else as a mantissa of two digits and a
// power of ten ("3.4 x 10^30"), so that the sentence stays short and reads the same everywhere.
std::string Units(double value) {
    if (value < 1e15) return WithSeparators(uint64_t(value + 0.5));
    int exponent = 15;
    double mantissa = value / 1e15;
    while (mantissa >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    uint64_t tenths = uint64_t(mantissa * 10 + 0.5);
    if (tenths >= 100) {
        tenths /= 10;
        ++exponent;
    }
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " x 10^" +
           std::to_string(exponent);
}

// The turn subtracts the box's centre and adds it back in 32-bit floats, so every position comes
// out rounded to the spacing of floats at half the box's side: extent x 2^-24. From an extent of
// 2^24 units on, that is a unit or more.
constexpr double kPreciseExtent = 16777216.0;

std::string TurnPrecision(double extent) {
    return "The model spans " + Units(extent) +
           " units: turned upright about the centre of its box, its vertices keep their places "
           "only to within about " +
           Units(extent / kPreciseExtent) + (extent < 2 * kPreciseExtent ? " unit." : " units.");
}

} // namespace

std::vector<std::string> ImportWarnings(const ImportState& state) {
    const ImportLosses losses = CountImportLosses(state);
    std::vector<std::string> warnings;
    if (losses.verticesWithUnknownNodes > 0)
        warnings.push_back(UnknownNodes(losses.verticesWithUnknownNodes));
    if (losses.bonesWithoutPivot + losses.helpersWithoutPivot > 0)
        warnings.push_back(MissingPivots(losses));
    if (!losses.missingTextureFiles.empty())
        warnings.push_back(MissingTextureFiles(losses.missingTextureFiles));
    if (losses.texturesWithLongPaths > 0)
        warnings.push_back(LongTexturePaths(losses.texturesWithLongPaths));
    if (losses.coarserGeosets > 0) warnings.push_back(CoarserGeosets(losses.coarserGeosets));
    if (losses.hdTexturesLeftOut > 0) warnings.push_back(HdTextures(losses.hdTexturesLeftOut));
    if (losses.geosetsWithoutFaces > 0)
        warnings.push_back(GeosetsWithoutFaces(losses.geosetsWithoutFaces));
    if (losses.extent >= kPreciseExtent) warnings.push_back(TurnPrecision(losses.extent));
    return warnings;
}
