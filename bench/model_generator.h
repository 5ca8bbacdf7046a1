// Synthetic but realistic model files of a requested size for the benchmarks: geosets of
// wrapped grids with normals, two triangles per vertex, one or two UV sets and vertex groups in
// matrix groups of 1 to 4 nodes; bones and helpers with dense tracks of mixed interpolation
// types; layered materials, textures, sequences, pivots and geoset animations. The same size
// always gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

struct GeneratedModel {
    std::vector<uint8_t> bytes;
    int64_t vertexCount = 0;
    int64_t triangleCount = 0;
    int32_t geosetCount = 0;
    int32_t boneCount = 0;
    int32_t helperCount = 0;
    int32_t materialCount = 0;
    int64_t keyCount = 0; // keys of every node track
};

// A model whose file is close to targetBytes long (within a few percent above 10 KB).
GeneratedModel GenerateModel(uint64_t targetBytes);
