#include "checker/import_losses.h"

#include <algorithm>
#include <set>

#include "builder/build_host_model.h"
#include "builder/mesh_rules.h"
#include "builder/texture_lookup.h"
#include "builder/texture_paths.h"

namespace tarnvel {

namespace {

// The largest side of the box the upright turn is made about, in doubles, so that it cannot
// overflow whatever the read let through.
double ExtentOf(const ParsedModel& parsed) {
    bool any = false;
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    for (const GeosetRecord& geoset : Records(parsed.geosets, parsed.geosetCount)) {
        for (const GeosetVertex& vertex : Records(geoset.vertices, geoset.vertexCount)) {
            const double p[3] = {vertex.position.x, vertex.position.y, vertex.position.z};
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = any ? std::min(low[axis], p[axis]) : p[axis];
                high[axis] = any ? std::max(high[axis], p[axis]) : p[axis];
            }
            any = true;
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

void CountGeosetLosses(const ParsedModel& parsed, ImportLosses& losses) {
    losses.extent = ExtentOf(parsed);
    for (const GeosetRecord& geoset : Records(parsed.geosets, parsed.geosetCount)) {
        // A face on a vertex without texture coordinates is refused by the read command.
        if (TrianglesOf(geoset) == 0) ++losses.geosetsWithoutFaces;
        for (const GeosetVertex& vertex : Records(geoset.vertices, geoset.vertexCount)) {
            const Records<VertexInfluence> influences(vertex.influences, vertex.influenceCount);
            if (std::any_of(influences.begin(), influences.end(),
                            [](const VertexInfluence& i) { return i.node < 0; }))
                ++losses.verticesWithUnknownNodes;
        }
    }
}

// Which bones move at least one vertex: the host vertices are the geosets' vertices in order,
// each with its own influences.
std::vector<bool> BonesThatMoveVertices(const ParsedModel& parsed) {
    std::vector<bool> moves(size_t(CountIn(parsed.bones, parsed.boneCount)), false);
    for (const GeosetRecord& geoset : Records(parsed.geosets, parsed.geosetCount)) {
        for (const GeosetVertex& vertex : Records(geoset.vertices, geoset.vertexCount)) {
            for (const VertexInfluence& influence :
                 Records(vertex.influences, vertex.influenceCount)) {
                if (IsBoneNode(influence.node, int32_t(moves.size())))
                    moves[size_t(influence.node)] = true;
            }
        }
    }
    return moves;
}

// The nodes without a pivot point of their own, and of the bones those that the skeleton
// transfer places at the centre of the vertices they move.
void CountPivots(const ParsedModel& parsed, ImportLosses& losses) {
    const std::vector<bool> moves = BonesThatMoveVertices(parsed);
    for (size_t j = 0; j < moves.size(); ++j) {
        const int32_t objectId = parsed.bones[j].objectId;
        if (HasOwnPivot(parsed, objectId)) continue;
        ++losses.bonesWithoutPivot;
        if (TakesCentroidPivot(parsed, objectId) && moves[j]) ++losses.bonesAtCentroid;
    }
    for (const HelperRecord& helper : Records(parsed.helpers, parsed.helperCount))
        if (!HasOwnPivot(parsed, helper.objectId)) ++losses.helpersWithoutPivot;
}

NamedTexture NamedTextureOf(int32_t textureId, const TextureRecord& texture) {
    return {textureId, std::string(texture.imageName,
                                   TextLength(texture.imageName, sizeof texture.imageName))};
}

void CountTexture(const FoundTexture& found, int32_t textureId, const TextureRecord& texture,
                  FolderListings& listings, ImportLosses& losses) {
    switch (found.source) {
    case TextureSource::ModelFolder:
        ++losses.texturesBesideModel;
        break;
    case TextureSource::OtherExtension:
        ++losses.texturesUnderOtherExtension;
        break;
    case TextureSource::StoredPath:
        ++losses.texturesByStoredPath;
        break;
    case TextureSource::NotFound:
        losses.texturesFoundNowhere.push_back(std::string(
            texture.imagePath, TextLength(texture.imagePath, sizeof texture.imagePath)));
        return;
    case TextureSource::LeftOut:
        ++losses.texturesWithLongPaths;
        return;
    case TextureSource::DeviceName:
        losses.texturesNamedLikeDevices.push_back(NamedTextureOf(textureId, texture));
        return;
    case TextureSource::ColonInName:
        losses.texturesNamedWithColons.push_back(NamedTextureOf(textureId, texture));
        return;
    }
    ConvertibleTexture convertible;
    if (ConvertibleTextureOf(found, texture, listings, &convertible))
        losses.convertibleTextures.push_back(convertible);
}

// Each texture that the first two layers of a material attach, looked for as the material
// transfer looks for it; every texture and every path the host is given counts once.
void CountTextures(const ParsedModel& parsed, const char* filePath, FolderListings& listings,
                   ImportLosses& losses) {
    std::vector<bool> seen(size_t(CountIn(parsed.textures, parsed.textureCount)), false);
    std::set<std::string> paths;
    for (const MaterialRecord& material : Records(parsed.materials, parsed.materialCount)) {
        for (int32_t textureId : material.textureIds) {
            const TextureRecord* texture = AttachedTexture(parsed, textureId);
            if (texture == nullptr || seen[size_t(textureId)]) continue;
            seen[size_t(textureId)] = true;
            FoundTexture found;
            LookUpTexture(filePath, *texture, listings, found);
            if (IsLeftOut(found) || paths.insert(found.path).second)
                CountTexture(found, textureId, *texture, listings, losses);
        }
    }
}

} // namespace

ImportLosses CountImportLosses(const ParsedModel& parsed, const char* filePath,
                               const uint8_t* fileBytes, uint64_t fileSize,
                               FolderListings& listings) {
    ImportLosses losses;
    CountGeosetLosses(parsed, losses);
    CountPivots(parsed, losses);
    CountTextures(parsed, filePath, listings, losses);
    losses.coarserGeosets = uint64_t(std::max(parsed.coarserGeosetCount, 0));
    losses.hdTexturesLeftOut = uint64_t(std::max(parsed.hdTexturesLeftOut, 0));
    losses.display = CountDisplayLosses(parsed, fileBytes, fileSize);
    return losses;
}

} // namespace tarnvel
