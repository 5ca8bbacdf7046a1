#include "fuzz/chunk_mutator.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "fuzz/fuzz_input.h"

namespace {

uint32_t Word(const uint8_t* file, size_t size, uint64_t offset) {
    if (offset + 4 > size) return 0;
    return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8 |
           uint32_t(file[offset + 2]) << 16 | uint32_t(file[offset + 3]) << 24;
}

void PutWord(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value) {
    if (offset + 4 > bytes.size()) return;
    for (uint32_t i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (8 * i));
}

constexpr uint32_t Tag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

// Width of one value of an animation track, by its tag; 0 for tags that are not tracks.
uint32_t TrackValueWidth(uint32_t tag) {
    switch (tag) {
    case Tag("KGTR"):
    case Tag("KGSC"):
    case Tag("KGAC"):
        return 12;
    case Tag("KGRT"):
        return 16;
    case Tag("KMTA"):
    case Tag("KMTF"):
    case Tag("KGAO"):
    case Tag("KATV"):
        return 4;
    default:
        return 0;
    }
}

uint32_t KeySize(uint32_t valueWidth, uint32_t interpolation) {
    return 4 + valueWidth * (interpolation > 1 ? 3 : 1);
}

// The layout of materials, layers and geosets that a file's version chooses: 800 below 900,
// then 900, 1000 and 1100 (for 1100 and every later version).
uint32_t LayoutOf(uint32_t version) {
    return version < 900 ? 800 : version < 1000 ? 900 : version < 1100 ? 1000 : 1100;
}

// The fixed part of a layer before its tracks (1100: before its texture pairs).
uint32_t LayerFixedPart(uint32_t layout) {
    switch (layout) {
    case 800:
        return 28;
    case 900:
        return 32;
    case 1000:
        return 52;
    default:
        return 60;
    }
}

// Element width of a geoset sub-chunk; 0 for UVAS (a single word), -1 for an unknown tag.
// "TANG" and "SKIN" (whose count is in bytes) exist from 900 on.
int64_t SubChunkElementSize(uint32_t tag, uint32_t layout) {
    switch (tag) {
    case Tag("TANG"):
        return layout >= 900 ? 16 : -1;
    case Tag("SKIN"):
        return layout >= 900 ? 1 : -1;
    case Tag("VRTX"):
    case Tag("NRMS"):
        return 12;
    case Tag("PTYP"):
    case Tag("PCNT"):
    case Tag("MTGC"):
    case Tag("MATS"):
        return 4;
    case Tag("PVTX"):
        return 2;
    case Tag("GNDX"):
        return 1;
    case Tag("UVBS"):
        return 8;
    case Tag("UVAS"):
        return 0;
    default:
        return -1;
    }
}

// Count units per vertex of a geoset's per-vertex array; 0 for the other sub-chunks.
uint8_t PerVertex(uint32_t tag) {
    if (tag == Tag("SKIN")) return 8;
    const bool one = tag == Tag("VRTX") || tag == Tag("NRMS") || tag == Tag("GNDX") ||
                     tag == Tag("UVBS") || tag == Tag("TANG");
    return one ? 1 : 0;
}

class FieldFinder {
  public:
    FieldFinder(const uint8_t* file, size_t size) : file_(file), size_(size) {}

    std::vector<ModelField> Run() {
        layout_ = LayoutOf(LastVersion());
        uint64_t c = 4;
        while (c + 8 <= size_ && fields_.size() < kMaxFields) {
            const uint32_t tag = Word(file_, size_, c);
            const uint32_t bodySize = Word(file_, size_, c + 4);
            const uint64_t body = c + 8;
            const uint64_t end = std::min<uint64_t>(body + bodySize, size_);
            const uint32_t chunk[] = {uint32_t(c + 4)};
            uint32_t entry = 0;
            switch (tag) {
            case Tag("SEQS"):
                entry = 132;
                break;
            case Tag("PIVT"):
                entry = 12;
                break;
            case Tag("TEXS"):
                entry = 268;
                break;
            case Tag("GLBS"):
                entry = 4;
                break;
            }
            if (entry != 0) {
                Add(FieldKind::FixedEntries, c + 4, entry, body, {});
            } else {
                Add(FieldKind::ChunkSize, c + 4, 0, 0, {});
            }
            if (tag == Tag("GEOS")) WalkGeosets(body, end, chunk);
            if (tag == Tag("MTLS")) WalkMaterials(body, end, chunk);
            if (tag == Tag("BONE") || tag == Tag("HELP")) WalkNodes(body, end, tag == Tag("BONE"));
            if (tag == Tag("GEOA")) WalkAnimations(body, end, chunk);
            c = body + bodySize;
        }
        return fields_;
    }

