// What the mesh transfer refuses in a parsed model whatever the host grants: a vertex total the
// host cannot number, a face corner past the vertices written and a corner without texture
// coordinates. The read command checks them over the whole model (CheckImportable), so that a
// file that reads also imports; the transfer checks them again as it writes each face.
#pragma once

#include <cstdint>

#include "mdx/parsed_model.h"

// What a geoset actually holds: an array is present only when its count is positive.
inline int32_t VerticesOf(const GeosetRecord& geoset) {
    return geoset.vertices != nullptr && geoset.vertexCount > 0 ? geoset.vertexCount : 0;
}

inline int32_t TrianglesOf(const GeosetRecord& geoset) {
    return geoset.triangles != nullptr && geoset.triangleCount > 0 ? geoset.triangleCount : 0;
}

inline int32_t TexCoordsOf(const GeosetRecord& geoset) {
    return geoset.texCoords != nullptr && geoset.texCoordCount > 0 ? geoset.texCoordCount : 0;
}

// Room the host gives every face for its corners.
constexpr int32_t kFaceCorners = 3;

inline int32_t CornersOf(const GeosetTriangle& triangle) {
    return triangle.cornerCount < kFaceCorners ? triangle.cornerCount : kFaceCorners;
}

// The sum of the geosets' vertices, which the host numbers in 32 bits. Answers 0, recording why,
// when it cannot.
int CountHostVertices(const ParsedModel& parsed, int32_t& total);

// Whether local vertex a of face f of geoset g, whose vertices the host numbers from vertexBase,
// is one of the total vertices written. Answers 0, recording why, when not.
int CheckCornerVertex(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a,
                      int64_t vertexBase, int32_t total);

// Whether the geoset has texture coordinates for local vertex a of face f of geoset g. Answers 0,
// recording why, when not.
int CheckCornerTexCoords(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a);

// Whether the builder can transfer the parsed model into a host that grants everything it asks
// for: every face against the vertices and texture coordinates, and the memory the transfer
// takes on top of the parsed model. Answers 0 with the same reason the transfer would give.
int CheckImportable(const ParsedModel& parsed);
