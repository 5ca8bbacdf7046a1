#include "checker/hidden_geosets.h"

#include <algorithm>
#include <cstring>

#include "builder/mesh_rules.h"
#include "checker/geoset_animations.h"
#include "common/ascii_case.h"

namespace tarnvel {

namespace {

constexpr uint32_t kNoGlobalSequence = 0xFFFFFFFFu;

struct Span {
    uint32_t start;
    uint32_t end;
};

// The sequences ordered by their starts, so that whether any of them holds a time, or lies
// between two times, is asked in logarithmic time: a geoset is judged over every sequence at a
// cost that grows with its keys, not with its keys times the sequences.
struct Timeline {
    std::vector<Span> spans;
    std::vector<uint32_t> latestEndUpTo;   // the latest end among spans[0..i]
    std::vector<uint32_t> earliestEndFrom; // the earliest end among spans[i..]
};

Timeline MakeTimeline(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    Timeline timeline{std::move(spans), {}, {}};
    const size_t n = timeline.spans.size();
    timeline.latestEndUpTo.resize(n);
    timeline.earliestEndFrom.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t end = timeline.spans[i].end;
        timeline.latestEndUpTo[i] = i > 0 ? std::max(timeline.latestEndUpTo[i - 1], end) : end;
    }
    for (size_t i = n; i-- > 0;) {
        const uint32_t end = timeline.spans[i].end;
        timeline.earliestEndFrom[i] =
            i + 1 < n ? std::min(timeline.earliestEndFrom[i + 1], end) : end;
    }
    return timeline;
}

// Whether a sequence holds time t: of those starting at t or before, one ends at t or after.
bool AnySpanHolds(const Timeline& timeline, uint32_t t) {
    const auto after =
        std::upper_bound(timeline.spans.begin(), timeline.spans.end(), t,
                         [](uint32_t time, const Span& s) { return time < s.start; });
    const size_t before = size_t(after - timeline.spans.begin());
    return before > 0 && timeline.latestEndUpTo[before - 1] >= t;
}

// Whether a sequence lies between two times, holding neither: of those starting after low, one
// ends before high. low may be -1 and high 2^32, for no time.
bool AnySpanBetween(const Timeline& timeline, int64_t low, int64_t high) {
    const auto first =
        std::upper_bound(timeline.spans.begin(), timeline.spans.end(), low,
                         [](int64_t time, const Span& s) { return time < int64_t(s.start); });
    const size_t i = size_t(first - timeline.spans.begin());
    return i < timeline.spans.size() && int64_t(timeline.earliestEndFrom[i]) < high;
}

bool HasTimedAlphaTrack(const GeosetAnimation& entry) {
    return entry.hasAlphaTrack && entry.globalSequenceId == kNoGlobalSequence;
}

// A track bound to a global sequence runs on whatever the sequence: it hides the geoset only
// when it has keys and all are 0.
bool GlobalTrackHides(const GeosetAnimation& entry) {
    for (uint32_t i = 0; i < entry.keyCount; ++i)
        if (!IsZeroBits(KeyValueBits(entry, i))) return false;
    return entry.keyCount > 0;
}

bool HiddenThroughout(const GeosetAnimation& entry, Span sequence) {
    if (!entry.hasAlphaTrack) return IsZeroBits(entry.alphaBits);
    if (!HasTimedAlphaTrack(entry)) return GlobalTrackHides(entry);
    bool inside = false;
    for (uint32_t i = 0; i < entry.keyCount; ++i) {
        const uint32_t time = KeyTime(entry, i);
        if (time < sequence.start || time > sequence.end) continue;
        if (!IsZeroBits(KeyValueBits(entry, i))) return false;
        inside = true;
    }
    return inside || IsZeroBits(entry.alphaBits);
}

// Hidden throughout every sequence: no key that is not 0 lies in any, and where the static
// alpha is not 0, every sequence holds a key, that is none lies in a gap between the keys.
bool HiddenInEvery(const GeosetAnimation& entry, const Timeline& timeline) {
    if (!entry.hasAlphaTrack) return IsZeroBits(entry.alphaBits);
    if (!HasTimedAlphaTrack(entry)) return GlobalTrackHides(entry);
    std::vector<uint32_t> times(entry.keyCount);
    for (uint32_t i = 0; i < entry.keyCount; ++i) {
        times[i] = KeyTime(entry, i);
        if (!IsZeroBits(KeyValueBits(entry, i)) && AnySpanHolds(timeline, times[i])) return false;
    }
    if (IsZeroBits(entry.alphaBits)) return true;
    std::sort(times.begin(), times.end());
    int64_t low = -1;
    for (const uint32_t time : times) {
        if (AnySpanBetween(timeline, low, time)) return false;
        low = time;
    }
    return !AnySpanBetween(timeline, low, int64_t(1) << 32);
}

bool BeginsWithStand(const char* name) {
    return SameIgnoringAsciiCase(name, "stand", 5);
}

const SequenceRecord* StandSequence(const ParsedModel& parsed) {
    const Records<SequenceRecord> sequences(parsed.sequences, parsed.sequenceCount);
    for (const SequenceRecord& sequence : sequences)
        if (BeginsWithStand(sequence.name)) return &sequence;
    return sequences.size > 0 ? sequences.begin() : nullptr;
}

// The imported geoset that a geoset animation names by its place in the file, or -1: the
// imported geosets keep their places in increasing order.
int32_t ImportedGeosetAt(const ParsedModel& parsed, uint32_t indexInFile) {
    const Records<GeosetRecord> geosets(parsed.geosets, parsed.geosetCount);
    const auto found = std::lower_bound(
        geosets.begin(), geosets.end(), indexInFile,
        [](const GeosetRecord& g, uint32_t index) { return g.indexInFile < index; });
    if (found == geosets.end() || found->indexInFile != indexInFile) return -1;
    return int32_t(found - geosets.begin());
}

// Per imported geoset, the last entry that names it.
struct Animated {
    bool named = false;
    GeosetAnimation entry{};
};

std::vector<Animated> EntriesOfGeosets(const ParsedModel& parsed, const uint8_t* bytes,
                                       uint64_t size) {
    std::vector<Animated> entries(size_t(CountIn(parsed.geosets, parsed.geosetCount)));
    GeosetAnimationWalk walk = StartGeosetAnimations(bytes, size);
    GeosetAnimation entry{};
    while (NextGeosetAnimation(walk, entry)) {
        const int32_t g = ImportedGeosetAt(parsed, entry.geosetId);
        if (g >= 0) entries[size_t(g)] = Animated{true, entry};
    }
    return entries;
}

} // namespace

