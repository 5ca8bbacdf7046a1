#include "builder/build_host_model.h"

#include "common/failure.h"

namespace tarnvel {

int BuildHostModel(const ParsedModel& parsed, const char* filePath, HostModel* host) {
    if (host == nullptr) return 0; // nothing to build into, nor to tell
    // Nothing is undone after a failing step: what earlier steps wrote stays in the host model.
    TARNVEL_CHECK(TransferMaterials(parsed, filePath, host));
    TARNVEL_CHECK(TransferMesh(parsed, host));
    TARNVEL_CHECK(TransferSkeleton(parsed, host));
    FixOrientation(host);
    return 1;
}

} // namespace tarnvel
