// The checker over the real model files: what it finds, held to the counts that
// tests/checker/warning_facts.py finds by walking every record by its own layout, outside the
// project's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/folder_listings.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "checker/object_chunks.h"
#include "shell/read_result.h"
#include "tests/support/test_files.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {fs::path(TARNVEL_CORPUS_DIR), fs::path(TARNVEL_CORPUS_DIR) / "reforged"}) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".mdx") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the checker says of one file: the warnings of a file that reads, the contents of one
// without geometry.
struct Verdict {
    bool read = false;
    bool noGeometry = false;
    ImportLosses losses;
    std::vector<std::string> warnings;
    std::string contents;
};

Verdict Check(const fs::path& path, FolderListings& listings) {
    Verdict verdict;
    ReadResult read;
    verdict.read = RunReadCommand(path.string().c_str(), read) == 1;
    if (verdict.read) {
        verdict.losses =
            CountImportLosses(read.parsed, read.filePath, read.file.data, read.file.size, listings);
        verdict.warnings = ImportWarnings(verdict.losses);
    } else if (std::string(read.message) == "No geometry found.") {
        verdict.noGeometry = true;
        verdict.contents = ContentsWithoutGeometry(ReadFileBytes(path));
    }
    ReleaseReadResult(read);
    return verdict;
}

TEST(CorpusWarnings, WhatTheCheckerFindsInTheRealFiles) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNVEL_CORPUS_DIR;
    std::map<std::string, Verdict> verdicts;
    FolderListings listings; // one run's
    for (const fs::path& path : files)
        verdicts[path.filename().string()] = Check(path, listings);

    // Files per kind of loss, and what they add up to.
    int read = 0, noGeometry = 0, withContents = 0;
    int withMissingFiles = 0, withUnknownNodes = 0, withOtherLosses = 0;
    uint64_t missingFiles = 0, unknownNodeVertices = 0, found = 0;
    for (const auto& [name, v] : verdicts) {
        read += v.read ? 1 : 0;
        noGeometry += v.noGeometry ? 1 : 0;
        withContents += v.contents.empty() ? 0 : 1;
        const ImportLosses& l = v.losses;
        withMissingFiles += l.texturesFoundNowhere.empty() ? 0 : 1;
        missingFiles += l.texturesFoundNowhere.size();
        found += l.texturesBesideModel + l.texturesUnderOtherExtension + l.texturesByStoredPath;
        withUnknownNodes += l.verticesWithUnknownNodes > 0 ? 1 : 0;
        unknownNodeVertices += l.verticesWithUnknownNodes;
        withOtherLosses += l.bonesWithoutPivot + l.helpersWithoutPivot + l.texturesWithLongPaths +
                                       l.coarserGeosets + l.hdTexturesLeftOut +
                                       l.geosetsWithoutFaces >
                                   0
                               ? 1
                               : 0;
    }
    // Of the 106, three more are refused besides those without geometry: two for faces on
    // vertices without texture coordinates (test_geoset and test_all), one for matrix groups
    // that take more indices than it has (matrix_indices_short_v800).
    EXPECT_EQ(22, read);
    EXPECT_EQ(80, noGeometry);
    EXPECT_EQ(44, withContents);
    // No texture file of the corpus is in it, nor anywhere the import looks. The script finds 20
    // files and 136 paths: one more of each in the file whose track count overflows and one more
    // in matrix_indices_short_v800, which do not read.
    EXPECT_EQ(0u, found);
    EXPECT_EQ(18, withMissingFiles);
    EXPECT_EQ(134u, missingFiles);
    EXPECT_EQ(1, withUnknownNodes);
    EXPECT_EQ(2u, unknownNodeVertices);
    EXPECT_EQ(0, withOtherLosses);

    // What the host will not show. The script counts these also in two files that do not read:
    // test_all (2 replaceable kinds, 2 geosets without texture, 1 two-sided layer) and the one
    // whose track count overflows (1 mixing and 1 two-sided layer).
    int withReplaceable = 0, withMixing = 0, withTwoSided = 0, withHiddenInStand = 0;
    int withOtherDisplayLosses = 0;
    uint64_t replaceableKinds = 0, withoutTexture = 0, mixing = 0, twoSided = 0;
    uint64_t hiddenInStand = 0;
    for (const auto& [name, v] : verdicts) {
        const DisplayLosses& d = v.losses.display;
        withReplaceable += d.replaceableKinds.empty() ? 0 : 1;
        replaceableKinds += d.replaceableKinds.size();
        // Told beside the replaceable textures only.
        withoutTexture += d.replaceableKinds.empty() ? 0 : d.geosetsWithoutTexture;
        uint64_t mixingLayers = 0;
        for (const uint64_t layers : d.mixingLayers)
            mixingLayers += layers;
        withMixing += mixingLayers > 0 ? 1 : 0;
        mixing += mixingLayers;
        withTwoSided += d.twoSidedLayers > 0 ? 1 : 0;
        twoSided += d.twoSidedLayers;
        withHiddenInStand += d.hidden.inStand.empty() ? 0 : 1;
        hiddenInStand += d.hidden.inStand.size();
        withOtherDisplayLosses +=
            d.hidden.always.size() + d.layersNamingNoTexture + d.materialsOnTwoSets.size() > 0 ? 1
                                                                                               : 0;
    }
    EXPECT_EQ(5, withReplaceable);
    EXPECT_EQ(8u, replaceableKinds);
    EXPECT_EQ(4u, withoutTexture);
    EXPECT_EQ(7, withMixing);
    EXPECT_EQ(31u, mixing);
    EXPECT_EQ(12, withTwoSided);
    EXPECT_EQ(59u, twoSided);
    EXPECT_EQ(2, withHiddenInStand);
    EXPECT_EQ(6u, hiddenInStand);
    EXPECT_EQ(0, withOtherDisplayLosses);

    // Particular files.
    EXPECT_FALSE(verdicts["zengfanfan__war3mdlx__test_geoset.mdx"].read);
    EXPECT_EQ(
        23u,
        verdicts["tdauth__wc3lib__src_json_test_Orc_Exp.mdx"].losses.texturesFoundNowhere.size());
    EXPECT_EQ("It holds 2 particle emitters instead.",
              verdicts["Retera__ReterasModelStudio__matrixeater_res_stock_particles_"
                       "WeaponMagicFlatEmitter.mdx"]
                  .contents);
    EXPECT_EQ("It holds 3 attachments instead.",
              verdicts["zengfanfan__war3mdlx__test_attachment.mdx"].contents);
    EXPECT_EQ("It holds 4 collision shapes instead.",
              verdicts["zengfanfan__war3mdlx__test_collision.mdx"].contents);
    EXPECT_EQ("It holds 6 event objects instead.",
              verdicts["zengfanfan__war3mdlx__test_eventobj__3.mdx"].contents);
    EXPECT_EQ("", verdicts["zengfanfan__war3mdlx__test_bone.mdx"].contents);
    // The corpse and the bones beside the body, shown only as the unit dies.
    const HiddenGeosets& orc =
        verdicts["tdauth__wc3lib__src_json_test_Orc_Exp.mdx"].losses.display.hidden;
    EXPECT_EQ("Stand", orc.standSequence);
    std::vector<int32_t> groups;
    for (const HiddenGeoset& geoset : orc.inStand)
        groups.push_back(geoset.group);
    EXPECT_EQ((std::vector<int32_t>{8, 9, 10, 26, 27}), groups);
}

