// What a file without geometry holds instead, as one sentence.
#include "checker/counted_text.h"
#include "checker/import_warnings.h"
#include "checker/object_chunks.h"

namespace {

struct KindNames {
    const char* singular;
    const char* plural;
};

// In the order of ObjectKind.
constexpr KindNames kKindNames[kObjectKinds] = {
    {"particle emitter", "particle emitters"},
    {"ribbon", "ribbons"},
    {"light", "lights"},
    {"attachment", "attachments"},
    {"event object", "event objects"},
    {"collision shape", "collision shapes"},
    {"camera", "cameras"},
};

} // namespace

std::string ContentsWithoutGeometry(const std::vector<uint8_t>& bytes) {
    const ObjectTally tally = CountObjects(bytes.data(), bytes.size());
    std::vector<std::string> parts;
    for (int k = 0; k < kObjectKinds; ++k) {
        const KindNames& names = kKindNames[k];
        // Where a chunk could not be walked to its end, only what was walked is claimed, or
        // that the chunk is there.
        if (tally.walked[k] > 0) {
            parts.push_back((tally.unwalked[k] ? "at least " : "") +
                            Counted(tally.walked[k], names.singular, names.plural));
        } else if (tally.unwalked[k]) {
            parts.push_back(std::string("a chunk of ") + names.plural);
        }
    }
    if (parts.empty()) return {};
    return "It holds " + ListOf(parts) + " instead.";
}
