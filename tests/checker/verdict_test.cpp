// How a verdict is worded and counted: the line after the path, the category each kind of failure
// falls in, and the summary line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/counted_text.h"
#include "checker/summary.h"
#include "checker/verdict.h"

using namespace tarnvel;

namespace {

TEST(Verdict, WarningsFollowOkInTheirOrder) {
    const Verdict clean = OkVerdict("", {});
    EXPECT_EQ(Category::Ok, clean.category);
    EXPECT_EQ("ok", clean.text);

    // One sentence: the warnings as its clauses, a full stop only at the end.
    const Verdict lossy = OkVerdict("", {"1 geoset has no faces: it becomes an empty mesh.",
                                         "2 textures are left out: their paths are too long."});
    EXPECT_EQ(Category::OkWithWarnings, lossy.category);
    EXPECT_EQ("ok; 1 geoset has no faces: it becomes an empty mesh; 2 textures are left out: "
              "their paths are too long.",
              lossy.text);

    // Where the textures are found comes first, and is no warning.
    const std::string found = "2 textures are found beside the model.";
    const Verdict textured = OkVerdict(found, {});
    EXPECT_EQ(Category::Ok, textured.category);
    EXPECT_EQ("ok; 2 textures are found beside the model.", textured.text);
    EXPECT_EQ("ok; 2 textures are found beside the model; 1 geoset has no faces: it becomes an "
              "empty mesh.",
              OkVerdict(found, {"1 geoset has no faces: it becomes an empty mesh."}).text);
}

TEST(Verdict, AFileWithoutGeometrySaysWhatItHoldsInstead) {
    const Verdict told =
        RefusedVerdict(FailureKind::NoGeometry, "No geometry found.", "It holds 3 lights.");
    EXPECT_EQ(Category::WithoutGeometry, told.category);
    EXPECT_EQ("No geometry found. It holds 3 lights.", told.text);
    EXPECT_EQ("No geometry found.",
              RefusedVerdict(FailureKind::NoGeometry, "No geometry found.", "").text);
    // What a file holds is told only of one without geometry.
    EXPECT_EQ("Cannot open the file.",
              RefusedVerdict(FailureKind::CannotOpen, "Cannot open the file.", "lights").text);
}

// The kinds that no small file in a test brings about: the file cannot be had whole, or it would
// take more memory than its size allows.
TEST(Verdict, FailuresOfMemoryAndReadingFallInTheirCategories) {
    const struct {
        FailureKind kind;
        Category category;
    } cases[] = {
        {FailureKind::InfluencesPastBound, Category::Damaged},
        {FailureKind::MemoryPastBound, Category::Damaged},
        {FailureKind::TooManyItems, Category::Damaged},
        {FailureKind::ChunkHeaderCut, Category::Damaged},
        {FailureKind::OutOfMemory, Category::CouldNotBeRead},
        {FailureKind::ShortRead, Category::CouldNotBeRead},
        {FailureKind::FileTooLarge, Category::CouldNotBeRead},
        {FailureKind::CannotOpen, Category::CouldNotBeRead},
        {FailureKind::TooShort, Category::NotModelFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.category, CategoryOfFailure(c.kind)) << int(c.kind);
}

TEST(Summary, CountsWithSeparatorsOkAlwaysOtherCategoriesWhenThereAreAny) {
    auto counts = [](uint64_t ok, uint64_t warned, uint64_t empty, uint64_t other, uint64_t damaged,
                     uint64_t unread) {
        return CategoryCounts{ok, warned, empty, other, damaged, unread};
    };
    EXPECT_EQ("3,419 files: 3,112 ok, 12 ok with warnings, 294 without geometry, 1 damaged",
              SummaryLine(counts(3112, 12, 294, 0, 1, 0)));
    EXPECT_EQ("1 file: 1 ok", SummaryLine(counts(1, 0, 0, 0, 0, 0)));
    EXPECT_EQ("1 file: 0 ok, 1 not a model file", SummaryLine(counts(0, 0, 0, 1, 0, 0)));
    EXPECT_EQ("1,000,002 files: 0 ok, 2 not model files, 1,000,000 could not be read",
              SummaryLine(counts(0, 0, 0, 2, 0, 1000000)));
    EXPECT_EQ("6 files: 1 ok, 1 ok with warnings, 1 without geometry, 1 not a model file, 1 "
              "damaged, 1 could not be read",
              SummaryLine(counts(1, 1, 1, 1, 1, 1)));
}

TEST(Summary, SeparatorsGoBetweenGroupsOfThree) {
    const struct {
        uint64_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {12345, "12,345"},
                 {123456, "123,456"},
                 {1234567, "1,234,567"},
                 // The longest, which fills the routine's buffer.
                 {UINT64_MAX, "18,446,744,073,709,551,615"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, WithSeparators(c.value));
}

} // namespace
