// The geosets that a model's geoset animations hide as the game plays it, which the import still
// brings, shown: a geoset is hidden throughout a sequence when its alpha is exactly 0 (+0 or -0)
// over the whole of it. Each geoset is judged by the last entry that names it.
//   - No alpha track: the static alpha decides.
//   - An alpha track bound to a global sequence hides it only when it has keys and all are 0.
//   - Any other alpha track: its keys inside the sequence (from its start to its end, both
//     included) decide when there is one, all of them 0 to hide it; with none, the static alpha.
// A model without sequences is judged over all times, as one sequence from 0 to the last time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mdx/parsed_model.h"

namespace tarnvel {

struct HiddenGeoset {
    int32_t group; // the host's group for it: Geoset<group>
    uint64_t faces;
};

struct HiddenGeosets {
    bool hasSequences = false;
    // The sequence the model stands in: the first whose name begins with "Stand" in any case,
    // else the first. Judged only when the model has sequences.
    std::string standSequence;
    // Geosets with faces hidden throughout it but shown in some other sequence.
    std::vector<HiddenGeoset> inStand;
    // Geosets with faces hidden throughout every sequence (all times, without sequences).
    std::vector<HiddenGeoset> always;
};

// The entries are walked from the file's bytes (geoset_animations.h); an entry whose geoset id
// names none of the imported geosets (past them, or a coarser level of detail) is passed over.
HiddenGeosets FindHiddenGeosets(const ParsedModel& parsed, const uint8_t* fileBytes,
                                uint64_t fileSize);

} // namespace tarnvel
