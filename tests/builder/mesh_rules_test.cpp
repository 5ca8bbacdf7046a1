// The read command's check of what the import would refuse, held against the import itself: on
// every model, CheckImportable answers what BuildHostModel answers in a host that grants
// everything, with the same reason.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/build_host_model.h"
#include "builder/mesh_rules.h"
#include "common/failure.h"
#include "mdx/model_memory.h"
#include "shell/import_state.h"
#include "tests/builder/builder_fixture.h"
#include "tests/support/memory_bound.h"

using namespace tarnvel;

namespace {

// The reason recorded, or empty when none was.
std::string RecordedText() {
    const FailureNote& note = TheImportState().failure;
    if (note.kind == FailureKind::None) return "";
    char text[256];
    FormatFailure(note, text, sizeof text);
    return text;
}

struct Verdict {
    int answer;
    std::string reason;
};

Verdict Check(ModelFixture& model) {
    ClearFailure(TheImportState().failure);
    const int answer = CheckImportable(model.parsed());
    return {answer, RecordedText()};
}

Verdict Build(ModelFixture& model) {
    ClearFailure(TheImportState().failure);
    ReferenceHostModel host;
    const int answer = BuildHostModel(model.parsed(), model.filePath(), host.model());
    return {answer, RecordedText()};
}

GeosetShape Triangle() {
    GeosetShape geoset;
    geoset.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    geoset.triangles = {{0, 1, 2}};
    return geoset;
}

TEST(CheckImportable, RefusesWhatTheImportRefusesWithItsReason) {
    GeosetShape fewUvs = Triangle();
    fewUvs.texCoordCount = 2;
    GeosetShape noUvs = Triangle();
    noUvs.texCoordCount = 0;
    GeosetShape cornerOut = Triangle();
    cornerOut.triangles = {{0, 1, 2}, {2, 1, 3}};
    // A corner past its own geoset's vertices that names one of the next geoset's: the import
    // writes it, and so it is no fault.
    GeosetShape intoTheNext = cornerOut;
    intoTheNext.texCoordCount = 4;
    GeosetShape noVertices;
    noVertices.triangles = {{0, 1, 2}};
    noVertices.texCoordCount = 0;
    const struct {
        const char* what;
        std::vector<GeosetShape> geosets;
        Verdict verdict;
    } cases[] = {
        {"whole", {Triangle(), Triangle()}, {1, ""}},
        {"no faces at all", {GeosetShape{}}, {1, ""}},
        {"a corner without texture coordinates",
         {Triangle(), fewUvs},
         {0, "Geoset 1, face 0 uses vertex 2 (counted from 0), but the geoset has texture "
             "coordinates for 2 "
             "vertices."}},
        {"faces without texture coordinates",
         {noUvs},
         {0, "Geoset 0, face 0 uses vertex 0 (counted from 0), but the geoset has texture "
             "coordinates for 0 "
             "vertices."}},
        {"a corner past the model's vertices",
         {Triangle(), cornerOut},
         {0, "Geoset 1, face 1 uses vertex 3 (counted from 0), but the geoset has 3 vertices."}},
        {"a corner into the next geoset", {intoTheNext, Triangle()}, {1, ""}},
        {"faces without vertices",
         {noVertices},
         {0, "Geoset 0, face 0 uses vertex 0 (counted from 0), but the geoset has 0 vertices."}},
        // Geoset 0's texture fault comes first, as the import meets it.
        {"the first fault in the import's order",
         {fewUvs, cornerOut},
         {0, "Geoset 0, face 0 uses vertex 2 (counted from 0), but the geoset has texture "
             "coordinates for 2 "
             "vertices."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFixture model;
        model.SetMaterials({{-1, -1}});
        model.SetGeosets(c.geosets);
        const Verdict checked = Check(model);
        EXPECT_EQ(c.verdict.answer, checked.answer);
        EXPECT_EQ(c.verdict.reason, checked.reason);
        const Verdict built = Build(model);
        EXPECT_EQ(checked.answer, built.answer);
        EXPECT_EQ(checked.reason, built.reason);
    }
}

// A bone without a pivot point of its own takes the centre of its vertices, in memory the import
// allocates: when the bound leaves no room for it, the read refuses the file rather than the
// import failing after the dialog.
TEST(CheckImportable, LeavesRoomForTheImportsOwnMemory) {
    ModelFixture model;
    model.SetMaterials({{-1, -1}});
    model.SetGeosets({Triangle()});
    model.SetPivots({{0, 0, 0}});
    model.SetBones({{"Root", 0}, {"Tip", 1, 0}, {"End", 2, 1}});
    const uint64_t scratch = SkeletonScratchBytes(model.parsed());
    ASSERT_GT(scratch, 0u);

    BoundFor bound(0); // 1 MiB
    const uint64_t room = MemoryBound() - LiveBytes();
    uint8_t* fill = AllocateArray<uint8_t>(int64_t(room - scratch));
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ(1, Check(model).answer) << "exactly room for the centres";
    uint8_t* more = AllocateArray<uint8_t>(1);
    ASSERT_NE(nullptr, more);
    const Verdict refused = Check(model);
    EXPECT_EQ(0, refused.answer);
    EXPECT_EQ(0u, refused.reason.rfind("Reading the model would take at least 1.0 MB", 0))
        << refused.reason;
    ReleaseMemory(more);
    ReleaseMemory(fill);
}

} // namespace
