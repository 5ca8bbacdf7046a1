#include "checker/import_warnings.h"

#include "checker/counted_text.h"
#include "checker/display_warnings.h"
#include "checker/import_losses.h"
#include "common/sentence_parts.h"
#include "program_io/plugin_path.h"
#include "program_io/printable_text.h"

namespace tarnvel {

namespace {

// Counts vertices, not influences: a vertex with two influences on unknown nodes adds one to the
// number.
std::string UnknownNodes(uint64_t vertices) {
    return Counted(vertices, "vertex", "vertices") + " " + NounFor(vertices, "has", "have") +
           " influences naming a node the file does not hold: in the host those influences "
           "follow no joint.";
}

// The bones and helpers without a pivot point, and where each ends up.
std::string MissingPivots(const ImportLosses& losses) {
    const uint64_t bones = losses.bonesWithoutPivot;
    const uint64_t helpers = losses.helpersWithoutPivot;
    const uint64_t centred = losses.bonesAtCentroid;
    // The bones at a centroid are a part of the bones without a pivot, so the unsigned subtraction
    // cannot wrap as long as the counts keep that rule. With 3 bones, 2 of them centred, and 1
    // helper, 3 - 2 + 1 = 2 nodes stay.
    const uint64_t staying = bones - centred + helpers;
    std::vector<std::string> nodes;
    if (bones > 0) nodes.push_back(Counted(bones, "bone", "bones"));
    if (helpers > 0) nodes.push_back(Counted(helpers, "helper", "helpers"));
    // The verb agrees with the sum, so one bone and one helper together "have" no pivot point.
    // Each return below completes this opening.
    std::string text =
        ListOf(nodes) + " " + NounFor(bones + helpers, "has", "have") + " no pivot point: ";
    const std::string centre = " the centre of the vertices ";
    const std::string stay = " where the host puts a new joint.";
    // Nothing stays, so there are no helpers here and every bone named is centred: the sentence
    // needs no second number.
    if (staying == 0) {
        return text + NounFor(centred, "it takes", "they take") + centre +
               NounFor(centred, "it moves.", "they move.");
    }
    if (centred == 0) return text + NounFor(staying, "it stays", "they stay") + stay;
    // Both fates occur, so each gets its number. Bones that stay and helpers are told as one
    // number, since the same happens to them.
    return text + WithSeparators(centred) + NounFor(centred, " takes", " take") + centre +
           NounFor(centred, "it moves, ", "they move, ") + WithSeparators(staying) +
           NounFor(staying, " stays", " stay") + stay;
}

// "is a BLP file" or "are DDS files".
std::string AreFiles(uint64_t files, TextureFormat format) {
    const std::string name = FormatName(format);
    return files == 1 ? "is a " + name + " file" : "are " + name + " files";
}

// Files in the model's folder under their own names: the first place looked at, so a copy
// beside them is never reached.
std::string FilesGivenThemselves(uint64_t files, TextureFormat format) {
    return Counted(files, "texture", "textures") + " " + AreFiles(files, format) +
           " beside the model under " +
           NounFor(files,
                   "its own name: the host is given that file itself, whatever copies lie "
                   "beside it.",
                   "their own names: the host is given those files themselves, whatever copies "
                   "lie beside them.");
}

std::string FilesACopyWouldReplace(uint64_t files, TextureFormat format) {
    return Counted(files, "texture", "textures") + " " + AreFiles(files, format) + "; " +
           NounFor(files, "tarnvel-check --tga writes a TGA copy",
                   "tarnvel-check --tga writes TGA copies") +
           " the import then takes.";
}

// The files the host is given that --tga would refuse for what their headers say, each by its
// stored path and why.
std::string UnconvertibleFiles(const std::vector<const ConvertibleTexture*>& textures,
                               TextureFormat format) {
    std::vector<std::string> named;
    for (const ConvertibleTexture* texture : textures)
        named.push_back(PrintableText(texture->storedPath) + " (" +
                        UnconvertibleReason(texture->unconvertible) + ")");
    return Counted(textures.size(), "texture", "textures") + " " +
           AreFiles(textures.size(), format) +
           " that tarnvel-check --tga cannot convert: " + ListOf(named) + ".";
}

// The clauses of one format's files, in their order: the files given themselves, those a copy
// would replace and those that cannot be converted.
void FormatWarnings(const std::vector<ConvertibleTexture>& textures, TextureFormat format,
                    std::vector<std::string>& warnings) {
    uint64_t besideModel = 0;
    uint64_t replaceable = 0;
    std::vector<const ConvertibleTexture*> unconvertible;
    for (const ConvertibleTexture& texture : textures) {
        if (texture.format != format) continue;
        if (texture.stop == TextureStop::BesideModel) ++besideModel;
        if (texture.unconvertible.kind != TextureFailureKind::None)
            unconvertible.push_back(&texture);
        else if (texture.stop == TextureStop::BeforeItsTga)
            ++replaceable;
    }
    if (besideModel > 0) warnings.push_back(FilesGivenThemselves(besideModel, format));
    if (replaceable > 0) warnings.push_back(FilesACopyWouldReplace(replaceable, format));
    if (!unconvertible.empty()) warnings.push_back(UnconvertibleFiles(unconvertible, format));
}

// The 255 is written into the text and must be kept in step by hand with the host's path field,
// which is 256 with its NUL.
std::string LongTexturePaths(uint64_t textures) {
    return Counted(textures, "texture", "textures") + " " + NounFor(textures, "is", "are") +
           " left out: " + NounFor(textures, "its path", "their paths") +
           " would be longer than the 255 characters the host takes.";
}

// "textures 2 and 5 (COM1.blp and NUL)" as the clauses below begin, by id and then names.
std::string TexturesWithNames(const std::vector<NamedTexture>& textures, const char* what) {
    std::vector<std::string> ids;
    std::vector<std::string> names;
    for (const NamedTexture& texture : textures) {
        ids.push_back(WithSeparators(uint64_t(texture.id)));
        names.push_back(PrintableText(texture.name));
    }
    const uint64_t n = textures.size();
    return NounFor(n, "texture ", "textures ") + ListOf(ids) + " " + what + " (" + ListOf(names) +
           ")";
}

// Names the host would open as a device, or past a colon as a drive's folder or a file's
// stream: the import gives no path for them.
std::string TexturesNamedLikeDevices(const std::vector<NamedTexture>& textures) {
    const uint64_t n = textures.size();
    return TexturesWithNames(textures,
                             NounFor(n, "is named like a device", "are named like devices")) +
           ": " + NounFor(n, "it is", "they are") + " left out.";
}

std::string TexturesNamedWithColons(const std::vector<NamedTexture>& textures) {
    const uint64_t n = textures.size();
    return TexturesWithNames(textures,
                             NounFor(n, "has a colon in its name", "have a colon in their names")) +
           ", so that " + NounFor(n, "its path", "their paths") +
           " would name a drive's folder or a file's stream: " + NounFor(n, "it is", "they are") +
           " left out.";
}

std::string CoarserGeosets(uint64_t geosets) {
    return Counted(geosets, "geoset", "geosets") + " " +
           NounFor(geosets, "is left out as a coarser level", "are left out as coarser levels") +
           " of detail.";
}

std::string HdTextures(uint64_t textures) {
    return Counted(textures, "texture", "textures") + " of physically based materials " +
           NounFor(textures, "is", "are") +
           " left out: such a material gives only its diffuse texture.";
}

std::string GeosetsWithoutFaces(uint64_t geosets) {
    return Counted(geosets, "geoset", "geosets") + " " + NounFor(geosets, "has", "have") +
           " no faces: " +
           NounFor(geosets, "it becomes an empty mesh.", "they become empty meshes.");
}

// A length in the file's units: in full below 10^15, else as a mantissa of two digits and a
// power of ten ("3.4 x 10^30"), so that the sentence stays short and reads the same everywhere.
std::string Units(double value) {
    // Adding 0.5 before the cast, which cuts off the fraction, rounds to the nearest whole unit.
    // The bound also keeps the value well inside the range of uint64_t.
    if (value < 1e15) return WithSeparators(uint64_t(value + 0.5));
    int exponent = 15;
    double mantissa = value / 1e15;
    while (mantissa >= 10) {
        mantissa /= 10;
        ++exponent;
    }
    uint64_t tenths = uint64_t(mantissa * 10 + 0.5);
    // Rounding can carry the mantissa up to 10.0, which has to become 1.0 with the next exponent:
    // 9.97 x 10^20 gives 99.7 + 0.5, cut to 100 tenths, then 10 tenths and exponent 21, so "1.0 x
    // 10^21".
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

// For an extent of 67,108,864 (2^26) the division gives 4 units: half the box is 2^25, where
// neighbouring floats lie 4 apart.
std::string TurnPrecision(double extent) {
    return "The model spans " + Units(extent) +
           " units: turned upright about the centre of its box, its vertices keep their places "
           "only to within about " +
           Units(extent / kPreciseExtent) + (extent < 2 * kPreciseExtent ? " unit." : " units.");
}

} // namespace

std::string TexturesFoundNowhere(const ImportLosses& losses) {
    const std::vector<std::string>& storedPaths = losses.texturesFoundNowhere;
    if (storedPaths.empty()) return "";
    std::vector<std::string> plain;
    for (const std::string& path : storedPaths)
        plain.push_back(PrintableText(path));
    return Counted(storedPaths.size(), "texture file", "texture files") + " " +
           NounFor(storedPaths.size(), "is", "are") +
           " found nowhere the import looks: " + ListOf(plain) + ".";
}

std::string TexturesFound(const ImportLosses& losses) {
    const struct {
        uint64_t count;
        const char* where;
    } places[] = {
        {losses.texturesBesideModel, "beside the model"},
        {losses.texturesUnderOtherExtension, "beside the model under another extension"},
        {losses.texturesByStoredPath, "by stored path from the model's folder or one above it"},
    };
    uint64_t found = 0;
    std::vector<std::string> parts;
    // Holds the last place that had textures, and is read further down when there was just one,
    // where last and only are the same.
    const char* onlyPlace = nullptr;
    for (const auto& place : places) {
        if (place.count == 0) continue;
        found += place.count;
        parts.push_back(WithSeparators(place.count) + " " + place.where);
        onlyPlace = place.where;
    }
    if (found == 0) return "";
    const std::string text =
        Counted(found, "texture", "textures") + " " + NounFor(found, "is", "are") + " found";
    // With a single place its number would equal the total, so it is told once: counts of 0, 0 and
    // 4 give one number and the place. Counts of 5, 0 and 2 give the total 7, then the 5 and the 2
    // with their places.
    if (parts.size() == 1) return text + " " + onlyPlace + ".";
    return text + ": " + ListOf(parts) + ".";
}

std::vector<std::string> ImportWarnings(const ImportLosses& losses) {
    std::vector<std::string> warnings;
    if (losses.verticesWithUnknownNodes > 0)
        warnings.push_back(UnknownNodes(losses.verticesWithUnknownNodes));
    if (losses.bonesWithoutPivot + losses.helpersWithoutPivot > 0)
        warnings.push_back(MissingPivots(losses));
    if (!losses.texturesFoundNowhere.empty()) warnings.push_back(TexturesFoundNowhere(losses));
    FormatWarnings(losses.convertibleTextures, TextureFormat::Blp, warnings);
    FormatWarnings(losses.convertibleTextures, TextureFormat::Dds, warnings);
    if (losses.texturesWithLongPaths > 0)
        warnings.push_back(LongTexturePaths(losses.texturesWithLongPaths));
    if (!losses.texturesNamedLikeDevices.empty())
        warnings.push_back(TexturesNamedLikeDevices(losses.texturesNamedLikeDevices));
    if (!losses.texturesNamedWithColons.empty())
        warnings.push_back(TexturesNamedWithColons(losses.texturesNamedWithColons));
    if (losses.coarserGeosets > 0) warnings.push_back(CoarserGeosets(losses.coarserGeosets));
    if (losses.hdTexturesLeftOut > 0) warnings.push_back(HdTextures(losses.hdTexturesLeftOut));
    if (losses.geosetsWithoutFaces > 0)
        warnings.push_back(GeosetsWithoutFaces(losses.geosetsWithoutFaces));
    if (losses.extent >= kPreciseExtent) warnings.push_back(TurnPrecision(losses.extent));
    for (std::string& warning : DisplayWarnings(losses.display))
        warnings.push_back(std::move(warning));
    return warnings;
}

} // namespace tarnvel
