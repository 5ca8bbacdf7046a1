#include <cstdint>

#include "builder/build_host_model.h"
#include "builder/host_names.h"
#include "builder/mesh_rules.h"
#include "builder/uv_set_choice.h"
#include "common/failure.h"
#include "host/host_interface.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

namespace {

void CopyInfluences(HostModel* host, int32_t s, const GeosetVertex& vertex) {
    const int32_t n = CountIn(vertex.influences, vertex.influenceCount);
    if (n == 0) return;
    HostVertex* hostVertex = host->ops->AllocInfluences(host, s, n);
    if (hostVertex == nullptr) return; // the vertex only loses its influences
    for (int32_t k = 0; k < n; ++k) {
        hostVertex->influences[k].node = vertex.influences[k].node;
        hostVertex->influences[k].weight = vertex.influences[k].weight;
    }
}

int TransferVertices(const ParsedModel& parsed, HostModel* host, int32_t total) {
    if (total <= 0) return 1;
    TARNVEL_CHECK(host->ops->AllocVertices(host, total) != 0, FailureKind::HostRefusedVertices,
                  uint32_t(total));
    int32_t s = 0;
    for (int32_t g = 0; g < parsed.geosetCount; ++g) {
        const GeosetRecord& geoset = parsed.geosets[g];
        for (int32_t v = 0; v < VerticesOf(geoset); ++v) {
            // The vertex array is re-read for every vertex: a host call may have moved it.
            const GeosetVertex& vertex = geoset.vertices[v];
            HostVertex& hostVertex = host->vertices[s];
            hostVertex.x = vertex.position.x;
            hostVertex.y = vertex.position.y;
            hostVertex.z = vertex.position.z;
            CopyInfluences(host, s, vertex);
            ++s;
        }
    }
    return 1;
}

int TransferGroups(const ParsedModel& parsed, HostModel* host) {
    for (int32_t i = 0; i < parsed.geosetCount; ++i) {
        char name[sizeof parsed.geosets[i].name];
        GroupName(i, name);
        TARNVEL_CHECK(host->ops->AddGroup(host, name) != 0, FailureKind::HostRefusedGroup,
                      uint32_t(i));
    }
    return 1;
}

// Fills one face from a triangle; fails on a corner that the written vertices or the geoset's
// chosen texture coordinates cannot back, leaving the rest of the face as the host made it.
int FillFace(const GeosetRecord& geoset, const TexCoordSet* set, const GeosetTriangle& triangle,
             int32_t g, int32_t f, int64_t vertexBase, int32_t total, HostFace& face) {
    face.groupIndex = g;
    face.materialIndex = geoset.materialId;
    const int32_t corners = CornersOf(triangle);
    if (corners <= 0) return 1;
    const int32_t texCoordCount = TexCoordsIn(set);
    int32_t* vertexIndices = face.vertexIndices;
    HostFaceUv* uvs = face.uvChannels[0];
    for (int32_t k = 0; k < corners; ++k) {
        const int64_t a = triangle.corners[k];
        if (!CornerHasVertex(a, vertexBase, total)) return NoteCornerPastVertices(geoset, g, f, a);
        vertexIndices[k] = static_cast<int32_t>(a + vertexBase);
        if (!CornerHasTexCoords(a, texCoordCount))
            return NoteCornerWithoutTexCoords(g, f, a, texCoordCount);
        uvs[k].u = set->texCoords[a].u;
        uvs[k].v = set->texCoords[a].v;
    }
    return 1;
}

int TransferFaces(const ParsedModel& parsed, HostModel* host, int32_t total) {
    int64_t vertexBase = 0;
    for (int32_t g = 0; g < parsed.geosetCount; ++g) {
        const GeosetRecord& geoset = parsed.geosets[g];
        HostMesh* mesh = host->ops->AddMesh(host);
        TARNVEL_CHECK(mesh != nullptr, FailureKind::HostRefusedMesh, uint32_t(g));
        const int32_t triangleCount = TrianglesOf(geoset);
        if (triangleCount == 0) {
            vertexBase += VerticesOf(geoset);
            continue;
        }
        TARNVEL_CHECK(mesh->ops->AllocFaces(mesh, triangleCount) != 0,
                      FailureKind::HostRefusedFaces, uint32_t(triangleCount), uint32_t(g));
        // The group and material are the same for every face of the mesh and no host call
        // comes between the faces, so they are checked once, before the first face is written.
        // Signed comparisons: a material id of -1 passes.
        TARNVEL_CHECK(g < host->groupCount, FailureKind::GroupOutOfRange, uint32_t(g),
                      uint64_t(int64_t(host->groupCount)));
        TARNVEL_CHECK(geoset.materialId < host->materialCount, FailureKind::MaterialOutOfRange,
                      uint32_t(g), uint32_t(geoset.materialId),
                      uint64_t(int64_t(host->materialCount)));
        const TexCoordSet* set = ChosenTexCoordSet(parsed, geoset);
        HostFace* faces = mesh->faces;
        for (int32_t f = 0; f < triangleCount; ++f)
            TARNVEL_CHECK(
                FillFace(geoset, set, geoset.triangles[f], g, f, vertexBase, total, faces[f]));
        vertexBase += VerticesOf(geoset);
    }
    return 1;
}

} // namespace

int TransferMesh(const ParsedModel& parsed, HostModel* host) {
    if (CountIn(parsed.geosets, parsed.geosetCount) == 0) return 1;

    int32_t total = 0;
    TARNVEL_CHECK(CountHostVertices(parsed, total));

    TARNVEL_CHECK(TransferVertices(parsed, host, total));
    TARNVEL_CHECK(TransferGroups(parsed, host));
    return TransferFaces(parsed, host, total);
}

} // namespace tarnvel
