// The model builder: transfers the parsed model into the host's model and turns it upright.
#pragma once

struct HostModel;
struct ImportState;

// Runs the four transfer steps in order; the first failing step ends the build with 0.
int BuildHostModel(ImportState& state, HostModel* host);

int TransferMaterials(ImportState& state, HostModel* host);
int TransferMesh(ImportState& state, HostModel* host);
int TransferSkeleton(ImportState& state, HostModel* host);
int FixOrientation(HostModel* host);