  private:
    static constexpr size_t kMaxFields = 4096;

    // The version the reader's pre-scan finds: the word of the last "VERS" chunk.
    uint32_t LastVersion() const {
        uint32_t version = 0;
        for (uint64_t c = 4; c + 8 <= size_; c += 8 + uint64_t(Word(file_, size_, c + 4))) {
            if (Word(file_, size_, c) == Tag("VERS") && c + 12 <= size_)
                version = Word(file_, size_, c + 8);
        }
        return version;
    }

    void Add(FieldKind kind, uint64_t offset, uint32_t elementSize, uint64_t elementsStart,
             std::initializer_list<uint32_t> enclosing) {
        if (offset + 4 > size_ || fields_.size() >= kMaxFields) return;
        ModelField field{};
        field.kind = kind;
        field.offset = uint32_t(offset);
        field.elementSize = elementSize;
        field.elementsStart = uint32_t(std::min<uint64_t>(elementsStart, size_));
        for (uint32_t e : enclosing) {
            if (field.enclosingCount < 4) field.enclosing[field.enclosingCount++] = e;
        }
        fields_.push_back(field);
    }

    void WalkGeosets(uint64_t p, uint64_t end, const uint32_t (&chunk)[1]) {
        while (p + 4 <= end) {
            const uint32_t geosetSize = Word(file_, size_, p);
            Add(FieldKind::EntrySize, p, 0, 0, {chunk[0]});
            const uint64_t geosetEnd = std::min<uint64_t>(p + geosetSize, size_);
            const uint32_t geoset = uint32_t(p);
            uint64_t q = p + 4;
            while (q + 8 <= geosetEnd) {
                const int64_t element = SubChunkElementSize(Word(file_, size_, q), layout_);
                if (element < 0) break;
                const uint32_t n = Word(file_, size_, q + 4);
                if (element == 0) {
                    q += 8;
                    continue;
                }
                Add(FieldKind::Count, q + 4, uint32_t(element), q + 8, {chunk[0], geoset});
                fields_.back().perVertex = PerVertex(Word(file_, size_, q));
                uint64_t next = q + 8 + uint64_t(n) * uint64_t(element);
                if (Word(file_, size_, q) == Tag("MATS")) {
                    // material id, selection group and flags (12 bytes), from 900 on the level
                    // of detail and its name (84), then the bounds radius and the two corners
                    // of the extent (28), then the extent count
                    const uint64_t count = next + (layout_ >= 900 ? 124 : 40);
                    Add(FieldKind::Count, count, 28, count + 4, {chunk[0], geoset});
                    next = count + 4 + uint64_t(Word(file_, size_, count)) * 28;
                }
                q = next;
            }
            p = q > p + 4 ? q : p + 4;
        }
    }

    void WalkMaterials(uint64_t p, uint64_t end, const uint32_t (&chunk)[1]) {
        // size, priority plane, flags and in 900 and 1000 the shader name
        const uint32_t header = layout_ == 900 || layout_ == 1000 ? 92 : 12;
        const uint32_t fixed = LayerFixedPart(layout_);
        while (p + 12 <= end) {
            const uint32_t materialSize = Word(file_, size_, p);
            Add(FieldKind::EntrySize, p, 0, 0, {chunk[0]});
            if (materialSize < 12) return;
            const uint32_t material = uint32_t(p);
            if (materialSize > header) {
                const uint32_t layers = Word(file_, size_, p + header + 4);
                Add(FieldKind::Count, p + header + 4, fixed, p + header + 8, {chunk[0], material});
                uint64_t l = p + header + 8;
                for (uint32_t i = 0; i < layers && i < 64 && l + fixed <= size_; ++i) {
                    const uint32_t layerSize = Word(file_, size_, l);
                    Add(FieldKind::EntrySize, l, 0, 0, {chunk[0], material});
                    const uint64_t layerEnd = l + std::max<uint32_t>(layerSize, fixed);
                    const uint64_t tracks = layout_ >= 1100
                                                ? WalkTexturePairs(l, layerEnd, chunk[0], material)
                                                : l + fixed;
                    ScanTracks(tracks, layerEnd, {chunk[0], material, uint32_t(l)});
                    l = layerEnd;
                }
            }
            p += materialSize;
        }
    }

