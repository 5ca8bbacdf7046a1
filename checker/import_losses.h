// What an import of a parsed model will lose or place by default, counted by the builder's own
// rules (builder/): the numbers behind the checker's warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {
struct ImportState;
}

struct ImportLosses {
    // Vertices with an influence whose node the influence step could not find (node -1).
    uint64_t verticesWithUnknownNodes = 0;
    // Bones and helpers whose object id names no pivot point. Of the bones, those that take the
    // centre of the vertices they move; the others, and every such helper, stay where the host
    // puts a new joint.
    uint64_t bonesWithoutPivot = 0;
    uint64_t bonesAtCentroid = 0;
    uint64_t helpersWithoutPivot = 0;
    // The texture paths the host will be given where no file is, each once, in the order the
    // import attaches them.
    std::vector<std::string> missingTextureFiles;
    // Textures left out because the model's folder and their file name pass the host's field.
    uint64_t texturesWithLongPaths = 0;
    // Geosets the reader left out as coarser levels of detail.
    uint64_t coarserGeosets = 0;
    // Textures that physically based materials name besides their diffuse one.
    uint64_t hdTexturesLeftOut = 0;
    // Geosets without faces.
    uint64_t geosetsWithoutFaces = 0;
    // The largest side of the vertices' bounding box, in the file's units; 0 without vertices.
    double extent = 0;
};

// The losses of importing the model that the state holds after a successful read command. A
// texture file counts as there when a regular file is at its path (on Linux with each backslash
// taken as a slash).
ImportLosses CountImportLosses(const tarnvel::ImportState& state);
