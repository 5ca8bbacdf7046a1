// Which of a geoset's texture coordinate sets the host gets: it has one set per face corner,
// and a texture laid on another set than the one its layer uses is laid wrongly. The read
// command's check, the mesh transfer and the checker all ask here.
#pragma once

#include <cstdint>

#include "mdx/parsed_model.h"

namespace tarnvel {

// The set named by the coordinate id of the first of layers 0 and 1 of the geoset's material
// that gives a texture (AttachedTexture), else by layer 0's; when that id names no set of the
// geoset, or an empty one, the last set that holds coordinates, as a geoset whose material
// names none has always had. Null when no set holds any. Decided from the file alone.
const TexCoordSet* ChosenTexCoordSet(const ParsedModel& parsed, const GeosetRecord& geoset);

// The vertices a set has coordinates for; none for no set.
inline int32_t TexCoordsIn(const TexCoordSet* set) {
    return set != nullptr ? CountIn(set->texCoords, set->texCoordCount) : 0;
}

} // namespace tarnvel
