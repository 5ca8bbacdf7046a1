// Every host operation failing at each of its calls in turn, and every allocation of the
// plug-in failing at each call in turn, over the sample model and a few fixtures: each run gives
// the answers the import promises, leaves the import state empty and holds no memory after.
#include <gtest/gtest.h>

#include "mdx/model_memory.h"
#include "shell/plugin_entry.h"
#include "tests/robustness/import_harness.h"
#include "tests/support/robustness_fixtures.h"

using namespace tarnvel;

namespace {

std::vector<NamedModel> FaultFixtures() {
    return {{"sample", SampleModelBytes()},
            {"skinned", SkinnedModel().Bytes()},
            {"repeated-chunks", RepeatedChunksModel().Bytes()},
            {"repeated-arrays", RepeatedArraysModel().Bytes()}};
}

constexpr HostOp kModelOps[] = {HostOp::AllocVertices, HostOp::AllocInfluences, HostOp::AddMaterial,
                                HostOp::AddTexture,    HostOp::AddGroup,        HostOp::AddJoint,
                                HostOp::AddMesh,       HostOp::AllocFaces};

// A host that answers null to these only loses that vertex's influences or that texture.
bool FailureIsSkipped(HostOp op) {
    return op == HostOp::AllocInfluences || op == HostOp::AddTexture;
}

void ExpectNothingHeld(const ImportRecord& record) {
    EXPECT_TRUE(record.stateEmpty);
    EXPECT_EQ(0u, record.liveBytesAfter);
}

bool Says(const ImportRecord& record, const std::string& text) {
    return record.outcome.message.find(text) != std::string::npos;
}

TEST(FaultInjection, FixturesImportCleanlyAndReachEveryHostOperation) {
    for (const NamedModel& fixture : FaultFixtures()) {
        SCOPED_TRACE(fixture.name);
        ASSERT_FALSE(fixture.bytes.empty());
        const ImportRecord clean = ImportBytes(fixture.bytes);
        EXPECT_EQ(1, clean.outcome.read) << clean.outcome.message;
        EXPECT_EQ(1, clean.outcome.import);
        ExpectNothingHeld(clean);
    }
    // Otherwise the tests below would pass without making some operation fail at all.
    const ImportRecord sample = ImportBytes(SampleModelBytes());
    for (HostOp op : kModelOps)
        EXPECT_GT(CallsOf(sample, op), 0) << HostOpName(op);
}

TEST(FaultInjection, EachHostOperationFailingAtEachOfItsCalls) {
    for (const NamedModel& fixture : FaultFixtures()) {
        const ImportRecord clean = ImportBytes(fixture.bytes);
        for (HostOp op : kModelOps) {
            for (int n = 1; n <= CallsOf(clean, op); ++n) {
                SCOPED_TRACE(fixture.name + ": " + HostOpName(op) + " call " + std::to_string(n));
                Fault fault;
                fault.hostOp = true;
                fault.op = op;
                fault.callNumber = n;
                const ImportRecord run = ImportBytes(fixture.bytes, fault);
                EXPECT_EQ(1, run.outcome.read);
                ExpectNothingHeld(run);
                if (FailureIsSkipped(op)) {
                    EXPECT_EQ(1, run.outcome.import);
                    EXPECT_EQ(clean.calls.size(), run.calls.size()); // the import went on
                    EXPECT_EQ("", run.outcome.message);
                } else {
                    EXPECT_EQ(0, run.outcome.import);
                    EXPECT_TRUE(Says(run, "The host refused ")) << run.outcome.message;
                    // The first failure ends the import: no host call after it.
                    ASSERT_FALSE(run.calls.empty());
                    EXPECT_EQ(op, run.calls.back().op);
                    EXPECT_TRUE(run.calls.back().failed);
                }
            }
        }
    }
}

TEST(FaultInjection, RefusedRegistrationAllocatesNothing) {
    ReferenceRegistration registration;
    registration.FailAt(HostOp::RegisterExtension, 1);
    ResetAllocationStats();
    EXPECT_EQ(0, PluginProc(kMessageRegister, registration.record(), 0));
    EXPECT_EQ(0u, GetAllocationStats().calls);
    EXPECT_EQ(1, PluginProc(kMessageRegister, registration.record(), 0)); // the second call
}

TEST(FaultInjection, EachPluginAllocationFailingInTurn) {
    for (const NamedModel& fixture : FaultFixtures()) {
        const uint64_t total = ImportBytes(fixture.bytes).allocations;
        // Cancelling frees the model without allocating: what the read command allocates.
        const uint64_t byRead = ImportBytes(fixture.bytes, Fault{}, true).allocations;
        ASSERT_GT(byRead, 0u);
        for (uint64_t n = 1; n <= total; ++n) {
            SCOPED_TRACE(fixture.name + ": allocation " + std::to_string(n));
            Fault fault;
            fault.allocationCall = n;
            const ImportRecord run = ImportBytes(fixture.bytes, fault);
            ExpectNothingHeld(run);
            if (n <= byRead) {
                EXPECT_EQ(0, run.outcome.read);
                EXPECT_FALSE(run.outcome.dialogShown);
            } else {
                EXPECT_EQ(1, run.outcome.read);
                EXPECT_EQ(0, run.outcome.import);
            }
            EXPECT_TRUE(Says(run, "ot enough memory for the model (")) << run.outcome.message;
        }
    }
}

} // namespace
