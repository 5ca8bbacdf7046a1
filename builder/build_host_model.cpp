#include "builder/build_host_model.h"

#include "common/failure.h"

namespace tarnvel {

int BuildHostModel(ImportState& state, HostModel* host) {
    if (host == nullptr) return 0; // nothing to build into, nor to tell
    // Nothing is undone after a failing step: what earlier steps wrote stays in the host model.
    TARNVEL_CHECK(TransferMaterials(state, host));
    TARNVEL_CHECK(TransferMesh(state, host));
    TARNVEL_CHECK(TransferSkeleton(state, host));
    FixOrientation(host);
    return 1;
}

} // namespace tarnvel
