// The checker on damaged files: what a file without geometry holds, told for every prefix of a
// file of every kind of object and with every bit of it flipped in turn, and the warnings after
// every read of a damaged model that still reads. Whatever the damage, each is printable text and
// the walk claims no more objects than the bytes can hold. Run under the sanitizers, this is
// also the test that the checker reads nothing out of bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "builder/folder_listings.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "checker/object_chunks.h"
#include "fuzz/chunk_mutator.h"
#include "program_io/printable_text.h"
#include "shell/read_result.h"
#include "tests/robustness/import_harness.h"
#include "tests/support/robustness_fixtures.h"
#include "tests/support/small_models.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

// What is wrong with a sentence, or empty.
std::string BrokenSentence(const std::string& sentence) {
    return PrintableText(sentence) == sentence ? "" : "\"" + sentence + "\" is not printable text";
}

// What is wrong with the walk over bytes, or empty. Every object takes at least 96 bytes;
// below is what the undamaged file holds, when the damage can only take objects away.
std::string BrokenContents(const std::vector<uint8_t>& bytes, const ObjectTally* below) {
    const ObjectTally tally = CountObjects(bytes.data(), bytes.size());
    for (int k = 0; k < kObjectKinds; ++k) {
        if (tally.walked[k] * 96 > bytes.size())
            return std::to_string(tally.walked[k]) + " objects of kind " + std::to_string(k);
        if (below != nullptr && tally.walked[k] > below->walked[k])
            return "more objects of kind " + std::to_string(k) + " than the file holds";
    }
    return BrokenSentence(ContentsWithoutGeometry(bytes));
}

MdxWriter ObjectsOfEveryKind() {
    MdxWriter w;
    w.Version(800).Model("Effects");
    AddObjectsOfEveryKind(w);
    return w;
}

TEST(CheckerOnDamagedFiles, ContentsOfEveryPrefixAndEveryFlippedBit) {
    const std::vector<uint8_t> whole = ObjectsOfEveryKind().Bytes();
    const ObjectTally full = CountObjects(whole.data(), whole.size());
    std::vector<std::string> broken;
    for (size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + long(length));
        const std::string what = BrokenContents(prefix, &full);
        if (!what.empty()) broken.push_back("cut at " + std::to_string(length) + ": " + what);
    }
    for (size_t bit = 0; bit < 8 * whole.size(); ++bit) {
        std::vector<uint8_t> flipped = whole;
        flipped[bit / 8] ^= uint8_t(1u << (bit % 8));
        const std::string what = BrokenContents(flipped, nullptr);
        if (!what.empty()) broken.push_back("bit " + std::to_string(bit) + ": " + what);
    }
    EXPECT_EQ(std::vector<std::string>{}, broken);
}

class WarningsOnDamagedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() /
                 ("tarnvel-damaged-" + std::to_string(std::random_device{}()) + ".mdx"))
                    .string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }

    // What is wrong with the warnings of the bytes when they read, or empty.
    std::string Broken(const std::vector<uint8_t>& bytes) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ReadResult read;
        std::string what;
        if (RunReadCommand(path_.c_str(), read) == 1) {
            FolderListings listings;
            const ImportLosses losses = CountImportLosses(read.parsed, read.filePath,
                                                          read.file.data, read.file.size, listings);
            std::vector<std::string> warnings = ImportWarnings(losses);
            if (warnings.size() > 8) what = std::to_string(warnings.size()) + " warnings";
            warnings.push_back(TexturesFound(losses));
            for (const std::string& warning : warnings)
                if (what.empty()) what = BrokenSentence(warning);
        }
        ReleaseReadResult(read);
        fs::remove(path_);
        return what;
    }

    std::string path_;
};

TEST_F(WarningsOnDamagedFiles, EveryPrefixOfTheSampleAndEveryCountAndSizeFlipped) {
    const std::vector<uint8_t> sample = SampleModelBytes();
    ASSERT_FALSE(sample.empty());
    std::vector<std::string> broken;
    for (size_t length = 0; length <= sample.size(); ++length) {
        const std::string what =
            Broken(std::vector<uint8_t>(sample.begin(), sample.begin() + long(length)));
        if (!what.empty()) broken.push_back("cut at " + std::to_string(length) + ": " + what);
    }
    for (const NamedModel& model : {NamedModel{"skinned", SkinnedModel().Bytes()},
                                    NamedModel{"layout-1100", NewerLayoutModel(1100).Bytes()}}) {
        for (const ModelField& field : FindModelFields(model.bytes.data(), model.bytes.size())) {
            for (uint32_t bit = 0; bit < 32; ++bit) {
                std::vector<uint8_t> flipped = model.bytes;
                flipped[field.offset + bit / 8] ^= uint8_t(1u << (bit % 8));
                const std::string what = Broken(flipped);
                if (!what.empty())
                    broken.push_back(model.name + " offset " + std::to_string(field.offset) +
                                     " bit " + std::to_string(bit) + ": " + what);
            }
        }
    }
    EXPECT_EQ(std::vector<std::string>{}, broken);
}

} // namespace
