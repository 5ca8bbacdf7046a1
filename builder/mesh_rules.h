// What the mesh transfer refuses in a parsed model whatever the host grants: a vertex total the
// host cannot number, a face corner past the vertices written and a corner without texture
// coordinates. The read command checks them over the whole model (CheckImportable), so that a
// file that reads also imports; the transfer checks them again as it writes each face.
#pragma once

#include <cstdint>

#include "mdx/parsed_model.h"

namespace tarnvel {

// What a geoset actually holds.
inline int32_t VerticesOf(const GeosetRecord& geoset) {
    return CountIn(geoset.vertices, geoset.vertexCount);
}

inline int32_t TrianglesOf(const GeosetRecord& geoset) {
    return CountIn(geoset.triangles, geoset.triangleCount);
}

// Room the host gives every face for its corners.
constexpr int32_t kFaceCorners = 3;

inline int32_t CornersOf(const GeosetTriangle& triangle) {
    return triangle.cornerCount < kFaceCorners ? triangle.cornerCount : kFaceCorners;
}

// The sum of the geosets' vertices, which the host numbers in 32 bits. Answers 0, recording why,
// when it cannot.
int CountHostVertices(const ParsedModel& parsed, int32_t& total);

// Whether local vertex a of a face of a geoset whose vertices the host numbers from vertexBase
// is one of the total vertices written: past the vertices of this geoset and of all after it is
// past its own, too. Inline, as the transfer asks it of every corner.
inline bool CornerHasVertex(int64_t a, int64_t vertexBase, int32_t total) {
    return a + vertexBase < total;
}

// Whether a geoset whose chosen set (ChosenTexCoordSet) has texture coordinates for texCoordCount
// vertices has them for local vertex a.
inline bool CornerHasTexCoords(int64_t a, int32_t texCoordCount) {
    return a < texCoordCount;
}

// Record why corner a of face f of geoset g failed the test above of the same name. Answer 0.
int NoteCornerPastVertices(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a);
int NoteCornerWithoutTexCoords(int32_t g, int32_t f, int64_t a, int32_t texCoordCount);

// Whether the builder can transfer the parsed model into a host that grants everything it asks
// for: every face against the vertices and the chosen texture coordinates, and the memory the
// transfer takes on top of the parsed model. Answers 0 with the same reason the transfer would
// give. A geoset's highestCorner must be at least each of its corners, as the reader leaves it.
int CheckImportable(const ParsedModel& parsed);

} // namespace tarnvel
