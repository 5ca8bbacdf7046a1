#include <cstdint>

#include "builder/build_host_model.h"
#include "common/failure.h"
#include "host/host_interface.h"
#include "mdx/model_memory.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

namespace {

// The running centroid of the host vertices one bone moves.
struct BoneCentroid {
    float sumX;
    float sumY;
    float sumZ;
    int32_t counted;
    int32_t lastVertex; // the last vertex counted, plus one, so that a vertex counts once
};

bool NeedsCentroids(const ParsedModel& parsed) {
    for (const BoneRecord& bone : Records(parsed.bones, parsed.boneCount))
        if (TakesCentroidPivot(parsed, bone.objectId)) return true;
    return false;
}

// One pass over the host vertices in order gives every bone the same float sums, added in the
// same order, as walking all vertices once per bone would.
void AccumulateCentroids(const HostModel* host, int32_t boneCount, BoneCentroid* centroids) {
    const int32_t vertices = CountIn(host->vertices, host->vertexCount);
    for (int32_t s = 0; s < vertices; ++s) {
        const HostVertex& vertex = host->vertices[s];
        for (const HostInfluence& influence : Records(vertex.influences, vertex.influenceCount)) {
            const int32_t node = influence.node;
            if (!IsBoneNode(node, boneCount)) continue;
            BoneCentroid& centroid = centroids[node];
            if (centroid.lastVertex == s + 1) continue;
            centroid.lastVertex = s + 1;
            centroid.sumX += vertex.x;
            centroid.sumY += vertex.y;
            centroid.sumZ += vertex.z;
            ++centroid.counted;
        }
    }
}

void CopyPivot(const PivotPoint& point, HostJoint* joint) {
    joint->pivot[0] = point.x;
    joint->pivot[1] = point.y;
    joint->pivot[2] = point.z;
}

void SetIdentityRotation(HostJoint* joint) {
    joint->rotation[0] = 0.0f;
    joint->rotation[1] = 0.0f;
    joint->rotation[2] = 0.0f;
    joint->rotation[3] = 1.0f;
}

// A joint without parent, its pivot given by the node's own pivot point when there is one.
// AddJoint may move the joint array, so the returned joint is used only until the next call.
HostJoint* AddNodeJoint(const ParsedModel& parsed, HostModel* host, const char* name,
                        int32_t objectId) {
    HostJoint* joint = host->ops->AddJoint(host, name, -1);
    if (joint == nullptr) return nullptr;
    joint->parent = -1;
    if (HasOwnPivot(parsed, objectId)) CopyPivot(parsed.pivots[objectId], joint);
    SetIdentityRotation(joint);
    return joint;
}

int TransferBones(const ParsedModel& parsed, HostModel* host, const BoneCentroid* centroids) {
    for (int32_t j = 0; j < parsed.boneCount; ++j) {
        const BoneRecord& bone = parsed.bones[j];
        HostJoint* joint = AddNodeJoint(parsed, host, bone.name, bone.objectId);
        TARNVEL_CHECK(joint != nullptr, FailureKind::HostRefusedJoint, uint32_t(j));
        if (centroids == nullptr || !TakesCentroidPivot(parsed, bone.objectId)) continue;
        const BoneCentroid& centroid = centroids[j];
        if (centroid.counted == 0) continue; // keeps the pivot AddJoint made
        const float reciprocal = 1.0f / static_cast<float>(centroid.counted);
        joint->pivot[0] = centroid.sumX * reciprocal;
        joint->pivot[1] = centroid.sumY * reciprocal;
        joint->pivot[2] = centroid.sumZ * reciprocal;
    }
    return 1;
}

int TransferHelpers(const ParsedModel& parsed, HostModel* host) {
    for (int32_t i = 0; i < parsed.helperCount; ++i) {
        const HelperRecord& helper = parsed.helpers[i];
        TARNVEL_CHECK(AddNodeJoint(parsed, host, helper.name, helper.objectId) != nullptr,
                      FailureKind::HostRefusedJoint, uint64_t(parsed.boneCount) + uint32_t(i));
    }
    return 1;
}

} // namespace

bool HasOwnPivot(const ParsedModel& parsed, int32_t objectId) {
    return objectId >= 0 && objectId < CountIn(parsed.pivots, parsed.pivotCount);
}

bool TakesCentroidPivot(const ParsedModel& parsed, int32_t objectId) {
    return CountIn(parsed.pivots, parsed.pivotCount) > 0 && !HasOwnPivot(parsed, objectId);
}

uint64_t SkeletonScratchBytes(const ParsedModel& parsed) {
    return NeedsCentroids(parsed) ? uint64_t(parsed.boneCount) * sizeof(BoneCentroid) : 0;
}

int TransferSkeleton(const ParsedModel& parsed, HostModel* host) {
    int result = 1;
    if (CountIn(parsed.bones, parsed.boneCount) > 0) {
        BoneCentroid* centroids = nullptr;
        if (NeedsCentroids(parsed)) {
            centroids = AllocateArray<BoneCentroid>(parsed.boneCount);
            TARNVEL_CHECK(centroids != nullptr);
            AccumulateCentroids(host, parsed.boneCount, centroids);
        }
        result = TransferBones(parsed, host, centroids);
        ReleaseMemory(centroids);
    }
    if (result && CountIn(parsed.helpers, parsed.helperCount) > 0)
        result = TransferHelpers(parsed, host);
    return result;
}

} // namespace tarnvel
