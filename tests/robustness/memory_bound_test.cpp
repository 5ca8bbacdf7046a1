// The plug-in's own live allocations stay below 64 times the file's size plus 1 MiB, whatever
// the file holds. Influence lists are the one part of a model that could grow faster than the
// file: a file whose lists would pass the bound is refused before any list is made.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/robustness/import_harness.h"
#include "tests/support/robustness_fixtures.h"
#include "tests/support/small_models.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> OneBigGroup(int vertices, int groupSize) {
    return OneBigGroupModel(vertices, groupSize).Bytes();
}

TEST(MemoryBound, QuadraticInfluenceListsAreRefusedBeforeTheyAreMade) {
    // 3000 vertices in a group of 3000 ids would ask for 72 MB of lists from a file of 75 KB
    // (75,242 bytes: 73.48 KiB).
    const std::vector<uint8_t> hostile = OneBigGroup(3000, 3000);
    const ImportRecord refused = ImportBytes(hostile);
    EXPECT_EQ(0, refused.outcome.read);
    EXPECT_EQ("The vertex influences would need 69 MB: more than a file of 73 KB can describe.",
              refused.outcome.message);
    EXPECT_TRUE(refused.stateEmpty);
    EXPECT_LE(refused.peakBytes, MemoryBoundOfFile(hostile.size()));

    // The same vertices with a handful of ids each, as real models have them, import.
    const ImportRecord real = ImportBytes(OneBigGroup(3000, 4));
    EXPECT_EQ(1, real.outcome.read);
    EXPECT_EQ(1, real.outcome.import);
}

TEST(MemoryBound, ListsAreRefusedExactlyWhereTheyWouldPassTheBound) {
    // Growing the group of 1000 vertices: the files parse up to some size and are refused from
    // there on, and the bound holds on both sides.
    int lastRead = 0;
    int firstRefused = 0;
    for (int groupSize = 1; groupSize <= 400; groupSize += 3) {
        const std::vector<uint8_t> bytes = OneBigGroup(1000, groupSize);
        const ImportRecord run = ImportBytes(bytes);
        SCOPED_TRACE("group of " + std::to_string(groupSize));
        EXPECT_LE(run.peakBytes, MemoryBoundOfFile(bytes.size()));
        EXPECT_EQ(0u, run.liveBytesAfter);
        if (run.outcome.read == 1) {
            EXPECT_EQ(0, firstRefused) << "parsed after a smaller group was refused";
            lastRead = groupSize;
        } else if (firstRefused == 0) {
            firstRefused = groupSize;
        }
    }
    EXPECT_GT(lastRead, 100);
    EXPECT_GT(firstRefused, lastRead);
    // Refused only once the lists come near the bound: 1000 lists of the first refused size
    // would take more than half of it.
    const uint64_t refusedLists = uint64_t(1000) * uint64_t(firstRefused) * 8;
    EXPECT_GT(refusedLists * 2, MemoryBoundOfFile(OneBigGroup(1000, firstRefused).size()));
}

// Every UVBS of a geoset is kept, however many there are: each set is one record, and its
// coordinates are allocated once, at their count. Empty ones cost the most beside the file (a
// record of up to 16 bytes for 8 bytes of file).
TEST(MemoryBound, EveryTexCoordSetIsHeldOnce) {
    for (uint32_t emptySets : {0u, 20000u}) {
        SCOPED_TRACE(std::to_string(emptySets) + " empty sets");
        MdxWriter w;
        w.Version(800);
        MdxGeoset& g = AddTexturedTriangle(w);
        for (uint32_t k = 0; k < 20000; ++k)
            g.TexCoords(k < emptySets ? std::vector<TexCoord>{}
                                      : std::vector<TexCoord>{{0, 0}, {1, 0}, {0, 1}});
        w.Bone("Root", 0);
        const std::vector<uint8_t> bytes = w.Bytes();
        const ImportRecord run = ImportBytes(bytes);
        EXPECT_EQ(1, run.outcome.read) << run.outcome.message;
        EXPECT_EQ(1, run.outcome.import);
        EXPECT_LE(run.peakBytes, 4 * bytes.size());
        EXPECT_LE(run.allocations, bytes.size() / 4 + 8);
        EXPECT_EQ(0u, run.liveBytesAfter);
    }
}

TEST(MemoryBound, HoldsForFixturesTheSampleAndTheRealFiles) {
    std::vector<NamedModel> files = RobustnessFixtures();
    files.push_back({"sample", SampleModelBytes()});
    // The real files, the newer versions' among them.
    for (const fs::path& corpus :
         {fs::path(TARNVEL_CORPUS_DIR), fs::path(TARNVEL_CORPUS_DIR) / "reforged"}) {
        if (!fs::is_directory(corpus)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
            if (entry.path().extension() == ".mdx")
                files.push_back({entry.path().filename().string(), ReadFileBytes(entry.path())});
        }
    }
    for (const NamedModel& file : files) {
        SCOPED_TRACE(file.name);
        const ImportRecord run = ImportBytes(file.bytes);
        EXPECT_LE(run.peakBytes, MemoryBoundOfFile(file.bytes.size()));
        EXPECT_EQ(0u, run.liveBytesAfter);
        // Every allocation is backed by a count or size word of the file, or is one vertex's
        // list: the number of them grows with the file, not faster.
        EXPECT_LE(run.allocations, file.bytes.size() / 4 + 8);
    }
}

} // namespace
