// The box around the host model's vertices about whose centre the model is turned upright.
#pragma once

#include "builder/transform_math.h"

namespace tarnvel {

struct HostModel;

struct BoundingBox {
    Vec3 size;   // max - min, per axis
    Vec3 min;    // smallest coordinate per axis over the host vertices
    Vec3 max;    // largest coordinate per axis over the host vertices
    Vec3 centre; // (max + min) * 0.5, per axis
};

// Without a host model every field is 0. Without vertices min and max keep their starting
// values, the largest finite float and its negative, so the centre is the origin.
void ComputeBoundingBox(const HostModel* host, BoundingBox& box);

} // namespace tarnvel
