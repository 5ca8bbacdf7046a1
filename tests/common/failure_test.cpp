// The reason a command gives the host: how a note becomes one line of text (numbers, sizes, tags,
// places, the cut at the field), how the first failure is recorded and passed up, and the
// reasons that no small file can bring about, each made to happen directly.
#include "common/failure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "builder/build_host_model.h"
#include "mdx/chunk_tag.h"
#include "mdx/chunk_walk.h"
#include "mdx/model_memory.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"
#include "tests/builder/builder_fixture.h"
#include "tests/support/memory_bound.h"

using namespace tarnvel;

namespace {

// Failures go to a note of the test's own while this lives; the note it replaced (the import
// state's) is put back afterwards.
class Recording {
  public:
    Recording() : previous_(&TheImportState().failure) {
        ClearFailure(note);
        RecordFailuresIn(&note);
    }
    ~Recording() { RecordFailuresIn(previous_); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    FailureNote note;

  private:
    FailureNote* previous_;
};

// The note's text as the host's 256-byte message field would get it.
std::string Text(const FailureNote& note) {
    char text[256];
    const size_t length = FormatFailure(note, text, sizeof text);
    EXPECT_EQ(std::strlen(text), length);
    return text;
}

// A note of kind with its numbers and its places, innermost first as the walks add them.
FailureNote Note(FailureKind kind, std::initializer_list<uint64_t> values = {},
                 std::initializer_list<FailurePlace> places = {}) {
    FailureNote note;
    ClearFailure(note);
    note.kind = kind;
    size_t i = 0;
    for (uint64_t value : values)
        note.values[i++] = value;
    for (const FailurePlace& place : places)
        note.places[note.placeCount++] = place;
    return note;
}

// Four bytes as they stand in the file, as the reader holds them: a little-endian word.
uint32_t TagOf(const char (&bytes)[5]) {
    return MakeTag(bytes);
}

TEST(FailureFormat, NumbersAreWrittenInFullWithThousandsSeparators) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {4294967295u, "4,294,967,295"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (const auto& [value, written] : cases) {
        EXPECT_EQ(std::string("The file ends inside a chunk header at byte ") + written +
                      ": it holds 5 bytes from there, and a chunk header takes 8.",
                  Text(Note(FailureKind::ChunkHeaderCut, {value, 5})));
    }
}

TEST(FailureFormat, SizesAreBytesBelowAKilobyteThenUnitsWithOneDecimalBelowTen) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {1023, "1,023 bytes"},
        {1024, "1.0 KB"},
        {1535, "1.5 KB"}, // 1.499 KB
        {22 * 1024, "22 KB"},
        {22 * 1024 + 511, "22 KB"},
        {22 * 1024 + 512, "23 KB"}, // halves round up
        {10188, "9.9 KB"},          // 9.949 KB
        {10189, "10 KB"},           // 9.950 KB: no "10.0"
        {10701, "10 KB"},           // 10.450 KB, rounded once
        {1047552, "1,023 KB"},
        {1048063, "1,023 KB"}, // 1023.499 KB
        {1048064, "1.0 MB"},   // 1023.5 KB would round to 1,024 KB
        {1048576, "1.0 MB"},
        {5 * 1048576 + 262144, "5.3 MB"}, // 5.25 MB
        {3328599655u, "3.1 GB"},          // 3.1 x 2^30, rounded up
        {4294967295u, "4.0 GB"},
        {uint64_t(1) << 40, "1.0 TB"},
        {UINT64_MAX, "16,777,216 TB"}, // no unit above TB
    };
    for (const auto& [bytes, written] : cases) {
        EXPECT_EQ(std::string("Not enough memory for the model (") + written + ").",
                  Text(Note(FailureKind::OutOfMemory, {bytes})))
            << bytes << " bytes";
    }
}

// A size word of 2 GB or more is a size that passes its container, never a negative one.
TEST(FailureFormat, ADeclaredSizeIsUnsigned) {
    const std::pair<uint32_t, const char*> cases[] = {
        {11, "11"},
        {0, "0"},
        {0xFFFFFFFFu, "4,294,967,295"},
        {0x80000000u, "2,147,483,648"},
    };
    for (const auto& [size, written] : cases) {
        EXPECT_EQ(std::string("Material 3: declares ") + written +
                      " bytes; a material has at least 12.",
                  Text(Note(FailureKind::MaterialTooSmall, {uint64_t(size)},
                            {{PlaceKind::Material, 3, 0}})));
    }
}

