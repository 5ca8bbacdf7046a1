#include "builder/mesh_rules.h"

#include "builder/build_host_model.h"
#include "common/failure.h"
#include "mdx/model_memory.h"

int CountHostVertices(const ParsedModel& parsed, int32_t& total) {
    int64_t sum = 0;
    for (int32_t g = 0; parsed.geosets != nullptr && g < parsed.geosetCount; ++g)
        sum += VerticesOf(parsed.geosets[g]);
    CHECK(sum <= INT32_MAX, FailureKind::TooManyVertices, uint64_t(sum));
    total = int32_t(sum);
    return 1;
}

int CheckCornerVertex(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a,
                      int64_t vertexBase, int32_t total) {
    // Past the vertices of this geoset and of all after it: past its own, too.
    CHECK(a + vertexBase < total, FailureKind::CornerPastVertices, uint32_t(g), uint32_t(f),
          uint64_t(a), uint32_t(VerticesOf(geoset)));
    return 1;
}

int CheckCornerTexCoords(const GeosetRecord& geoset, int32_t g, int32_t f, int64_t a) {
    CHECK(a < TexCoordsOf(geoset), FailureKind::CornerWithoutTexture, uint32_t(g), uint32_t(f),
          uint64_t(a), uint32_t(TexCoordsOf(geoset)));
    return 1;
}

int CheckImportable(const ParsedModel& parsed) {
    if (parsed.geosets == nullptr) return 1;
    int32_t total = 0;
    CHECK(CountHostVertices(parsed, total));
    // Corner by corner in the order the transfer writes them, so that the first fault found is
    // the one the transfer would meet.
    int64_t vertexBase = 0;
    for (int32_t g = 0; g < parsed.geosetCount; ++g) {
        const GeosetRecord& geoset = parsed.geosets[g];
        for (int32_t f = 0; f < TrianglesOf(geoset); ++f) {
            const GeosetTriangle& triangle = geoset.triangles[f];
            for (int32_t k = 0; k < CornersOf(triangle); ++k) {
                const int64_t a = triangle.corners[k];
                CHECK(CheckCornerVertex(geoset, g, f, a, vertexBase, total));
                CHECK(CheckCornerTexCoords(geoset, g, f, a));
            }
        }
        vertexBase += VerticesOf(geoset);
    }
    return CheckMemoryRoom(SkeletonScratchBytes(parsed));
}
