// What an import of a parsed model will lose or place by default, counted by the builder's own
// rules (builder/): the numbers behind the checker's warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/convertible_textures.h"
#include "checker/display_losses.h"

namespace tarnvel {

struct ParsedModel;
class FolderListings;

// A texture by its id in the model and its file name as stored.
struct NamedTexture {
    int32_t id = 0;
    std::string name;
};

struct ImportLosses {
    // Vertices with an influence whose node the influence step could not find (node -1).
    uint64_t verticesWithUnknownNodes = 0;
    // Bones and helpers whose object id names no pivot point. Of the bones, those that take the
    // centre of the vertices they move; the others, and every such helper, stay where the host
    // puts a new joint.
    uint64_t bonesWithoutPivot = 0;
    uint64_t bonesAtCentroid = 0;
    uint64_t helpersWithoutPivot = 0;
    // The texture files the host will be given, each path once: found in the model's folder
    // under their own names, beside the model under another extension, or where their stored
    // paths lead from the model's folder or one above it.
    uint64_t texturesBesideModel = 0;
    uint64_t texturesUnderOtherExtension = 0;
    uint64_t texturesByStoredPath = 0;
    // The stored paths of the textures found nowhere (the host is given a path where no file
    // is), each once, in the order the import attaches them.
    std::vector<std::string> texturesFoundNowhere;
    // The BLP and DDS textures (convertible_textures.h), each path the host is given once, in the
    // order the import attaches them: what --tga converts.
    std::vector<ConvertibleTexture> convertibleTextures;
    // Textures left out because nothing is found and the model's folder and their file name
    // pass the host's field.
    uint64_t texturesWithLongPaths = 0;
    // Textures left out because nothing is found and their file names are a device's or hold a
    // colon (a drive or a file's stream), which the host would open: each by its id and file
    // name, in the order the import attaches them.
    std::vector<NamedTexture> texturesNamedLikeDevices;
    std::vector<NamedTexture> texturesNamedWithColons;
    // Geosets the reader left out as coarser levels of detail.
    uint64_t coarserGeosets = 0;
    // Textures that physically based materials name besides their diffuse one.
    uint64_t hdTexturesLeftOut = 0;
    // Geosets without faces.
    uint64_t geosetsWithoutFaces = 0;
    // The largest side of the vertices' bounding box, in the file's units; 0 without vertices.
    double extent = 0;
    // What the host will not show as the game would.
    DisplayLosses display;
};

// The losses of importing the model that a read command of the file at filePath parsed from its
// bytes (fileBytes, fileSize: what the reader keeps nothing of is read from them). Its textures
// are looked for as the import looks for them, through listings: one run's, so that each folder
// is listed once however many models lie in it.
ImportLosses CountImportLosses(const ParsedModel& parsed, const char* filePath,
                               const uint8_t* fileBytes, uint64_t fileSize,
                               FolderListings& listings);

} // namespace tarnvel