TEST(FailureFormat, ATagIsItsFourCharactersOnlyWhenAllArePrintable) {
    // Otherwise its printable characters with '?' for the others, beside its bytes in
    // hexadecimal, in file order as a hex dump shows them (41 42 01 44 is 0x41420144), or the
    // bytes alone when none is printable: no byte of the file reaches the host as it stands, and
    // a quote or a space would make the quoted tag ambiguous.
    const std::pair<uint32_t, const char*> cases[] = {
        {TagOf("VRTX"), "'VRTX'"},
        {TagOf("vrtx"), "'vrtx'"},                 // case is the file's
        {TagOf("!~#}"), "'!~#}'"},                 // the first and the last printable characters
        {TagOf("AB'D"), "'AB?D' (0x41422744)"},    // a quote
        {TagOf("AB D"), "'AB?D' (0x41422044)"},    // a space
        {TagOf("AB\001D"), "'AB?D' (0x41420144)"}, // a control byte
        {TagOf("AB\177D"), "'AB?D' (0x41427F44)"}, // DEL
        {TagOf("AB\200D"), "'AB?D' (0x41428044)"}, // above ASCII
        {0, "0x00000000"},                         // NULs: nothing to show but the bytes
        {0x544E4300u, "'?CNT' (0x00434E54)"},      // a damaged "PCNT"
        {0xFFFFFFFFu, "0xFFFFFFFF"},
    };
    for (const auto& [tag, written] : cases) {
        EXPECT_EQ(std::string("Sub-chunk ") + written +
                      " at byte 28: not a sub-chunk that a geoset holds.",
                  Text(Note(FailureKind::UnknownSubChunk, {}, {{PlaceKind::SubChunk, tag, 28}})));
    }
}

TEST(FailureFormat, PlacesGoOutermostFirstAndTheFirstLetterIsCapitalised) {
    const struct {
        std::vector<FailurePlace> places; // innermost first
        const char* text;
    } cases[] = {
        {{}, "The file ends at byte 5,452, but this needs bytes up to 81,234."},
        {{{PlaceKind::SubChunk, TagOf("VRTX"), 400},
          {PlaceKind::Geoset, 3, 0},
          {PlaceKind::Chunk, TagOf("GEOS"), 120}},
         "Chunk 'GEOS' at byte 120, geoset 3, sub-chunk 'VRTX' at byte 400: the file ends at "
         "byte 5,452, but this needs bytes up to 81,234."},
        {{{PlaceKind::Track, TagOf("KGRT"), 1377},
          {PlaceKind::Helper, 4, 0},
          {PlaceKind::Chunk, TagOf("HELP"), 1273}},
         "Chunk 'HELP' at byte 1,273, helper 4, track 'KGRT' at byte 1,377: the file ends at "
         "byte 5,452, but this needs bytes up to 81,234."},
        {{{PlaceKind::Layer, 2, 0}, {PlaceKind::Material, 1, 0}},
         "Material 1, layer 2: the file ends at byte 5,452, but this needs bytes up to 81,234."},
        {{{PlaceKind::GeosetAnimation, 12000, 0}},
         "Geoset animation 12,000: the file ends at byte 5,452, but this needs bytes up to "
         "81,234."},
        {{{PlaceKind::Track, TagOf("KGTR"), 0}, {PlaceKind::Bone, 0, 0}},
         "Bone 0, track 'KGTR' at byte 0: the file ends at byte 5,452, but this needs bytes up "
         "to 81,234."},
        // A tag in hexadecimal opens the line as it is.
        {{{PlaceKind::Chunk, 0, 4294967295u}},
         "Chunk 0x00000000 at byte 4,294,967,295: the file ends at byte 5,452, but this needs "
         "bytes up to 81,234."},
    };
    for (const auto& c : cases) {
        FailureNote note = Note(FailureKind::FileEnds, {5452, 81234});
        for (const FailurePlace& place : c.places)
            note.places[note.placeCount++] = place;
        EXPECT_EQ(c.text, Text(note));
    }
}

