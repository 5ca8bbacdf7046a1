/*
 * Finds the smallest and largest coordinate per axis in one pass over the vertices and derives
 * centre and size from them.
 */
#include "builder/bounding_box.h"

#include <cstdint>
#include <cstring>

#include "common/counted_arrays.h"
#include "host/host_interface.h"

namespace tarnvel {

namespace {

constexpr uint32_t kLargestFloatBits = 0x7f7fffffu;

float LargestFloat() {
    float value;
    std::memcpy(&value, &kLargestFloatBits, sizeof value);
    return value;
}

} // namespace

void ComputeBoundingBox(const HostModel* host, BoundingBox& box) {
    box = BoundingBox{};
    if (host == nullptr) return;
    const float largest = LargestFloat();
    // Starting from the opposite extremes lets the first finite vertex set both ends.
    float low[3] = {largest, largest, largest};
    float high[3] = {-largest, -largest, -largest};
    for (const HostVertex& vertex : Records(host->vertices, host->vertexCount)) {
        const float coordinates[3] = {vertex.x, vertex.y, vertex.z};
        for (int axis = 0; axis < 3; ++axis) {
            // The negated test also takes a NaN, and then lets the next coordinate replace it.
            if (!(low[axis] < coordinates[axis])) low[axis] = coordinates[axis];
            if (!(high[axis] > coordinates[axis])) high[axis] = coordinates[axis];
        }
    }
    box.min = Vec3{low[0], low[1], low[2]};
    box.max = Vec3{high[0], high[1], high[2]};
    box.centre =
        Vec3{(high[0] + low[0]) * 0.5f, (high[1] + low[1]) * 0.5f, (high[2] + low[2]) * 0.5f};
    // Without vertices this overflows to negative infinity on each axis.
    box.size = Vec3{high[0] - low[0], high[1] - low[1], high[2] - low[2]};
}

} // namespace tarnvel
