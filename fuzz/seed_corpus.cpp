// Writes the fuzz target's seed corpus into a folder: the robustness fixtures as they are (the
// newer layouts among them), and the skinned model and the model in the layout of 1100 once
// under every fault kind.
#include <cstdio>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tests/support/robustness_fixtures.h"

namespace {

bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    for (const NamedModel& model : RobustnessFixtures()) {
        failures += !WriteSeed(folder + "/" + model.name + ".mdx", model.bytes);
    }
    const NamedModel faulted[] = {{"skinned", SkinnedModel().Bytes()},
                                  {"layout-1100", NewerLayoutModel(1100).Bytes()}};
    for (const NamedModel& model : faulted) {
        for (uint8_t kind = 0; kind < kFaultKindCount; ++kind) {
            std::vector<uint8_t> seed = {kFaultMarker, kind, 0, 0};
            seed.insert(seed.end(), model.bytes.begin(), model.bytes.end());
            failures += !WriteSeed(
                folder + "/" + model.name + "-fault-" + std::to_string(kind) + ".bin", seed);
        }
    }
    return failures == 0 ? 0 : 1;
}