    // The (texture id, slot) pairs of a layer of 1100, each perhaps followed by a "KMTF" track;
    // answers where the layer's own tracks start. The pair count can grow or shrink by whole
    // pairs only while no pair has a track, as pairs then end where the count says.
    uint64_t WalkTexturePairs(uint64_t layer, uint64_t layerEnd, uint32_t chunk,
                              uint32_t material) {
        const std::initializer_list<uint32_t> enclosing = {chunk, material, uint32_t(layer)};
        const uint32_t pairs = Word(file_, size_, layer + 56);
        const size_t countField = fields_.size();
        Add(FieldKind::Count, layer + 56, 8, layer + 60, enclosing);
        bool tracked = false;
        uint64_t q = layer + 60;
        for (uint32_t i = 0; i < pairs && i < 64 && q + 8 <= layerEnd; ++i) {
            q += 8;
            if (Word(file_, size_, q) != Tag("KMTF") || q + 16 > layerEnd) continue;
            const uint32_t keys = Word(file_, size_, q + 4);
            const uint32_t interpolation = Word(file_, size_, q + 8);
            Add(FieldKind::Count, q + 4, KeySize(4, interpolation), q + 16, enclosing);
            Add(FieldKind::Interpolation, q + 8, 0, 0, enclosing);
            q += 16 + uint64_t(keys) * KeySize(4, interpolation);
            tracked = true;
        }
        if (tracked && countField < fields_.size()) fields_[countField].elementSize = 0;
        return std::min(q, layerEnd);
    }

    void WalkNodes(uint64_t p, uint64_t end, bool bones) {
        const uint32_t chunk = uint32_t(p - 4);
        while (p + 96 <= end) {
            const uint32_t nodeSize = Word(file_, size_, p);
            Add(FieldKind::EntrySize, p, 0, 0, {chunk});
            const uint64_t nodeEnd = p + nodeSize;
            const uint32_t node = uint32_t(p);
            uint64_t t = p + 96;
            while (t + 16 <= size_ && t < nodeEnd) {
                const uint32_t width = TrackValueWidth(Word(file_, size_, t));
                if (width == 0) break;
                const uint32_t keys = Word(file_, size_, t + 4);
                const uint32_t interpolation = Word(file_, size_, t + 8);
                Add(FieldKind::Count, t + 4, KeySize(width, interpolation), t + 16, {chunk, node});
                Add(FieldKind::Interpolation, t + 8, 0, 0, {chunk, node});
                t += 16 + uint64_t(keys) * KeySize(width, interpolation);
            }
            p = t + (bones ? 8 : 0);
        }
    }

    void WalkAnimations(uint64_t p, uint64_t end, const uint32_t (&chunk)[1]) {
        while (p + 4 <= end) {
            const uint32_t entrySize = Word(file_, size_, p);
            Add(FieldKind::EntrySize, p, 0, 0, {chunk[0]});
            if (entrySize < 4) return;
            ScanTracks(p + 28, std::min<uint64_t>(p + entrySize, end), {chunk[0], uint32_t(p)});
            p += entrySize;
        }
    }

    // Tracks inside a layer or an animation entry, found by their tags.
    void ScanTracks(uint64_t start, uint64_t end, std::initializer_list<uint32_t> enclosing) {
        end = std::min<uint64_t>(end, size_);
        for (uint64_t t = start; t + 16 <= end; t += 4) {
            const uint32_t width = TrackValueWidth(Word(file_, size_, t));
            if (width == 0) continue;
            const uint32_t interpolation = Word(file_, size_, t + 8);
            Add(FieldKind::Count, t + 4, KeySize(width, interpolation), t + 16, enclosing);
            Add(FieldKind::Interpolation, t + 8, 0, 0, enclosing);
        }
    }

    const uint8_t* file_;
    size_t size_;
    uint32_t layout_ = 800;
    std::vector<ModelField> fields_;
};

class Mutation {
  public:
    Mutation(std::vector<uint8_t>& file, size_t maxSize, std::minstd_rand& random)
        : file_(file), maxSize_(maxSize), random_(random) {}

