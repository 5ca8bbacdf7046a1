#include "builder/mesh_rules.h"

#include "builder/build_host_model.h"
#include "builder/uv_set_choice.h"
#include "common/failure.h"
#include "mdx/model_memory.h"

namespace tarnvel {

int CountHostVertices(const ParsedModel& parsed, int32_t& total) {
    int64_t sum = 0;
    for (const GeosetRecord& geoset : Records(parsed.geosets, parsed.geosetCount))
        sum += VerticesOf(geoset);
    TARNVEL_CHECK(sum <= INT32_MAX, FailureKind::TooManyVertices, uint64_t(sum));
    total = int32_t(sum);
    return 1;
}

int NoteCornerPastVertices(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a) {
    return NoteFailure(FailureKind::CornerPastVertices, uint32_t(g), uint32_t(f), uint64_t(a),
                       uint32_t(VerticesOf(geoset)));
}

int NoteCornerWithoutTexCoords(int32_t g, int32_t f, int64_t a, int32_t texCoordCount) {
    return NoteFailure(FailureKind::CornerWithoutTexture, uint32_t(g), uint32_t(f), uint64_t(a),
                       uint32_t(texCoordCount));
}

namespace {

// The faces of geoset g, whose vertices the host numbers from vertexBase. A corner passes both
// of the transfer's checks exactly when it is below the smaller of their limits, so the geoset's
// highest corner, which the reader noted as it read the faces, settles most geosets at once; only
// when it reaches that limit are the faces walked corner by corner, in the transfer's order, for
// the first fault and its reason.
int CheckGeosetFaces(const GeosetRecord& geoset, int32_t texCoordCount, int32_t g,
                     int64_t vertexBase, int32_t total) {
    const int64_t vertexLimit = total - vertexBase;
    const int64_t texCoordLimit = texCoordCount;
    const int64_t limit = vertexLimit < texCoordLimit ? vertexLimit : texCoordLimit;
    if (TrianglesOf(geoset) == 0 || int64_t(geoset.highestCorner) < limit) return 1;
    for (int32_t f = 0; f < TrianglesOf(geoset); ++f) {
        const GeosetTriangle& triangle = geoset.triangles[f];
        for (int32_t k = 0; k < CornersOf(triangle); ++k) {
            const int64_t a = triangle.corners[k];
            if (!CornerHasVertex(a, vertexBase, total))
                return NoteCornerPastVertices(geoset, g, f, a);
            if (!CornerHasTexCoords(a, texCoordCount))
                return NoteCornerWithoutTexCoords(g, f, a, texCoordCount);
        }
    }
    return 1;
}

} // namespace

int CheckImportable(const ParsedModel& parsed) {
    if (CountIn(parsed.geosets, parsed.geosetCount) == 0) return 1;
    int32_t total = 0;
    TARNVEL_CHECK(CountHostVertices(parsed, total));
    // Geoset by geoset in the order the transfer writes them, so that the first fault found is
    // the one the transfer would meet.
    int64_t vertexBase = 0;
    for (int32_t g = 0; g < parsed.geosetCount; ++g) {
        const GeosetRecord& geoset = parsed.geosets[g];
        const int32_t texCoordCount = TexCoordsIn(ChosenTexCoordSet(parsed, geoset));
        TARNVEL_CHECK(CheckGeosetFaces(geoset, texCoordCount, g, vertexBase, total));
        vertexBase += VerticesOf(geoset);
    }
    return CheckMemoryRoom(SkeletonScratchBytes(parsed));
}

} // namespace tarnvel
