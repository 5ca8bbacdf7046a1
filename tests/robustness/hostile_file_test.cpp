// Damaged copies of the sample model: cut at every byte, and every count and size field (of the
// sample and two fixtures, one in the layout of 1100) with each of its bits flipped in turn.
// Whatever the damage, the read command answers 0 or 1; it reads only a file whose chunks all lie
// inside it, and the import that follows then succeeds with every material of the file and no
// number that is not finite; the plug-in stays within its memory bound and holds nothing
// afterwards, and a failure says why in the host's message text, naming the place in the file
// where reading stopped, and never a chunk where the file holds none. Run under the sanitizers,
// this is also the test that nothing is read out of bounds.
#include <gtest/gtest.h>

#include <set>

#include "fuzz/chunk_mutator.h"
#include "tests/robustness/import_harness.h"
#include "tests/support/chunk_chain.h"
#include "tests/support/import_checks.h"
#include "tests/support/robustness_fixtures.h"

using namespace tarnvel;

namespace {

// The byte offset that a message names first ("... at byte 1,234 ..."), or -1.
int64_t NamedOffset(const std::string& message) {
    const size_t at = message.find(" at byte ");
    if (at == std::string::npos) return -1;
    int64_t offset = 0;
    for (size_t i = at + 9; i < message.size() && (message[i] == ',' || isdigit(message[i])); ++i)
        if (message[i] != ',') offset = offset * 10 + (message[i] - '0');
    return offset;
}

// Reasons that are about the file or the model as a whole, not a place in it.
bool IsAboutTheWholeFile(const std::string& message) {
    for (const char* reason :
         {"No geometry found.", "The vertex influences would need ",
          "Reading the model would take ", "Not a model file: ", "This is ", "The file is empty.",
          "The file is only ", "Geoset ", "The model has ", "The file is damaged: "})
        if (message.rfind(reason, 0) == 0) return true;
    return false;
}

// What is wrong with the message the run left, or empty.
std::string BrokenMessage(const ImportRecord& run, const std::vector<uint8_t>& bytes) {
    const size_t fileSize = bytes.size();
    const std::string& message = run.outcome.message;
    const bool failed = run.outcome.read == 0 || run.outcome.import == 0;
    if (!failed) return message.empty() ? "" : "a success wrote \"" + message + "\"";
    if (message.empty()) return "a failure without a reason";
    if (NamesAChunkThatIsNot(message, bytes.data(), bytes.size()))
        return "\"" + message + "\" names a chunk where the file holds none";
    if (run.outcome.read != 0 || IsAboutTheWholeFile(message)) return "";
    const int64_t offset = NamedOffset(message);
    if (offset < 0 || uint64_t(offset) >= fileSize)
        return "\"" + message + "\" names no place inside the file";
    return "";
}

// Empty when the run kept every promise, else what it broke.
std::string Broken(const std::vector<uint8_t>& bytes) {
    const ImportRecord run = ImportBytes(bytes);
    const int32_t read = run.outcome.read;
    const int32_t imported = run.outcome.import;
    if (read != 0 && read != 1) return "read answered " + std::to_string(read);
    // The read's verdict is the whole truth: a file that reads is whole and imports into a host
    // that refuses nothing, and a file is said to hold no geometry only when it is whole.
    const bool whole = ChunkChainIsWhole(bytes.data(), bytes.size());
    if (read == 1 && !whole) return "a file whose chunks pass its end was read";
    if (read == 1 && imported != 1) return "import answered " + std::to_string(imported);
    if (!run.nonFinite.empty()) return run.nonFinite + " is not a finite number";
    const uint64_t materials = MaterialsBySize(bytes.data(), bytes.size());
    if (read == 1 && run.hostMaterials != (materials > 0 ? materials : 1))
        return std::to_string(run.hostMaterials) + " materials imported of " +
               std::to_string(materials);
    if (run.outcome.message == "No geometry found." && !whole)
        return "no geometry said of a file whose chunks pass its end";
    if (read == 0 && imported != kNotRun) return "import ran after a failed read";
    if (!run.stateEmpty) return "import state not empty";
    if (run.liveBytesAfter != 0) return std::to_string(run.liveBytesAfter) + " bytes still held";
    if (run.peakBytes > MemoryBoundOfFile(bytes.size()))
        return "held " + std::to_string(run.peakBytes) + " bytes at once";
    return BrokenMessage(run, bytes);
}

TEST(HostileFiles, EveryPrefixOfTheSample) {
    const std::vector<uint8_t> sample = SampleModelBytes();
    ASSERT_FALSE(sample.empty());
    std::vector<std::string> broken;
    for (size_t length = 0; length <= sample.size(); ++length) {
        const std::vector<uint8_t> prefix(sample.begin(), sample.begin() + long(length));
        const std::string what = Broken(prefix);
        if (!what.empty()) broken.push_back("cut at " + std::to_string(length) + ": " + what);
    }
    EXPECT_EQ(std::vector<std::string>{}, broken);
}

TEST(HostileFiles, EveryBitOfEveryCountAndSizeFlipped) {
    const std::vector<NamedModel> models = {{"sample", SampleModelBytes()},
                                            {"skinned", SkinnedModel().Bytes()},
                                            {"layout-1100", NewerLayoutModel(1100).Bytes()}};
    for (const NamedModel& model : models) {
        SCOPED_TRACE(model.name);
        ASSERT_FALSE(model.bytes.empty());
        const std::vector<ModelField> fields =
            FindModelFields(model.bytes.data(), model.bytes.size());
        // The walk must have found the fields inside the chunks, not only the chunk sizes.
        std::set<FieldKind> kinds;
        for (const ModelField& field : fields)
            kinds.insert(field.kind);
        EXPECT_EQ(5u, kinds.size());

        std::vector<std::string> broken;
        for (const ModelField& field : fields) {
            for (uint32_t bit = 0; bit < 32; ++bit) {
                std::vector<uint8_t> flipped = model.bytes;
                flipped[field.offset + bit / 8] ^= uint8_t(1u << (bit % 8));
                const std::string what = Broken(flipped);
                if (!what.empty()) {
                    broken.push_back("offset " + std::to_string(field.offset) + " bit " +
                                     std::to_string(bit) + ": " + what);
                }
            }
        }
        EXPECT_EQ(std::vector<std::string>{}, broken);
    }
}

} // namespace