// A bone or helper is told by its name as well when the name was read, is plain ASCII and the
// whole text still fits the field; else by its index alone.
TEST(FailureFormat, ANodeIsNamedWhenItsNameCanBeToldAndFits) {
    const std::string fits(30, 'n');
    const std::string tooLong(80, 'n');
    const struct {
        PlaceKind kind;
        std::string name;
        const char* text;
    } cases[] = {
        {PlaceKind::Bone, "Arm_L",
         "Chunk 'BONE' at byte 1,273, bone 4 'Arm_L', track 'KGTR' at "
         "byte 1,377: not a track that a node holds."},
        {PlaceKind::Helper, "Hook 'A'",
         "Chunk 'BONE' at byte 1,273, helper 4 'Hook 'A'', track "
         "'KGTR' at byte 1,377: not a track that a node holds."},
        {PlaceKind::Bone, "",
         "Chunk 'BONE' at byte 1,273, bone 4, track 'KGTR' at byte 1,377: not "
         "a track that a node holds."},
        {PlaceKind::Bone,
         "Sp\xE9"
         "cial",
         "Chunk 'BONE' at byte 1,273, bone 4, track 'KGTR' at "
         "byte 1,377: not a track that a node holds."},
        {PlaceKind::Bone, "Two\nlines",
         "Chunk 'BONE' at byte 1,273, bone 4, track 'KGTR' at byte "
         "1,377: not a track that a node holds."},
    };
    for (const auto& c : cases) {
        FailureNote note = Note(FailureKind::UnknownTrack, {},
                                {{PlaceKind::Track, TagOf("KGTR"), 1377},
                                 {c.kind, 4, 0},
                                 {PlaceKind::Chunk, TagOf("BONE"), 1273}});
        std::memcpy(note.nodeName, c.name.c_str(), c.name.size() + 1);
        EXPECT_EQ(c.text, Text(note)) << c.name;
    }
    // Within the field with a name of 30 characters; past it with one of 80, which is then left
    // out rather than cut.
    FailureNote note = Note(FailureKind::CountPastEnd,
                            {UINT32_MAX, uint64_t(CountedItem::Keys), UINT64_MAX, UINT32_MAX},
                            {{PlaceKind::Track, TagOf("KGTR"), 4000000000u},
                             {PlaceKind::Bone, 2000000000u, 0},
                             {PlaceKind::Chunk, TagOf("BONE"), 4000000000u}});
    note.version = 1100;
    std::memcpy(note.nodeName, fits.c_str(), fits.size() + 1);
    const std::string named = Text(note);
    EXPECT_NE(std::string::npos, named.find("bone 2,000,000,000 '" + fits + "', track")) << named;
    EXPECT_EQ('.', named.back());
    std::memcpy(note.nodeName, tooLong.c_str(), tooLong.size() + 1);
    EXPECT_EQ("Version 1100 file, chunk 'BONE' at byte 4,000,000,000, bone 2,000,000,000, track "
              "'KGTR' at byte 4,000,000,000: claims 4,294,967,295 keys, up to byte "
              "18,446,744,073,709,551,615, but the file ends at byte 4,294,967,295.",
              Text(note));
}

TEST(FailureFormat, AReasonAboutTheWholeFileOrModelSaysNoPlace) {
    // A memory or file reason can be recorded in the middle of a chunk; where does not matter.
    const FailurePlace chunk = {PlaceKind::Chunk, TagOf("GEOS"), 16};
    EXPECT_EQ("Not enough memory for the model (2.0 KB).",
              Text(Note(FailureKind::OutOfMemory, {2048}, {chunk})));
    EXPECT_EQ("No geometry found.", Text(Note(FailureKind::NoGeometry, {}, {chunk})));
    EXPECT_EQ("The file is only 1 byte long: too short for a model file.",
              Text(Note(FailureKind::TooShort, {1})));
    // A note that holds no reason still says something true.
    EXPECT_EQ("The command failed for a reason it did not record.",
              Text(Note(FailureKind::None, {}, {chunk})));
    EXPECT_EQ("The command failed for a reason it did not record.", Text(Note(FailureKind(200))));
}

// The longest text a note can give: four tagged places at the last byte, numbers of 20 digits.
FailureNote LongestNote() {
    const FailurePlace far = {PlaceKind::SubChunk, 0xFFFFFFFFu, 0xFFFFFFFFu};
    return Note(FailureKind::FileEnds, {UINT64_MAX, UINT64_MAX}, {far, far, far, far});
}