    bool Apply(const std::vector<ModelField>& fields, const ModelField& field) {
        const uint32_t value = Word(file_.data(), file_.size(), field.offset);
        if (field.perVertex && Pick(2) == 0) return ResizeVertexArrays(fields, field, value);
        switch (Pick(4)) {
        case 0:
            PutWord(file_, field.offset, Interesting(value));
            return true;
        case 1:
            if (field.kind == FieldKind::Count || field.kind == FieldKind::FixedEntries)
                return Resize(field, value);
            PutWord(file_, field.offset, value + uint32_t(int32_t(Pick(17)) - 8) * 4);
            return true;
        case 2:
            if (field.kind == FieldKind::ChunkSize || field.kind == FieldKind::FixedEntries)
                return DuplicateChunk(field, value);
            return Resize(field, value);
        default:
            return Resize(field, value);
        }
    }

  private:
    uint32_t Pick(uint32_t n) { return n == 0 ? 0 : uint32_t(random_() % n); }

    uint32_t Interesting(uint32_t value) {
        static const uint32_t kValues[] = {
            0,          1,          2,          3,          4,         7,       8,
            11,         12,         13,         16,         27,        28,      29,
            31,         32,         40,         51,         52,        59,      60,
            92,         124,        95,         96,         97,        132,     255,
            256,        268,        372,        0x7fff,     0xffff,    0x10000, 0x7ffffffe,
            0x7fffffff, 0x80000000, 0x80000001, 0xfffffffe, 0xffffffff};
        switch (Pick(4)) {
        case 0:
            return value + 1;
        case 1:
            return value - 1;
        case 2:
            return value * 2 + Pick(2);
        default:
            return kValues[Pick(sizeof kValues / sizeof kValues[0])];
        }
    }

    // A change of a count by a few elements, now and then by many times as many: sizes that
    // only matter in the thousands (influence lists grow with vertices times group size) are
    // out of reach of small steps.
    int64_t ChooseDelta(uint64_t count) {
        int64_t delta = int64_t(Pick(5)) - 2; // -2 .. +2 elements
        if (delta == 0) delta = Pick(2) ? 4 + Pick(29) : -int64_t(count);
        if (Pick(8) == 0) delta = int64_t(count) * (1 + Pick(15)) + 1;
        return delta < -int64_t(count) ? -int64_t(count) : delta;
    }

    // The number of elements a Count or FixedEntries field stands for.
    uint64_t ElementCount(const ModelField& field, uint32_t value) const {
        return field.kind == FieldKind::FixedEntries ? value / field.elementSize : value;
    }

    bool Resize(const ModelField& field, uint32_t value) {
        if (field.elementSize == 0) return false;
        if (field.kind != FieldKind::Count && field.kind != FieldKind::FixedEntries) return false;
        return ResizeBy(field, value, ChooseDelta(ElementCount(field, value)));
    }

    // Changes the count by delta elements and inserts or removes their bytes at the end of the
    // elements, so that what follows stays where the enclosing sizes say.
    bool ResizeBy(const ModelField& field, uint32_t value, int64_t delta) {
        const uint64_t count = ElementCount(field, value);
        const uint64_t end = uint64_t(field.elementsStart) + count * field.elementSize;
        if (end > file_.size()) return false;
        if (delta < -int64_t(count)) delta = -int64_t(count);
        int64_t bytes = delta * int64_t(field.elementSize);
        if (bytes > 0 && file_.size() + uint64_t(bytes) > maxSize_) {
            delta = int64_t((maxSize_ - file_.size()) / field.elementSize);
            bytes = delta * int64_t(field.elementSize);
        }
        if (delta == 0) return false;
        if (bytes > 0) {
            // Repeat the last element where there is one, so that the new ones look real.
            std::vector<uint8_t> copy(static_cast<size_t>(bytes));
            for (size_t i = 0; i < copy.size(); ++i) {
                copy[i] = count > 0 ? file_[end - field.elementSize + i % field.elementSize]
                                    : uint8_t(random_());
            }
            file_.insert(file_.begin() + int64_t(end), copy.begin(), copy.end());
        } else {
            file_.erase(file_.begin() + int64_t(end) + bytes, file_.begin() + int64_t(end));
        }
        if (field.kind == FieldKind::Count)
            PutWord(file_, field.offset, uint32_t(int64_t(count) + delta));
        else
            PutWord(file_, field.offset, value + uint32_t(bytes));
        for (uint8_t i = 0; i < field.enclosingCount; ++i) {
            const uint32_t at = field.enclosing[i];
            PutWord(file_, at, Word(file_.data(), file_.size(), at) + uint32_t(bytes));
        }
        return true;
    }

