// The fuzz mutator's walk: it must find the fields where the file's version puts them, or its
// mutations land beside the counts they mean to change.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "fuzz/chunk_mutator.h"
#include "tests/support/robustness_fixtures.h"

namespace {

uint32_t WordAt(const std::vector<uint8_t>& bytes, uint64_t offset) {
    uint32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::string TagBefore(const std::vector<uint8_t>& bytes, uint32_t offset) {
    return offset >= 4 ? std::string(reinterpret_cast<const char*>(&bytes[offset - 4]), 4) : "";
}

// What the walk found, one line per layer count, layer, texture pair count, layer track and
// geoset: a geoset's line lists its per-vertex arrays and its extent count, in file order.
std::vector<std::string> Summary(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::map<uint32_t, std::string> geosets; // by the offset of the geoset's size word
    for (const ModelField& f : FindModelFields(bytes.data(), bytes.size())) {
        const uint32_t value = WordAt(bytes, f.offset);
        if (f.kind == FieldKind::EntrySize && f.enclosingCount == 2) {
            lines.push_back("layer");
        } else if (f.kind == FieldKind::Count && TagBefore(bytes, f.offset) == "LAYS") {
            lines.push_back("layers " + std::to_string(value));
        } else if (f.kind == FieldKind::Count && f.enclosingCount == 3) {
            const std::string tag = TagBefore(bytes, f.offset);
            const bool track = tag[0] == 'K';
            lines.push_back(track ? "track " + tag
                                  : "pairs " + std::to_string(value) + " of " +
                                        std::to_string(f.elementSize));
        } else if (f.kind == FieldKind::Count && f.enclosingCount == 2 && f.perVertex != 0) {
            geosets[f.enclosing[1]] +=
                TagBefore(bytes, f.offset) + " " + std::to_string(value) + " ";
        } else if (f.kind == FieldKind::Count && f.elementSize == 28) {
            geosets[f.enclosing[1]] += "extents " + std::to_string(value) + " ";
        }
    }
    for (const auto& geoset : geosets)
        lines.push_back(geoset.second);
    return lines;
}

TEST(ChunkMutator, WalkFollowsTheNewerLayouts) {
    const std::vector<std::string> geosets = {
        "VRTX 8 NRMS 8 GNDX 8 extents 2 TANG 8 SKIN 64 UVBS 8 ",
        "VRTX 3 GNDX 3 extents 2 SKIN 24 UVBS 3 ",
        "VRTX 3 GNDX 3 extents 0 TANG 3 UVBS 3 ",
        "VRTX 3 extents 0 SKIN 21 UVBS 3 ",
        "VRTX 3 SKIN 24 extents 0 SKIN 24 UVBS 3 ",
    };
    auto with = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    // Six HD layers, two ordinary ones with their tracks, and a plain one.
    const std::vector<std::string> shaderNamed =
        with({"layers 6", "layer", "layer", "layer", "layer", "layer", "layer", "layers 2", "layer",
              "track KMTA", "layer", "track KMTF", "layers 1", "layer"},
             geosets);
    // One HD layer of six pairs. A pair count is changed by whole pairs only while no pair of
    // its layer has a track (the glow's has one), as the pairs then end where the count says.
    const std::vector<std::string> pairs = with(
        {"layers 1", "layer", "pairs 6 of 8", "layers 2", "layer", "pairs 1 of 8", "track KMTA",
         "layer", "pairs 1 of 0", "track KMTF", "layers 1", "layer", "pairs 1 of 8"},
        geosets);
    // The 800 layout, for comparison: 28-byte layers and no level of detail.
    const std::vector<std::string> old = {"layers 2",
                                          "layer",
                                          "track KMTA",
                                          "layer",
                                          "track KMTF",
                                          "layers 1",
                                          "layer",
                                          "VRTX 5 NRMS 5 GNDX 5 extents 1 UVBS 5 ",
                                          "VRTX 3 GNDX 3 extents 0 UVBS 3 UVBS 3 "};
    EXPECT_EQ(old, Summary(SkinnedModel().Bytes()));
    EXPECT_EQ(shaderNamed, Summary(NewerLayoutModel(900).Bytes()));
    EXPECT_EQ(shaderNamed, Summary(NewerLayoutModel(1000).Bytes()));
    EXPECT_EQ(pairs, Summary(NewerLayoutModel(1100).Bytes()));
}

// Growing or shrinking a skinned geoset as a whole keeps "SKIN" at eight bytes a vertex, and
// every size around it right: the file still walks chunk by chunk to its end.
TEST(ChunkMutator, SkinnedGeosetsChangeLengthAsAWhole) {
    const std::vector<uint8_t> model = NewerLayoutModel(1100).Bytes();
    auto unchanged = [](uint8_t*, size_t size, size_t) { return size; };
    bool found = false;
    for (unsigned int seed = 1; seed < 20000 && !found; ++seed) {
        std::vector<uint8_t> input = model;
        input.resize(model.size() * 4);
        input.resize(MutateModelInput(input.data(), model.size(), input.size(), seed, unchanged));
        std::map<std::string, uint32_t> body; // the first geoset's per-vertex counts by tag
        for (const ModelField& f : FindModelFields(input.data(), input.size())) {
            if (f.perVertex != 0 && body.size() < 6)
                body[TagBefore(input, f.offset)] = WordAt(input, f.offset);
        }
        // Only a change of every array at once is a change of the geoset as a whole.
        bool everyArray = body.size() == 6;
        for (const auto& array : body)
            everyArray &= array.second != (array.first == "SKIN" ? 64u : 8u);
        if (!everyArray) continue;
        const uint32_t vertices = body["VRTX"];
        found = true;
        for (const char* tag : {"NRMS", "GNDX", "TANG", "UVBS"})
            EXPECT_EQ(vertices, body[tag]) << tag << ", seed " << seed;
        EXPECT_EQ(8 * vertices, body["SKIN"]) << "seed " << seed;
        uint64_t at = 4;
        while (at + 8 <= input.size())
            at += 8 + uint64_t(WordAt(input, at + 4));
        EXPECT_EQ(input.size(), at) << "seed " << seed;
    }
    EXPECT_TRUE(found);
}

} // namespace