TEST(FailureFormat, ATextTooLongForTheFieldIsCutThereAndNeverWrittenPastIt) {
    char full[1024];
    const size_t fullLength = FormatFailure(LongestNote(), full, sizeof full);
    ASSERT_GT(fullLength, 255u);
    ASSERT_EQ(fullLength, std::strlen(full));

    // The host's field of 256 bytes inside a larger buffer: 255 characters, the NUL, nothing
    // after it touched.
    char field[300];
    std::memset(field, 'X', sizeof field);
    EXPECT_EQ(255u, FormatFailure(LongestNote(), field, 256));
    EXPECT_EQ('\0', field[255]);
    EXPECT_EQ(std::string(full, 255), std::string(field));
    for (size_t i = 256; i < sizeof field; ++i)
        ASSERT_EQ('X', field[i]) << "written at " << i;

    // Small fields take the text's start; none are written past capacity.
    for (size_t capacity : {1u, 2u, 10u, 100u}) {
        std::memset(field, 'X', sizeof field);
        EXPECT_EQ(capacity - 1, FormatFailure(LongestNote(), field, capacity));
        EXPECT_EQ(std::string(full, capacity - 1), std::string(field));
        EXPECT_EQ('X', field[capacity]);
    }
    std::memset(field, 'X', sizeof field);
    EXPECT_EQ(0u, FormatFailure(LongestNote(), field, 0));
    EXPECT_EQ('X', field[0]);
    EXPECT_EQ(0u, FormatFailure(LongestNote(), nullptr, 256));
}

TEST(FailureFormat, EveryKindIsOneLineOfPrintableAscii) {
    // Every kind with numbers and places as hostile as a file can make them: tags of control
    // bytes, quotes and bytes above 127; numbers at their largest.
    const uint32_t tags[] = {0x0A0D0900u, TagOf("'\"\\'"), 0xFF80807Fu, TagOf("VRTX")};
    const PlaceKind placeKinds[] = {
        PlaceKind::Chunk,  PlaceKind::SubChunk, PlaceKind::Track,
        PlaceKind::Geoset, PlaceKind::Material, PlaceKind::Layer,
        PlaceKind::Bone,   PlaceKind::Helper,   PlaceKind::GeosetAnimation};
    for (int kind = 0; kind <= int(FailureKind::CornerWithoutTexture) + 1; ++kind) {
        for (size_t p = 0; p < std::size(placeKinds); ++p) {
            FailureNote note = Note(FailureKind(kind), {UINT64_MAX, uint64_t(INT64_MIN), 0, 255});
            for (uint32_t i = 0; i < 4; ++i)
                note.places[note.placeCount++] = {placeKinds[(p + i) % std::size(placeKinds)],
                                                  tags[i], 0xFFFFFFFFu};
            std::memcpy(note.nodeName, "\r\n\x80\xFF", 5);
            const std::string text = Text(note);
            SCOPED_TRACE("kind " + std::to_string(kind) + ": " + text);
            EXPECT_FALSE(text.empty());
            EXPECT_LE(text.size(), 255u);
            for (char c : text)
                ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "byte " << int(uint8_t(c));
        }
    }
}

TEST(FailureRecord, TheFirstReasonStaysAndLaterOnesAreIgnored) {
    Recording recording;
    EXPECT_EQ(0, NoteFailure(FailureKind::FileEnds, 10, 20));
    EXPECT_EQ(0, NoteFailure(FailureKind::TooManyItems, 5));
    EXPECT_EQ(0, NoteFailure(PlaceKind::Geoset, 3));
    EXPECT_EQ(0, NoteFailure(FailureKind::OutOfMemory, 4096));
    EXPECT_EQ(FailureKind::FileEnds, recording.note.kind);
    EXPECT_EQ("Geoset 3: the file ends at byte 10, but this needs bytes up to 20.",
              Text(recording.note));

    ClearFailure(recording.note);
    EXPECT_EQ(FailureKind::None, recording.note.kind);
    EXPECT_EQ(0u, recording.note.placeCount);
    NoteFailure(FailureKind::UnknownTrack);
    EXPECT_EQ("Not a track that a node holds.", Text(recording.note));
}

