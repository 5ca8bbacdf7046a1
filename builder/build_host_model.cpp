#include "builder/build_host_model.h"

int BuildHostModel(ImportState& state, HostModel* host) {
    if (host == nullptr) return 0;
    // Nothing is undone after a failing step: what earlier steps wrote stays in the host model.
    if (!TransferMaterials(state, host)) return 0;
    if (!TransferMesh(state, host)) return 0;
    if (!TransferSkeleton(state, host)) return 0;
    FixOrientation(host);
    return 1;
}
