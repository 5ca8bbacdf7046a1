// Model files for the robustness tests and the fuzz target's seeds: small, but each reaches a
// different part of the reader and the builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mdx_writer/mdx_writer.h"

struct NamedModel {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A skinned model with every chunk kind the reader knows: two geosets, three materials with
// animated layers, textures, sequences, bones and helpers with tracks of every interpolation
// type, geoset animations, pivots and chunks that are passed over.
MdxWriter SkinnedModel();

// One triangle, one bone.
MdxWriter TriangleModel();

// Chunk kinds that occur twice and lose nothing: two version and model header chunks, and an
// empty chunk before each kind that holds records.
MdxWriter RepeatedChunksModel();

// Repeated sub-chunks and tracks inside one geoset and one node, which replace earlier arrays.
MdxWriter RepeatedArraysModel();

// A model in the layout of a newer version (900 to 999, 1000 to 1099, 1100 and later) with
// what those layouts add: a physically based material (its shader name in 900 and 1000, shader
// type 1 with six texture slots in 1100) and an ordinary one with tracks (1100: a "KMTF" track
// after a texture pair too), a skinned geoset with tangents, its coarser level-of-detail copy,
// a geoset of every level moved by matrix groups, a geoset whose "SKIN" is of another size and
// one whose "SKIN" is given twice, and the newer top-level chunks that are passed over (one
// "BPOS" with a count far past its size).
MdxWriter NewerLayoutModel(uint32_t version);

// vertices vertices, all in one matrix group of groupSize object ids: every vertex gets the
// whole group as its influence list.
MdxWriter OneBigGroupModel(int vertices, int groupSize);

// Every fixture above (the newer layouts in versions 900, 1000 and 1100), and a few edge files
// (magic only, no geometry, objects of every kind but no geometry, a cut file, influence lists
// that would take 3 MB from a file of 15 KB).
std::vector<NamedModel> RobustnessFixtures();