    // Gives every per-vertex array of the field's geoset the same new number of elements, so
    // that a geoset grows or shrinks as a whole. The arrays are changed from the last to the
    // first, so that the offsets of those still to change stay valid.
    bool ResizeVertexArrays(const std::vector<ModelField>& fields, const ModelField& field,
                            uint32_t value) {
        const uint64_t vertices = value / field.perVertex;
        const int64_t target = int64_t(vertices) + ChooseDelta(vertices);
        std::vector<ModelField> siblings;
        for (const ModelField& other : fields) {
            if (other.perVertex && other.enclosingCount >= 2 &&
                other.enclosing[1] == field.enclosing[1])
                siblings.push_back(other);
        }
        std::sort(siblings.begin(), siblings.end(),
                  [](const ModelField& a, const ModelField& b) { return a.offset > b.offset; });
        bool changed = false;
        for (const ModelField& sibling : siblings) {
            const uint32_t count = Word(file_.data(), file_.size(), sibling.offset);
            changed |= ResizeBy(sibling, count, target * sibling.perVertex - int64_t(count));
        }
        return changed;
    }

    // Two chunks of one kind: a copy of the chunk right after it, or at the end of the file.
    bool DuplicateChunk(const ModelField& field, uint32_t bodySize) {
        const uint64_t start = field.offset - 4;
        const uint64_t end = uint64_t(field.offset) + 4 + bodySize;
        if (end > file_.size() || file_.size() + (end - start) > maxSize_) return false;
        std::vector<uint8_t> chunk(file_.begin() + int64_t(start), file_.begin() + int64_t(end));
        const uint64_t at = Pick(2) ? end : file_.size();
        file_.insert(file_.begin() + int64_t(at), chunk.begin(), chunk.end());
        return true;
    }

    std::vector<uint8_t>& file_;
    size_t maxSize_;
    std::minstd_rand& random_;
};

// Adds, changes or removes the fault prefix. Call numbers stay small: most models make only a
// few calls of each operation.
size_t MutatePrefix(uint8_t* data, size_t size, size_t maxSize, std::minstd_rand& random) {
    const size_t offset = FileOffset(data, size);
    if (offset != 0 && random() % 4 == 0) {
        std::memmove(data, data + offset, size - offset);
        return size - offset;
    }
    if (offset == 0) {
        if (size + kFaultPrefixSize > maxSize) return size;
        std::memmove(data + kFaultPrefixSize, data, size);
        size += kFaultPrefixSize;
    }
    const uint32_t call = random() % 3 == 0 ? random() % 512 : random() % 8;
    data[0] = kFaultMarker;
    data[1] = uint8_t(random() % kFaultKindCount);
    data[2] = uint8_t(call);
    data[3] = uint8_t(call >> 8);
    return size;
}

} // namespace

std::vector<ModelField> FindModelFields(const uint8_t* file, size_t size) {
    return FieldFinder(file, size).Run();
}

size_t MutateModelInput(uint8_t* data, size_t size, size_t maxSize, unsigned int seed,
                        DefaultMutator fallback) {
    std::minstd_rand random(seed);
    const uint32_t choice = random() % 16;
    if (choice < 5) return fallback(data, size, maxSize);
    if (choice == 5) return MutatePrefix(data, size, maxSize, random);

    const size_t offset = FileOffset(data, size);
    std::vector<uint8_t> file(data + offset, data + size);
    const std::vector<ModelField> fields = FindModelFields(file.data(), file.size());
    if (fields.empty()) return fallback(data, size, maxSize);
    Mutation mutation(file, maxSize - offset, random);
    bool changed = false;
    // Sometimes several fields at once, so that two counts that must agree can move together.
    const uint32_t rounds = 1 + uint32_t(random() % 4 == 0 ? random() % 3 : 0);
    for (uint32_t i = 0; i < rounds; ++i) {
        const std::vector<ModelField> current =
            i == 0 ? fields : FindModelFields(file.data(), file.size());
        if (current.empty()) break;
        changed |= mutation.Apply(current, current[random() % current.size()]);
    }
    if (!changed) return fallback(data, size, maxSize);
    std::memcpy(data + offset, file.data(), file.size());
    return offset + file.size();
}