TEST(FailureRecord, PlacesFollowAReasonAndAtMostFourAreKept) {
    Recording recording;
    EXPECT_EQ(0, NoteFailure(PlaceKind::Chunk, TagOf("BONE"), 16)); // no reason yet
    EXPECT_EQ(0u, recording.note.placeCount);

    NoteFailure(FailureKind::UnknownTrack);
    NoteFailure(PlaceKind::Track, TagOf("KGXX"), 120);
    NoteFailure(PlaceKind::Bone, 0);
    NoteFailure(PlaceKind::Chunk, TagOf("BONE"), 16);
    NoteFailure(PlaceKind::Geoset, 9);
    NoteFailure(PlaceKind::Material, 5); // a fifth: no room
    EXPECT_EQ(4u, recording.note.placeCount);
    EXPECT_EQ("Geoset 9, chunk 'BONE' at byte 16, bone 0, track 'KGXX' at byte 120: not a track "
              "that a node holds.",
              Text(recording.note));
}

TEST(FailureRecord, NothingIsRecordedWhenNoNoteIsRegistered) {
    Recording recording;
    RecordFailuresIn(nullptr);
    EXPECT_EQ(0, NoteFailure(FailureKind::FileEnds, 10, 20));
    EXPECT_EQ(0, NoteFailure(PlaceKind::Geoset, 3));
    RecordFailuresIn(&recording.note);
    EXPECT_EQ(FailureKind::None, recording.note.kind);
    EXPECT_EQ(0u, recording.note.placeCount);
}

constexpr int kFailsHereLine = __LINE__ + 2;
int FailsHere() {
    TARNVEL_CHECK(1 + 1 == 3, FailureKind::FileEnds, 8, 12);
    return 1;
}

int PassesHere() {
    TARNVEL_CHECK(1 + 1 == 2, FailureKind::FileEnds, 8, 12);
    return 1;
}

int PassesUp() {
    TARNVEL_CHECK(FailsHere());
    return 1;
}

int PassesUpFromMaterial() {
    TARNVEL_CHECK(PassesHere(), PlaceKind::Material, 1);
    TARNVEL_CHECK(FailsHere(), PlaceKind::Material, 2);
    return 1;
}

TEST(FailureRecord, CheckAnswersZeroAndSaysWhyOnlyWhenTheConditionFails) {
    {
        Recording recording;
        EXPECT_EQ(1, PassesHere());
        EXPECT_EQ(FailureKind::None, recording.note.kind);
    }
    {
        Recording recording;
        EXPECT_EQ(0, PassesUp());
        EXPECT_EQ("The file ends at byte 8, but this needs bytes up to 12.", Text(recording.note));
    }
    {
        Recording recording;
        EXPECT_EQ(0, PassesUpFromMaterial());
        EXPECT_EQ("Material 2: the file ends at byte 8, but this needs bytes up to 12.",
                  Text(recording.note));
    }
}

// In test builds the note keeps, for the developer, the source line of the first check that met
// the failure: the innermost, where the reason was recorded, not those that passed it up. The
// host's text does not change.
TEST(FailureRecord, TheFirstCheckToMeetAFailureKeepsItsSourceLine) {
    Recording recording;
    EXPECT_EQ(0, PassesUpFromMaterial());
    ASSERT_NE(nullptr, recording.note.sourceFile);
    EXPECT_NE(nullptr, std::strstr(recording.note.sourceFile, "failure_test.cpp"))
        << recording.note.sourceFile;
    EXPECT_EQ(uint32_t(kFailsHereLine), recording.note.sourceLine);
    EXPECT_EQ("Material 2: the file ends at byte 8, but this needs bytes up to 12.",
              Text(recording.note));
}

// A cursor over a buffer of one byte that claims to hold almost 4 GB: the reads below only ask
// whether the bytes are there, and none is.
TEST(FailureWithoutAFile, ACountMoreThanAModelCanHold) {
    const struct {
        uint64_t n;
        uint32_t itemSize;
        CountedItem item;
        const char* text;
    } cases[] = {
        {uint64_t(INT32_MAX) + 1, 1, CountedItem::VertexGroups,
         "Declares 2,147,483,648 vertex groups, more than a model can hold."},
        {UINT32_MAX, 1, CountedItem::Keys,
         "Claims 4,294,967,295 keys, more than a model can hold."},
        // Items that the file could not hold anyway are told as the end of the file, with the
        // count when the file gave one.
        {uint64_t(INT32_MAX) + 1, 2, CountedItem::VertexIndices,
         "Declares 2,147,483,648 vertex indices, up to byte 4,294,967,296, but the file ends at "
         "byte 4,294,967,295."},
        {uint64_t(INT32_MAX) + 1, 2, CountedItem::None,
         "The file ends at byte 4,294,967,295, but this needs bytes up to 4,294,967,296."},
    };
    uint8_t byte = 0;
    for (const auto& c : cases) {
        Recording recording;
        ByteCursor cursor{&byte, 0, UINT32_MAX};
        EXPECT_EQ(nullptr, TakeItems(cursor, c.n, c.itemSize, c.item));
        EXPECT_EQ(0u, cursor.position);
        EXPECT_EQ(c.text, Text(recording.note));
    }
}

