// What the reader keeps of one model file: the version, the model name and, for each kind of
// record, a count and one flat array of exactly that many zero-filled records.
#pragma once

#include <cstdint>

#include "common/counted_arrays.h"
#include "common/value_types.h"

namespace tarnvel {

struct SequenceRecord {
    char name[128];
    uint32_t intervalStart;
    uint32_t intervalEnd;
};

using PivotPoint = Vec3;

// Of the layers that give a material its textures (0 and 1; of a physically based material only
// the diffuse one), what the reader keeps; a layer the material does not give keeps the values
// AllocateModelArrays sets.
struct MaterialRecord {
    char name[128];          // left empty by the reader; the builder writes Mat<i>
    int32_t textureIds[2];   // -1 for no texture
    float alpha;             // layer 0
    int32_t coordIds[2];     // the texture coordinate set each layer uses; -1 for no layer
    uint32_t filterModes[2]; // 0 none, 1 transparent, 2 blend, 3 additive, 4 add alpha,
                             // 5 modulate, 6 modulate 2x
    uint32_t shadingFlags[2];
};

struct TextureRecord {
    char imageName[512];    // last component of the stored path, "blank" when there is none
    char imagePath[512];    // the path as stored, at most 256 characters
    uint32_t replaceableId; // the game's stand-in (team colour 1, team glow 2, ...); 0 for none
};

struct VertexInfluence {
    int32_t node; // bones first, then helpers; -1 for none
    float weight;
};

struct GeosetVertex {
    Vec3 position;
    int32_t influenceCount;
    // A part of its geoset's influenceBlock, which vertices of one matrix group share: read it,
    // never write or free it through a vertex.
    VertexInfluence* influences;
};

struct GeosetTriangle {
    int32_t cornerCount; // always 3
    uint32_t corners[3]; // indices into the geoset's vertices
};

struct TexCoord {
    float u;
    float v;
};

// One "UVBS": texture coordinates by local vertex index.
struct TexCoordSet {
    int32_t texCoordCount;
    TexCoord* texCoords;
};

struct GeosetRecord {
    char name[128];
    uint32_t indexInFile; // among all the chunk's geosets, those left out included
    int32_t vertexCount;
    GeosetVertex* vertices;
    int32_t triangleCount;
    GeosetTriangle* triangles;
    uint32_t highestCorner; // the highest corner of the triangles: faces are checked by it
    // Every UVBS of the geoset in file order, empty ones included, as a layer's coordinate id
    // counts them: a part of the model's texCoordSets, never freed through the geoset.
    int32_t texCoordSetCount;
    TexCoordSet* texCoordSets;
    int32_t vertexGroupCount;
    uint32_t* vertexGroups;
    int32_t matrixGroupCount;
    uint32_t* matrixGroupSizes;
    int32_t matrixIndexCount;
    uint32_t* matrixIndices;
    int32_t materialId;
    int32_t skinCount; // from SKIN: per vertex four bone indices, then their four weights
    uint8_t* skin;
    // The vertices' influence lists lie in this one owned block (the vertices of a matrix group
    // share their group's list there); absent when no vertex has a list.
    VertexInfluence* influenceBlock;
};

struct Vec3Key {
    uint32_t time;
    Vec3 value;
};

struct QuaternionKey {
    uint32_t time;
    Quaternion value;
};

struct BoneRecord {
    char name[128];
    int32_t parentId;
    int32_t objectId;
    uint32_t flags;
    uint32_t geosetId;
    uint32_t geosetAnimationId;
    int32_t translationKeyCount;
    Vec3Key* translationKeys;
    int32_t scalingKeyCount;
    Vec3Key* scalingKeys;
    int32_t rotationKeyCount;
    QuaternionKey* rotationKeys;
};

struct HelperRecord {
    char name[128];
    int32_t parentId;
    int32_t objectId;
    uint32_t flags;
    int32_t translationKeyCount;
    Vec3Key* translationKeys;
    int32_t scalingKeyCount;
    Vec3Key* scalingKeys;
    int32_t rotationKeyCount;
    QuaternionKey* rotationKeys;
};

struct ParsedModel {
    uint32_t version; // the last "VERS" word, found by the pre-scan: it picks the file's layout
    char modelName[512];
    int32_t geosetCount;
    GeosetRecord* geosets;
    int32_t sequenceCount;
    SequenceRecord* sequences;
    int32_t materialCount;
    MaterialRecord* materials;
    int32_t textureCount;
    TextureRecord* textures;
    int32_t boneCount;
    BoneRecord* bones;
    int32_t pivotCount;
    PivotPoint* pivots;
    int32_t helperCount;
    HelperRecord* helpers;
    // The texture coordinate sets of all geosets, each geoset's in one run; each set owns its
    // coordinates.
    int32_t texCoordSetCount;
    TexCoordSet* texCoordSets;
    // What the reader walks over and leaves out, counted by the counting pass for those who
    // tell the user what an import loses; like the counts above, each is of the last chunk of
    // its kind. Geosets of a level of detail of 1 or more (coarser copies of the model), and the
    // textures that physically based materials name besides the diffuse one they give.
    int32_t coarserGeosetCount;
    int32_t hdTexturesLeftOut;
};

// Allocates every array from its count, in the order geosets, texture coordinate sets,
// sequences, materials, textures, bones, helpers, pivot points. Answers 0 at the first failed
// allocation; what was made stays.
int AllocateModelArrays(ParsedModel& model);

// Frees everything the model owns and clears it to empty.
void ReleaseParsedModel(ParsedModel& model);

} // namespace tarnvel
