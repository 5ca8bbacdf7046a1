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

// The textured triangle and the bone its vertices name (object id 0), with its pivot point: a
// model that reads and imports without a warning.
inline void AddTexturedTriangleAndItsBone(MdxWriter& w) {
    AddTexturedTriangle(w);
    w.Bone("Root", 0);
    w.Pivot({0, 0, 0});
}

// One chunk of each kind of object that holds no geometry: a light with tracks, an attachment,
// two particle emitters (one of each kind, the second with a track), a ribbon, a camera, an
// event object with two times and a collision shape of every type.
inline void AddObjectsOfEveryKind(MdxWriter& w) {
    w.Chunk("LITE", ObjectWithSize("LITE", "Light", 1,
                                   FloatTrack("KLAI", 1, {{0, 1.0f}, {100, 0.5f}})
                                       .Bytes(FloatTrack("KLAV", 2, {{0, 1.0f, 0.0f, 0.0f}}))));
    w.Chunk("ATCH", ObjectWithSize("ATCH", "Hand", 2));
    w.Chunk("PREM", ObjectWithSize("PREM", "Smoke", 3));
    w.Chunk("PRE2", ObjectWithSize("PRE2", "Sparks", 4, FloatTrack("KP2V", 0, {{0, 1.0f}})));
    w.Chunk("RIBB", ObjectWithSize("RIBB", "Trail", 5));
    w.Chunk("CAMS", ObjectWithSize("CAMS", "Portrait", 0));
    w.Chunk("EVTS", EventObject("FootPrint", 6, {100, 200}));
    ByteWriter shapes;
    for (uint32_t type = 0; type < 4; ++type)
        shapes.Bytes(CollisionShape("Shape", int32_t(7 + type), type));
    w.Chunk("CLID", shapes);
}