TEST(FailureWithoutAFile, MemoryPastTheBound) {
    ReleaseAll(); // whatever an earlier read left in the import state
    ASSERT_EQ(0u, LiveBytes()) << "an earlier test left plug-in memory behind";
    {
        // 64 x 1,000 + 1 MiB = 1,112,576 bytes (1.1 MB) for a file of 1,000 bytes.
        BoundFor bound(1000);
        Recording recording;
        EXPECT_EQ(nullptr, AllocateArray<uint8_t>(2000000)); // 1.9 MB
        EXPECT_EQ("Reading the model would take at least 1.9 MB of memory: more than the 1.1 MB "
                  "that a file of 1,000 bytes may take.",
                  Text(recording.note));
    }
    {
        // What is held counts: 64 x 100,000 + 1 MiB = 7,448,576 bytes (7.1 MB); 7 MiB fit, and
        // 200 KB more would make 7,544,832 bytes (7.2 MB).
        BoundFor bound(100000);
        Recording recording;
        uint8_t* held = AllocateArray<uint8_t>(7 << 20);
        ASSERT_NE(nullptr, held);
        EXPECT_EQ(nullptr, AllocateArray<uint8_t>(200 * 1024));
        ReleaseMemory(held);
        EXPECT_EQ("Reading the model would take at least 7.2 MB of memory: more than the 7.1 MB "
                  "that a file of 98 KB may take.",
                  Text(recording.note));
    }
}

TEST(FailureWithoutAFile, MoreVerticesThanTheHostCanNumber) {
    // Geosets that claim up to 2^31 - 1 vertices each, all backed by one vertex: the sum is
    // checked before any vertex is read, and the host sees no call at all. The arrays are the
    // test's own, so the state is never released.
    const struct {
        std::vector<int32_t> vertexCounts;
        const char* text;
        size_t hostCalls;
    } cases[] = {
        {{INT32_MAX, INT32_MAX},
         "The model has 4,294,967,294 vertices, more than the host can number.",
         0},
        {{INT32_MAX, 1}, "The model has 2,147,483,648 vertices, more than the host can number.", 0},
        // One fewer can be numbered; the reference host refuses so large an array.
        {{INT32_MAX}, "The host refused a new vertex array of 2,147,483,647 vertices.", 1},
    };
    for (const auto& c : cases) {
        GeosetVertex vertex{};
        std::vector<GeosetRecord> geosets(c.vertexCounts.size());
        for (size_t g = 0; g < geosets.size(); ++g) {
            geosets[g].vertices = &vertex;
            geosets[g].vertexCount = c.vertexCounts[g];
        }
        ParsedModel parsed{};
        parsed.geosets = geosets.data();
        parsed.geosetCount = int32_t(geosets.size());
        ReferenceHostModel host;
        Recording recording;
        EXPECT_EQ(0, TransferMesh(parsed, host.model()));
        EXPECT_EQ(c.text, Text(recording.note));
        EXPECT_EQ(c.hostCalls, host.calls().size());
    }
}

TEST(FailureWithoutAFile, AMaterialIdPastTheHostsMaterials) {
    // The reader clamps such ids to -1; a parsed model stated in code keeps it.
    ModelFixture fixture;
    ReferenceHostModel host;
    fixture.SetMaterials({{-1, -1}, {-1, -1}});
    ASSERT_EQ(1, TransferMaterials(fixture.parsed(), fixture.filePath(), host.model()));
    GeosetShape geoset;
    geoset.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    geoset.triangles = {{0, 1, 2}};
    geoset.materialId = 1;
    GeosetShape past = geoset;
    past.materialId = 2;
    fixture.SetGeosets({geoset, past});
    Recording recording;
    EXPECT_EQ(0, TransferMesh(fixture.parsed(), host.model()));
    EXPECT_EQ("Geoset 1 uses material 2 (counted from 0), but the host holds 2 materials.",
              Text(recording.note));
}

} // namespace
