// The names the builder gives what it makes in the host: Mat<i> for material i, Geoset<i> for
// the group of geoset i. The checker names them alike, so that its lines point at what the user
// sees in the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarnvel {

// As the parsed records' name fields, which the builder writes the names into.
constexpr size_t kHostNameSize = 128;

inline void MaterialName(int32_t i, char (&name)[kHostNameSize]) {
    std::snprintf(name, sizeof name, "Mat%d", static_cast<int>(i));
}

inline void GroupName(int32_t i, char (&name)[kHostNameSize]) {
    std::snprintf(name, sizeof name, "Geoset%d", static_cast<int>(i));
}

} // namespace tarnvel
