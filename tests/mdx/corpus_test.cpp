#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/parsed_file.h"
#include "tests/support/test_files.h"

using namespace tarnvel;

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(TARNVEL_CORPUS_DIR, error)) {
        if (entry.path().extension() == ".mdx") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a parsed model promises its users, whatever the file held.
void ExpectConsistent(const ParsedModel& m, const std::string& name) {
    const int32_t nodes = m.boneCount + m.helperCount;
    for (int32_t g = 0; g < m.geosetCount; ++g) {
        const GeosetRecord& geoset = m.geosets[g];
        EXPECT_LT(geoset.materialId, m.materialCount) << name;
        for (int32_t v = 0; v < geoset.vertexCount; ++v) {
            const GeosetVertex& vertex = geoset.vertices[v];
            ASSERT_EQ(vertex.influences == nullptr, vertex.influenceCount == 0) << name;
            for (int32_t k = 0; k < vertex.influenceCount; ++k) {
                EXPECT_GE(vertex.influences[k].node, -1) << name;
                EXPECT_LT(vertex.influences[k].node, nodes) << name;
            }
        }
    }
    for (int32_t t = 0; t < m.textureCount; ++t)
        EXPECT_NE(m.textures[t].imageName[0], '\0') << name;
}

// Every real file parses or fails cleanly, allocating no more than its bytes can back.
TEST(Corpus, EveryFileParsesOrFailsCleanly) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNVEL_CORPUS_DIR;
    int parsed = 0;
    for (const fs::path& path : files) {
        ParsedFile file(ReadFileBytes(path));
        EXPECT_LE(file.peakBytes, 16 * file.FileSize() + 65536) << path.filename();
        if (file.result != 1) continue;
        ++parsed;
        ExpectConsistent(file.model, path.filename().string());
    }
    // Many files hold no geometry and answer 0; the animated units and large models parse.
    EXPECT_GE(parsed, 10);
}

// Counts of the large files, found by walking every record by its inclusive size
// (tests/mdx/corpus_facts.py), against what the reader's own walk finds.
TEST(Corpus, LargeFilesGiveTheCountsTheirRecordsHold) {
    struct Facts {
        const char* file;
        int32_t geosets, vertices, materials, textures, sequences, bones, helpers, pivots;
    } table[] = {
        {"tdauth__wc3lib__src_mdlx_test_Undead3D_Exp.mdx", 258, 48360, 33, 248, 2, 403, 1, 419},
        {"tdauth__wc3lib__src_mdlx_test_NightElf_Exp.mdx", 57, 16592, 57, 88, 2, 650, 24, 690},
        {"tdauth__wc3lib__src_mdlx_test_Alliance_Exp.mdx", 33, 15082, 25, 26, 3, 54, 37, 112},
        {"tdauth__wc3lib__src_json_test_Orc_Exp.mdx", 28, 8493, 26, 23, 2, 149, 12, 168},
        {"Retera__ReterasModelStudio__MDXLib_PackHorse.mdx", 3, 358, 3, 4, 14, 30, 23, 75},
    };
    const fs::path dir = TARNVEL_CORPUS_DIR;
    if (!fs::exists(dir / table[0].file)) GTEST_SKIP() << "no corpus at " << TARNVEL_CORPUS_DIR;
    for (const Facts& f : table) {
        ParsedFile file(ReadFileBytes(dir / f.file));
        ASSERT_EQ(1, file.result) << f.file;
        const ParsedModel& m = file.model;
        int32_t vertices = 0;
        for (int32_t g = 0; g < m.geosetCount; ++g)
            vertices += m.geosets[g].vertexCount;
        EXPECT_EQ(f.geosets, m.geosetCount) << f.file;
        EXPECT_EQ(f.vertices, vertices) << f.file;
        EXPECT_EQ(f.materials, m.materialCount) << f.file;
        EXPECT_EQ(f.textures, m.textureCount) << f.file;
        EXPECT_EQ(f.sequences, m.sequenceCount) << f.file;
        EXPECT_EQ(f.bones, m.boneCount) << f.file;
        EXPECT_EQ(f.helpers, m.helperCount) << f.file;
        EXPECT_EQ(f.pivots, m.pivotCount) << f.file;
        // Every stored texture id names a texture of the file, or none.
        for (int32_t i = 0; i < m.materialCount; ++i) {
            for (int32_t id : m.materials[i].textureIds) {
                EXPECT_GE(id, -1) << f.file << " material " << i;
                EXPECT_LT(id, m.textureCount) << f.file << " material " << i;
            }
        }
    }
}

// The newer real files, each read in its own layout: a version 1000 model with a 52-byte layer
// and one extent, and a version 900 model whose last chunk ("BPOS", not read) declares a count
// far past its size, which a walk by chunk sizes never looks at.
TEST(Corpus, NewerFilesReadInTheirOwnLayouts) {
    struct Facts {
        const char* file;
        uint32_t version;
        int32_t vertices, triangles, textureId;
        const char* texture;
    } table[] = {
        {"stijnherfst__HiveWE__data_overrides_Objects_InvalidObject_invalidobject.mdx", 1000, 24,
         12, 0, "BTNtempW.blp"},
        {"stijnherfst__HiveWE__tests_fixtures_mdx_bpos_count_overflow_v900.mdx", 900, 3, 1, 0,
         "white.blp"},
    };
    const fs::path dir = fs::path(TARNVEL_CORPUS_DIR) / "reforged";
    if (!fs::exists(dir / table[0].file)) GTEST_SKIP() << "no newer files at " << dir;
    for (const Facts& f : table) {
        ParsedFile file(ReadFileBytes(dir / f.file));
        ASSERT_EQ(1, file.result) << f.file << ": " << file.message();
        const ParsedModel& m = file.model;
        ExpectConsistent(m, f.file);
        EXPECT_EQ(f.version, m.version) << f.file;
        ASSERT_EQ(1, m.geosetCount) << f.file;
        EXPECT_EQ(f.vertices, m.geosets[0].vertexCount) << f.file;
        EXPECT_EQ(f.triangles, m.geosets[0].triangleCount) << f.file;
        ASSERT_EQ(1, m.materialCount) << f.file;
        EXPECT_EQ(f.textureId, m.materials[0].textureIds[0]) << f.file;
        EXPECT_EQ(-1, m.materials[0].textureIds[1]) << f.file;
        ASSERT_EQ(1, m.textureCount) << f.file;
        EXPECT_STREQ(f.texture, m.textures[0].imageName) << f.file;
        // Every vertex follows the one bone, by its group.
        for (int32_t v = 0; v < m.geosets[0].vertexCount; ++v) {
            ASSERT_EQ(1, m.geosets[0].vertices[v].influenceCount) << f.file;
            EXPECT_EQ(0, m.geosets[0].vertices[v].influences[0].node) << f.file;
        }
    }
}

} // namespace
