// The sample models' descriptions and the committed examples/sample.mdx and sample_1100.mdx: each
// file is exactly what its description gives, and a faulty description is refused at the line that
// holds the fault.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "examples/sample_model.h"
#include "tests/support/test_files.h"

namespace {

// Builds each description in memory with BuildSampleModel and compares the result with the
// committed file byte for byte. A change to a description, to a committed file or to the bytes the
// builder writes therefore fails here until the file is rebuilt.
TEST(SampleModel, CommittedFilesAreWhatTheDescriptionsGive) {
    struct Sample {
        const char* description;
        const char* file;
    };
    const Sample samples[] = {{"examples/sample_model.txt", "examples/sample.mdx"},
                              {"examples/sample_1100_model.txt", "examples/sample_1100.mdx"}};
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.file);
        const std::string description =
            ReadFileText(std::string(TARNVEL_SOURCE_DIR "/") + sample.description);
        const std::string committed =
            ReadFileText(std::string(TARNVEL_SOURCE_DIR "/") + sample.file);
        // An ASSERT in this loop leaves the whole test, so when the first sample has an empty text
        // the second one is not looked at.
        ASSERT_FALSE(description.empty());
        ASSERT_FALSE(committed.empty());
        std::vector<uint8_t> bytes;
        std::string error;
        // On failure the message carries the builder's own error text. There is nothing to compare
        // then, since a refused description leaves the byte vector empty.
        ASSERT_TRUE(BuildSampleModel(description, &bytes, &error)) << error;
        // The iterator pair keeps zero bytes inside the data, which a construction from a C string
        // would cut off at the first one.
        const std::string written(bytes.begin(), bytes.end());
        size_t first = 0;
        // Stops at the first unequal byte or at the end of the shorter text. If the file holds 100
        // bytes and the description gives 104 that begin with the same 100, first ends at 100, a
        // zero-based offset.
        while (first < written.size() && first < committed.size() &&
               written[first] == committed[first])
            ++first;
        // Compared inside EXPECT_TRUE so that a failure prints the sizes and the offset, not two
        // binary files.
        EXPECT_TRUE(written == committed)
            << sample.file << " holds " << committed.size() << " bytes, the description gives "
            << written.size() << ", first difference at byte " << first
            << "; rebuild the file with the sample-model target";
    }
}

// Runs each short description through the builder and checks three things: it is refused, the
// message starts as listed, and the output is left empty.
TEST(SampleModel, FaultyDescriptionIsRefusedAtItsLine) {
    struct Case {
        const char* description;
        const char* error;
    };
    const Case cases[] = {
        {"version 800\nmodel M\nsequnce Stand 0 1", "line 3: unknown statement sequnce"},
        {"version 800\nlayer 0", "line 2: layer comes before any material"},
        {"version eight", "line 1: expected a version number, found eight"},
        {"version 800 900", "line 1: unexpected 900"},
        {"texture \"Textures\\A.blp", "line 1: a quoted text is not closed"},
        {"bone A id 0 parent -1 pivot 0 0", "line 1: expected a pivot coordinate"},
        {"bone A id 0 parent -1 pivot 0 0 0\nkey 0 1 1 1", "line 2: key comes before any track"},
        {"bone A id 0 parent -1 pivot 0 0 0\n  rotation cubic", "line 2: unknown interpolation"},
        {"material\n  layer 0\n  translation linear", "line 3: translation belongs to a bone"},
        {"bone A id 0 parent -1 pivot 0 0 0\n rotation hermite\n  key 0 0 0 0 1",
         "line 3: expected in"},
        // References, checked once the whole description is read.
        {"model M", "no version"},
        {"version 800\nbone A id 0 parent -1 pivot 0 0 0\nbone B id 0 parent 0 pivot 0 0 0",
         "line 3: object id 0 is taken"},
        {"version 800\nbone A id 0 parent -1 pivot 0 0 0\nhelper B id 2 parent 0 pivot 0 0 0",
         "object ids must run from 0"},
        {"version 800\nbone A id 0 parent 7 pivot 0 0 0", "line 2: no node has the parent"},
        {"version 800\nmaterial\n  layer 1\ntexture a.blp", "line 3: no such texture"},
        {"version 800\ntexture a.blp\nmaterial\n layer 0\ngeoset 0\n  vertex 0 0 0 0 0 0",
         "line 6: no such matrix group"},
        {"version 800\ntexture a.blp\nmaterial\n layer 0\ngeoset 0\n  matrices 0\n"
         "  vertex 0 0 0 0 0 0\n  triangle 0 0 1\nbone A id 0 parent -1 pivot 0 0 0",
         "line 8: no such vertex"},
        {"version 800\nbone A id 0 parent -1 pivot 0 0 0\n  rotation linear global 0",
         "line 3: no such global sequence"},
        // What only newer versions hold.
        {"version 1100\nmaterial shader Shader_HD_DefaultUnit",
         "line 2: shader names belong to versions 900 to 1099"},
        {"version 1099\ntexture a.blp\nmaterial\n  layer 0 0",
         "line 4: layers of several textures need version 1100"},
        {"version 1000\ntexture a.blp\nmaterial\n  layer 0 hd",
         "line 4: hd layers need version 1100"},
        {"version 1100\ntexture a.blp\nmaterial\n  layer 0 1", "line 4: no such texture"},
        {"version 800\ngeoset 0 lod 1", "line 2: levels of detail need version 900"},
        {"version 899\ngeoset 0\n  tangents", "line 3: tangents need version 900"},
        {"version 800\ngeoset 0\n  vertex 0 0 0 0 0 skin 0 255",
         "line 3: skin weights need version 900"},
        {"version 900\ngeoset 0\n  matrices 0\n  vertex 0 0 0 0 0 skin 0 255\n  vertex 0 0 0 0 0 0",
         "line 5: a geoset's vertices are all skinned or none"},
        {"version 900\ngeoset 0\n  vertex 0 0 0 0 0 skin 0 1 1 1 2 1 3 1 4 1",
         "line 3: a vertex has at most four skin slots"},
        {"version 900\ngeoset 0\n  vertex 0 0 0 0 0 skin 0 256", "line 3: expected a skin weight"},
        {"version 900\ngeoset 0\n  vertex 0 0 0 0 0 skin 0", "line 3: expected a skin weight"},
        {"version 900\ngeoset 0 lod", "line 2: expected a level of detail"},
    };
    for (const Case& c : cases) {
        // Starts with one byte in it, so that the check for an empty vector below shows that a
        // refusal clears what the caller passed in.
        std::vector<uint8_t> bytes{1};
        std::string error;
        EXPECT_FALSE(BuildSampleModel(c.description, &bytes, &error)) << c.description;
        EXPECT_EQ(0u, error.rfind(c.error, 0)) << "got: " << error << "\nfor: " << c.description;
        EXPECT_TRUE(bytes.empty()) << c.description;
    }
}

} // namespace
