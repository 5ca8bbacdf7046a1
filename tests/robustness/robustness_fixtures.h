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

// Chunk kinds that occur twice, the earlier chunk with more entries than the later one.
MdxWriter RepeatedChunksModel();

// Repeated sub-chunks and tracks inside one geoset and one node, which replace earlier arrays.
MdxWriter RepeatedArraysModel();

// vertices vertices, all in one matrix group of groupSize object ids: every vertex gets the
// whole group as its influence list.
MdxWriter OneBigGroupModel(int vertices, int groupSize);

// Every fixture above, and a few edge files (magic only, no geometry, a cut file, influence
// lists that would take 3 MB from a file of 15 KB).
std::vector<NamedModel> RobustnessFixtures();
