// The model builder: transfers the parsed model into the host's model and turns it upright. It
// is handed what it reads, the parsed model and the model file's path, and writes only into the
// host model.
#pragma once

#include <cstdint>

namespace tarnvel {

struct HostModel;
struct ParsedModel;

// Runs the four transfer steps in order; the first failing step ends the build with 0. filePath
// is the model file's full path as the host gave it (255 characters at most are read).
int BuildHostModel(const ParsedModel& parsed, const char* filePath, HostModel* host);

int TransferMaterials(const ParsedModel& parsed, const char* filePath, HostModel* host);
int TransferMesh(const ParsedModel& parsed, HostModel* host);
int TransferSkeleton(const ParsedModel& parsed, HostModel* host);
// Whether a node of this object id has a pivot point of its own: the point at its object id.
bool HasOwnPivot(const ParsedModel& parsed, int32_t objectId);
// Whether a bone of this object id takes the centre of the vertices it moves as its pivot, when
// it moves any: it has no pivot point of its own, but the file has pivot points. A bone that
// moves none, or has none in a file without them, keeps the pivot the host gives a new joint, as
// a helper without a pivot point always does.
bool TakesCentroidPivot(const ParsedModel& parsed, int32_t objectId);
// Whether an influence on this node moves a bone: nodes number the bones first, then the helpers.
inline bool IsBoneNode(int32_t node, int32_t boneCount) {
    return node >= 0 && node < boneCount;
}
// The memory the skeleton transfer allocates for the model, on top of what the read left.
uint64_t SkeletonScratchBytes(const ParsedModel& parsed);
int FixOrientation(HostModel* host);

} // namespace tarnvel
