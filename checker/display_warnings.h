// The checker's sentences on what the host will not show of a model that reads (DisplayLosses),
// which follow the import's own warnings.
#pragma once

#include <string>
#include <vector>

namespace tarnvel {

struct DisplayLosses;

// One sentence per kind, in a fixed order: textures left out as replaceable, geosets hidden
// while the model stands, geosets hidden in every sequence, layers that blend or are two-sided,
// texture ids that name no texture, materials on two UV sets. Empty when there is none.
std::vector<std::string> DisplayWarnings(const DisplayLosses& losses);

} // namespace tarnvel