// The objects of every file, with or without geometry, walked to the end of every chunk.
TEST(CorpusWarnings, ObjectsOfEveryRealFile) {
    const std::vector<fs::path> files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TARNVEL_CORPUS_DIR;
    uint64_t all[kObjectKinds] = {};
    uint64_t withoutGeometry[kObjectKinds] = {};
    for (const fs::path& path : files) {
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        const ObjectTally tally = CountObjects(bytes.data(), bytes.size());
        FolderListings listings;
        const bool noGeometry = Check(path, listings).noGeometry;
        for (int k = 0; k < kObjectKinds; ++k) {
            EXPECT_FALSE(tally.unwalked[k]) << path.filename() << " kind " << k;
            all[k] += tally.walked[k];
            withoutGeometry[k] += noGeometry ? tally.walked[k] : 0;
        }
    }
    // Particle emitters, ribbons, lights, attachments, event objects, collision shapes, cameras.
    EXPECT_EQ((std::vector<uint64_t>{88, 27, 40, 33, 28, 23, 22}),
              std::vector<uint64_t>(all, all + kObjectKinds));
    EXPECT_EQ((std::vector<uint64_t>{33, 12, 15, 17, 11, 10, 9}),
              std::vector<uint64_t>(withoutGeometry, withoutGeometry + kObjectKinds));
}

} // namespace
