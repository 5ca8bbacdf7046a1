// Small models that several test folders import.
#pragma once

#include "tools/mdx_writer/mdx_writer.h"

// One triangle with texture coordinates, every vertex in one matrix group of object id 0: the
// least a geoset needs to import with influences and UVs.
inline MdxGeoset& AddTexturedTriangle(MdxWriter& w) {
    return w.Geoset()
        .Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
        .Triangles({0, 1, 2})
        .VertexGroups({0, 0, 0})
        .MatrixGroups({1})
        .MatrixIndices({0})
        .TexCoordSets(1)
        .TexCoords({{0, 0}, {1, 0}, {0, 1}});
}
