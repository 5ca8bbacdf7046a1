// tarnvel-genmodel SIZE OUT: writes a synthetic model of about SIZE bytes (suffix K or M for
// KiB and MiB) to OUT, and prints what it holds.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/model_generator.h"

namespace {

// Leaves bytes untouched on failure, and takes at most one suffix letter: "512K" gives 512 * 1024
// = 524288, while "512KB" is refused.
bool ParseSize(const char* text, uint64_t& bytes) {
    char* end = nullptr;
    // strtoull reports overflow through errno and does not clear it on success, so a stale value
    // would reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || value == 0) return false;
    uint64_t scale = 1;
    if (*end == 'K' || *end == 'k')
        scale = uint64_t(1) << 10, ++end;
    else if (*end == 'M' || *end == 'm')
        scale = uint64_t(1) << 20, ++end;
    // Dividing the 4 GiB limit by the scale keeps the product below from overflowing: with M the
    // limit is 4096, so 4096M passes and 4097M fails.
    if (*end != '\0' || value > (uint64_t(1) << 32) / scale) return false;
    bytes = value * scale;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    uint64_t target = 0;
    if (argc != 3 || !ParseSize(argv[1], target)) {
        std::fprintf(stderr, "usage: tarnvel-genmodel SIZE[K|M] OUT.mdx (at most 4 GiB)\n");
        return 1;
    }
    // The whole model is built in memory before fopen truncates an existing output.
    const GeneratedModel model = GenerateModel(target);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    const bool written =
        std::fwrite(model.bytes.data(), 1, model.bytes.size(), file) == model.bytes.size();
    // fclose flushes what is still buffered, so a write error may first show here; testing it
    // first closes the file even after a short fwrite.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes, %lld vertices, %lld triangles, %d geosets, %d bones, %d helpers, "
                "%d materials, %lld keys\n",
                argv[2], model.bytes.size(), (long long)model.vertexCount,
                (long long)model.triangleCount, model.geosetCount, model.boneCount,
                model.helperCount, model.materialCount, (long long)model.keyCount);
    return 0;
}
