// The model builder: transfers the parsed model into the host's model and turns it upright.
#pragma once

#include <cstdint>

namespace tarnvel {

struct HostModel;
struct ImportState;
struct ParsedModel;

// Runs the four transfer steps in order; the first failing step ends the build with 0.
int BuildHostModel(ImportState& state, HostModel* host);

int TransferMaterials(ImportState& state, HostModel* host);
int TransferMesh(ImportState& state, HostModel* host);
int TransferSkeleton(ImportState& state, HostModel* host);
// Whether a node of this object id has a pivot point of its own: the point at its object id.
bool HasOwnPivot(const ParsedModel& parsed, int32_t objectId);
// The memory the skeleton transfer allocates for the model, on top of what the read left.
uint64_t SkeletonScratchBytes(const ParsedModel& parsed);
int FixOrientation(HostModel* host);

} // namespace tarnvel
