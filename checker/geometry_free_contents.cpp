// What a file without geometry holds instead, as one sentence.
#include "checker/counted_text.h"
#include "checker/import_warnings.h"
#include "checker/object_chunks.h"
#include "mdx/byte_cursor.h"
#include "mdx/chunk_tag.h"
#include "mdx/parse_model.h"

namespace tarnvel {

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

// A tag as the reader's reasons write it: its printable letters, '?' for the others, and the
// word in hexadecimal when not all are printable.
std::string TagText(uint32_t tag) {
    std::string letters = "'";
    std::string hex = "0x";
    bool allPrintable = true;
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = (tag >> (8 * i)) & 0xFF;
        const bool printable = c >= 0x21 && c <= 0x7E && c != '\'';
        allPrintable = allPrintable && printable;
        letters += printable ? char(c) : '?';
        hex += "0123456789ABCDEF"[c >> 4];
        hex += "0123456789ABCDEF"[c & 0xF];
    }
    letters += "'";
    return allPrintable ? letters : letters + " (" + hex + ")";
}

// Whether a chunk of a tag the format does not have may be the geosets: its tag is "GEOS" but
// for one byte, or its body opens as a geoset does, with a size and then "VRTX".
bool MayBeGeosets(const uint8_t* chunk, uint64_t bodySize) {
    const uint32_t tag = LoadU32(chunk);
    int differing = 0;
    for (int i = 0; i < 4; ++i)
        differing += ((tag ^ MakeTag("GEOS")) >> (8 * i) & 0xFF) != 0 ? 1 : 0;
    return differing == 1 || (bodySize >= 8 && LoadU32(chunk + 12) == MakeTag("VRTX"));
}

// The first chunk that may have been the file's geosets, as a sentence; empty for none.
std::string LostGeosets(const std::vector<uint8_t>& bytes) {
    uint64_t position = 4;
    while (position + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + position;
        const uint64_t bodySize = LoadU32(chunk + 4);
        if (position + 8 + bodySize > bytes.size()) break;
        if (!IsFormatChunkTag(LoadU32(chunk)) && MayBeGeosets(chunk, bodySize))
            return "Chunk " + TagText(LoadU32(chunk)) + " at byte " + WithSeparators(position) +
                   " is none of the format's: it may have been the geosets.";
        position += 8 + bodySize;
    }
    return {};
}

// What the file holds besides its geometry, as one sentence; empty for nothing.
std::string ObjectsWithoutGeometry(const std::vector<uint8_t>& bytes) {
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

} // namespace

std::string ContentsWithoutGeometry(const std::vector<uint8_t>& bytes) {
    std::string contents = ObjectsWithoutGeometry(bytes);
    const std::string lost = LostGeosets(bytes);
    if (contents.empty() || lost.empty()) return contents + lost;
    return contents + " " + lost;
}

} // namespace tarnvel