HiddenGeosets FindHiddenGeosets(const ParsedModel& parsed, const uint8_t* fileBytes,
                                uint64_t fileSize) {
    HiddenGeosets hidden;
    const std::vector<Animated> entries = EntriesOfGeosets(parsed, fileBytes, fileSize);
    std::vector<Span> spans;
    for (const SequenceRecord& sequence : Records(parsed.sequences, parsed.sequenceCount))
        spans.push_back({sequence.intervalStart, sequence.intervalEnd});
    hidden.hasSequences = !spans.empty();
    if (spans.empty()) spans.push_back({0, UINT32_MAX});
    const Timeline timeline = MakeTimeline(spans);
    const SequenceRecord* stand = StandSequence(parsed);
    if (stand != nullptr)
        hidden.standSequence.assign(stand->name, strnlen(stand->name, sizeof stand->name));
    for (size_t g = 0; g < entries.size(); ++g) {
        const uint64_t faces = uint64_t(TrianglesOf(parsed.geosets[g]));
        if (!entries[g].named || faces == 0) continue;
        const GeosetAnimation& entry = entries[g].entry;
        const HiddenGeoset geoset{int32_t(g), faces};
        if (HiddenInEvery(entry, timeline))
            hidden.always.push_back(geoset);
        else if (stand != nullptr &&
                 HiddenThroughout(entry, {stand->intervalStart, stand->intervalEnd}))
            hidden.inStand.push_back(geoset);
    }
    return hidden;
}

} // namespace tarnvel
