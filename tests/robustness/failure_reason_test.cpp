// Every kind of failure that a file or the host can bring about, one small fixture each, with
// the answers of the read and import commands and the exact reason left in the host model's
// message text. The byte offsets follow from the layout: "MDLX" is bytes 0 to 4, the "VERS"
// chunk 4 to 16, so the chunk under test starts at byte 16 and its body at 24; each fixture's
// whole size is checked, so that the offsets worked out from it hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/failure.h"
#include "mdx/model_memory.h"
#include "reference_host/import_run.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"
#include "shell/plugin_entry.h"
#include "tests/robustness/import_harness.h"
#include "tests/support/import_state_checks.h"
#include "tests/support/open_reasons.h"
#include "tests/support/robustness_fixtures.h"
#include "tests/support/small_models.h"
#include "tests/support/test_folder.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

struct Answers {
    int32_t read;
    int32_t import;
};
constexpr Answers kReadFails = {0, kNotRun};
constexpr Answers kImportFails = {1, 0};

struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    Answers answers;
    std::string message;
    Fault fault = {};
};

void ExpectReasons(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRecord run = ImportBytes(c.bytes, c.fault);
        EXPECT_EQ(c.answers.read, run.outcome.read);
        EXPECT_EQ(c.answers.import, run.outcome.import);
        EXPECT_EQ(c.message, run.outcome.message);
    }
}

// "MDLX", a "VERS" chunk of version 800 (bytes 4 to 16), then what add writes; the file must
// have size bytes, and the first keep of them are kept.
std::vector<uint8_t> File(size_t size, const std::function<void(MdxWriter&)>& add,
                          size_t keep = SIZE_MAX) {
    MdxWriter w;
    w.Version(800);
    add(w);
    std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ(size, bytes.size()) << "the layout that the offsets were worked out for";
    if (keep < bytes.size()) bytes.resize(keep);
    return bytes;
}

// The same, but the chunk at byte 16, the last one, declares only the bytes that are kept, so
// that it ends with the file and what its reader needs past its end is missing: a chunk whose
// entries run on past its size, as the format allows, in a file that ends there.
std::vector<uint8_t> EndsInside(size_t size, const std::function<void(MdxWriter&)>& add,
                                size_t keep) {
    return File(
        size,
        [&](MdxWriter& w) {
            add(w);
            w.ChunkSize(uint32_t(keep - 24));
        },
        keep);
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

const std::vector<Vec3> kThree = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<Vec3> kFour = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<TexCoord> kThreeUvs = {{0, 0}, {1, 0}, {0, 1}};

void AddNothing(MdxWriter&) {}

// One geoset of 62 bytes: its size word, "VRTX" of three vertices (8 + 36 bytes) and "PVTX" of
// one triangle (8 + 6).
void AddTriangle(MdxWriter& w) {
    w.Geoset().Vertices(kThree).Triangles({0, 1, 2});
}

// A textured triangle whose layer uses set coordId of two: a whole one, then one for two of
// its three vertices.
void AddTwoSetTriangle(MdxWriter& w, uint32_t coordId) {
    w.Material().Layer(0).CoordId(coordId);
    w.Texture("Cape.blp");
    w.Geoset().Vertices(kThree).Triangles({0, 1, 2}).TexCoords(kThreeUvs).TexCoords(
        {{0, 0}, {1, 0}});
}

Fault HostFails(HostOp op, int call) {
    Fault fault;
    fault.hostOp = true;
    fault.op = op;
    fault.callNumber = call;
    return fault;
}

Fault AllocationFails(uint64_t call) {
    Fault fault;
    fault.allocationCall = call;
    return fault;
}

TEST(FailureReasons, OfTheFileAsAWhole) {
    ExpectReasons({
        {"empty", {}, kReadFails, "The file is empty."},
        {"one byte", Bytes("M"), kReadFails,
         "The file is only 1 byte long: too short for a model file."},
        {"three bytes", Bytes("MDL"), kReadFails,
         "The file is only 3 bytes long: too short for a model file."},
        // A model's chunks after a wrong first word: the file is a damaged model.
        {"another magic before the version chunk", MdxWriter("MDLY").Version(800).Bytes(),
         kReadFails,
         "The file is damaged: it starts with 'MDLY' instead of MDLX, though a model's chunks "
         "follow."},
        {"another magic and no version chunk", MdxWriter("MDLY").Model("m").Bytes(), kReadFails,
         "Not a model file: it does not start with MDLX."},
        {"magic and version only", File(16, AddNothing), kReadFails, "No geometry found."},
        // Five bytes of a header after "VERS".
        {"a chunk header cut",
         File(21, [](MdxWriter& w) { w.Raw(ByteWriter().Tag("GEOS").U8(1)); }), kReadFails,
         "The file ends inside a chunk header at byte 16: it holds 5 bytes from there, and a chunk "
         "header takes 8."},
        // A whole file whose last chunk declares 3 bytes fewer than it holds: the bytes left
        // begin no chunk, so the size that left them is named, not a header cut short.
        {"bytes after the last chunk that begin no chunk",
         File(86,
              [](MdxWriter& w) {
                  AddTriangle(w);
                  w.ChunkSize(59);
              }),
         kReadFails,
         "The file is damaged after chunk 'GEOS' at byte 16, which declares 59 bytes: the bytes "
         "at 83 are not the start of a chunk."},
        // The version word at 12 to 16, of which two bytes are there.
        {"the version cut", File(16, AddNothing, 14), kReadFails,
         "The file is cut or damaged: chunk 'VERS' at byte 4 declares 4 bytes, but the file "
         "ends at byte 14."},
        // The chunk at 16 declares 62 bytes, to 86, of which the file holds 58.
        {"the last chunk cut", File(86, AddTriangle, 82), kReadFails,
         "The file is cut or damaged: chunk 'GEOS' at byte 16 declares 62 bytes, but the file "
         "ends at byte 82."},
        // A wrong size on a chunk that is not read: the chunks after it must not be lost.
        {"a huge size on a chunk that is not read",
         File(98,
              [](MdxWriter& w) {
                  w.Chunk("LITE", ByteWriter().U32(0)).ChunkSize(0xFFFFFF00u);
                  AddTriangle(w);
              }),
         kReadFails,
         "The file is cut or damaged: chunk 'LITE' at byte 16 declares 4,294,967,040 bytes, but "
         "the file ends at byte 98."},
        // The walk lands on bytes that are no chunk of the format: the size that led it there is
        // the likely fault, not a chunk that is not there.
        {"a tag the format does not have, after the version chunk",
         File(28,
              [](MdxWriter& w) {
                  w.Chunk("\x01\x02"
                          "ab",
                          ByteWriter().U32(0))
                      .ChunkSize(9);
              }),
         kReadFails,
         "The file is damaged after chunk 'VERS' at byte 4, which declares 4 bytes: the bytes at "
         "16 are not the start of a chunk."},
        // The version chunk's size is wrong: the walk lands in the model header's name.
        {"a version chunk size that lands in the next chunk",
         [] {
             std::vector<uint8_t> bytes = MdxWriter().Version(800).Model("Merchant").Bytes();
             bytes[8] = 12; // the "MODL" header at 16 is passed over, the name at 24 is next
             return bytes;
         }(),
         kReadFails,
         "The file is damaged after chunk 'VERS' at byte 4, which declares 12 bytes: the bytes "
         "at 24 are not the start of a chunk."},
        // Nothing before it to blame: the chunk itself is named, with its printable letters.
        {"a first chunk whose tag is not printable",
         MdxWriter()
             .Chunk("\x01\x02"
                    "ab",
                    ByteWriter().U32(0))
             .ChunkSize(9)
             .Bytes(),
         kReadFails,
         "The file is cut or damaged: chunk '??ab' (0x01026162) at byte 4 declares 9 bytes, but "
         "the file ends at byte 16."},
    });
}

// Files a modeller may open by mistake are told by what they are.
TEST(FailureReasons, AFileThatIsNoBinaryModelSaysWhatItIs) {
    const std::string tga = std::string("\0\0\2", 3) + std::string(9, '\0') +
                            std::string("\2\0\1\0\x18\0", 6) + std::string(6, '\x7f');
    const std::string tgaFooter =
        std::string(40, '\x55') + std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a text model", "Version {\n\tFormatVersion 800,\n}\n",
         "This is a text MDL model; the plug-in reads binary MDX files."},
        {"a text model that opens with comments",
         "\xEF\xBB\xBF// exported\r\n// by hand\r\nModel \"Footman\" {\r\n}",
         "This is a text MDL model; the plug-in reads binary MDX files."},
        {"a PNG image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR",
         "This is a PNG image, not a model; the plug-in reads binary MDX files."},
        {"a JPEG image", "\xFF\xD8\xFF\xE0\0\x10JFIF",
         "This is a JPEG image, not a model; the plug-in reads binary MDX files."},
        {"a BLP texture", "BLP1\0\0\0\0",
         "This is a BLP texture, not a model; the plug-in reads binary MDX files."},
        {"a DDS texture", "DDS |\0\0\0",
         "This is a DDS texture, not a model; the plug-in reads binary MDX files."},
        {"a TGA image: 2 x 1 pixels of 24 bits", tga,
         "This is a TGA image, not a model; the plug-in reads binary MDX files."},
        {"a TGA image told by its footer", tgaFooter,
         "This is a TGA image, not a model; the plug-in reads binary MDX files."},
        {"a zip archive", "PK\x03\x04\x14\0\0\0",
         "This is a zip archive, not a model; extract the MDX files from it and open those."},
        {"an MPQ archive", std::string("MPQ\x1A \0\0\0", 8),
         "This is an MPQ archive, not a model; extract the MDX files from it and open those."},
        // Close to those, but not them.
        {"the TGA's pixels cut", tga.substr(0, tga.size() - 1),
         "Not a model file: it does not start with MDLX."},
        {"a word that opens no block of a text model", "Versions {\n}",
         "Not a model file: it does not start with MDLX."},
        {"text of another kind", "hello, world", "Not a model file: it does not start with MDLX."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportRecord run = ImportBytes(Bytes(c.bytes));
        EXPECT_EQ(0, run.outcome.read);
        EXPECT_EQ(c.message, run.outcome.message);
    }
}

// A path that names no file, or a folder: the read command cannot open it.
RunOutcome ImportPath(const fs::path& path) {
    ReferenceHostModel host;
    EXPECT_TRUE(host.SetPath(path.string().c_str()));
    return RunImport(PluginProc, ModuleHandleOf(PluginProc), host, RunOptions{});
}

// An open that blocked would hang the test: the alarm ends it instead.
RunOutcome ImportPathWithinSeconds(const fs::path& path) {
    alarm(20);
    const RunOutcome outcome = ImportPath(path);
    alarm(0);
    return outcome;
}

// What a path names when it names no readable file is refused at once, with what it is.
TEST(FailureReasons, APathThatIsNoFileIsRefusedWithWhatItIs) {
    const TestFolder folder("tarnvel-failure-reason");
    const fs::path& dir = folder.path();
    fs::create_directories(dir / "folder.mdx");
    ASSERT_EQ(0, mkfifo((dir / "fifo.mdx").c_str(), 0600));
    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {dir / "missing.mdx", kNoSuchFileReason},
        {dir / "no-folder" / "model.mdx", kNoSuchFileReason},
        {dir / "folder.mdx", kFolderReason},
        {dir / "fifo.mdx", kPipeReason},
        {"/dev/zero", kDeviceReason},
        {"/dev/null", kDeviceReason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const RunOutcome outcome = ImportPathWithinSeconds(c.path);
        EXPECT_EQ(0, outcome.read);
        EXPECT_EQ(kNotRun, outcome.import);
        EXPECT_EQ(c.message, outcome.message);
        EXPECT_TRUE(ImportStateIsEmpty());
    }
}

TEST(FailureReasons, AFileThisUserMayNotReadIsDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which may read any file";
    const TestFolder folder("tarnvel-failure-reason");
    const fs::path file = folder.path() / "locked.mdx";
    std::ofstream(file, std::ios::binary) << "MDLX";
    fs::permissions(file, fs::perms::none);
    const RunOutcome outcome = ImportPath(file);
    EXPECT_EQ(0, outcome.read);
    EXPECT_EQ(kAccessDeniedReason, outcome.message);
}

TEST(FailureReasons, TheFileEndsInsideEachKindOfChunk) {
    ExpectReasons({
        {"GLBS: its first duration at 24 to 28",
         EndsInside(
             28, [](MdxWriter& w) { w.GlobalSequences({1000}); }, 26),
         kReadFails,
         "Chunk 'GLBS' at byte 16: the file ends at byte 26, but this needs bytes up to 28."},
        {"MODL: the header of 372 bytes at 24 to 396",
         EndsInside(
             396, [](MdxWriter& w) { w.Model("cut"); }, 100),
         kReadFails,
         "Chunk 'MODL' at byte 16: the file ends at byte 100, but this needs bytes up to 396."},
        {"SEQS: one entry of 132 bytes at 24 to 156",
         EndsInside(
             156, [](MdxWriter& w) { w.Sequence("Stand", 0, 1000); }, 100),
         kReadFails,
         "Chunk 'SEQS' at byte 16: the file ends at byte 100, but this needs bytes up to 156."},
        {"PIVT: two points of 12 bytes at 24 to 48",
         EndsInside(
             48,
             [](MdxWriter& w) {
                 w.Pivot({0, 0, 0}).Pivot({1, 1, 1});
             },
             40),
         kReadFails,
         "Chunk 'PIVT' at byte 16: the file ends at byte 40, but this needs bytes up to 48."},
        {"TEXS: one entry of 268 bytes at 24 to 292",
         EndsInside(
             292, [](MdxWriter& w) { w.Texture("Textures\\Cut.blp"); }, 200),
         kReadFails,
         "Chunk 'TEXS' at byte 16: the file ends at byte 200, but this needs bytes up to 292."},
        {"MTLS: two materials of 12 bytes, the second at 36 to 48",
         EndsInside(
             48,
             [](MdxWriter& w) {
                 w.Material().NoLayerList();
                 w.Material().NoLayerList();
             },
             40),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 1: the file ends at byte 40, but this needs "
         "bytes up to 48."},
        {"MTLS: a material of 76 bytes at 24, its second layer of 28 at 72 to 100",
         EndsInside(
             100,
             [](MdxWriter& w) {
                 MdxMaterial& m = w.Material();
                 m.Layer(-1);
                 m.Layer(-1);
             },
             90),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 0: declares 76 bytes, up to byte 100, past the end of "
         "its chunk at byte 90."},
        {"GEOS: the second geoset's size word at 86 to 90",
         EndsInside(
             148,
             [](MdxWriter& w) {
                 AddTriangle(w);
                 AddTriangle(w);
             },
             88),
         kReadFails,
         "Chunk 'GEOS' at byte 16, geoset 1: the file ends at byte 88, but this needs bytes up "
         "to 90."},
        {"GEOS: \"PVTX\" at 72, its three indices at 80 to 86", EndsInside(86, AddTriangle, 84),
         kReadFails,
         "Chunk 'GEOS' at byte 16, geoset 0: declares 62 bytes, up to byte 86, past the end of its "
         "chunk at byte 84."},
        {"GEOA: two entries of 28 bytes, the second's size word at 52 to 56",
         EndsInside(
             80,
             [](MdxWriter& w) {
                 w.GeosetAnimation(0);
                 w.GeosetAnimation(1);
             },
             54),
         kReadFails,
         "Chunk 'GEOA' at byte 16, geoset animation 1: the file ends at byte 54, but this needs "
         "bytes up to 56."},
        {"BONE: a node of 96 bytes, then the two words at 120 to 128",
         EndsInside(
             128, [](MdxWriter& w) { w.Bone("Root", 0); }, 124),
         kReadFails,
         "Chunk 'BONE' at byte 16, bone 0 'Root': the file ends at byte 124, but this needs bytes "
         "up to 128."},
        {"BONE: \"KGTR\" at 120, two linear keys of 16 bytes at 136 to 168",
         EndsInside(
             176,
             [](MdxWriter& w) {
                 w.Bone("Root", 0).Translation(1, {{0, {0, 0, 0}}, {100, {1, 1, 1}}});
             },
             160),
         kReadFails,
         "Chunk 'BONE' at byte 16, bone 0 'Root': declares 144 bytes, up to byte 168, past the end "
         "of its chunk at byte 160."},
        {"HELP: two nodes of 96 bytes, the second at 120 to 216",
         EndsInside(
             216,
             [](MdxWriter& w) {
                 w.Helper("First", 0);
                 w.Helper("Second", 1);
             },
             150),
         kReadFails,
         "Chunk 'HELP' at byte 16, helper 1: the file ends at byte 150, but this needs bytes up "
         "to 216."},
        {"HELP: \"KGRT\" at 120, one key with tangents of 52 bytes at 136 to 188",
         EndsInside(
             188,
             [](MdxWriter& w) {
                 const Quaternion q{0, 0, 0, 1};
                 w.Helper("Spin", 0).Rotation(2, {{0, q, q, q}});
             },
             150),
         kReadFails,
         "Chunk 'HELP' at byte 16, helper 0 'Spin': declares 164 bytes, up to byte 188, past the "
         "end of its chunk at byte 150."},
    });
}

TEST(FailureReasons, WhatAChunkHoldsIsNotWhatItShould) {
    ExpectReasons({
        // "VRTX" at 28 to 72, then the unknown sub-chunk.
        {"an unknown sub-chunk",
         File(80,
              [](MdxWriter& w) {
                  w.Geoset().Vertices(kThree).SubChunk("ABCD", ByteWriter().U32(0));
              }),
         kReadFails,
         "Chunk 'GEOS' at byte 16, geoset 0, sub-chunk 'ABCD' at byte 72: not a sub-chunk that a "
         "geoset holds."},
        // The bytes 41 42 01 44 as the little-endian word they make.
        {"an unknown sub-chunk whose tag is not printable",
         File(80,
              [](MdxWriter& w) {
                  w.Geoset().Vertices(kThree).SubChunk("AB\001D", ByteWriter().U32(0));
              }),
         kReadFails,
         "Chunk 'GEOS' at byte 16, geoset 0, sub-chunk 'AB?D' (0x41420144) at byte 72: not a "
         "sub-chunk that a geoset holds."},
        // The node's 96 bytes at 24 to 120, then the track.
        {"an unknown track",
         File(144,
              [](MdxWriter& w) {
                  w.Bone("Root", 0).RawTrack(
                      ByteWriter().Tag("KGXX").U32(0).U32(0).U32(kNoGlobalSequence));
              }),
         kReadFails,
         "Chunk 'BONE' at byte 16, bone 0 'Root', track 'KGXX' at byte 120: not a track that a "
         "node holds."},
        // A name that cannot be told in the host's text: the helper by its index alone.
        {"an unknown track in a helper whose name is not plain ASCII",
         File(136,
              [](MdxWriter& w) {
                  w.Helper("Sp\xE9\x63ial", 0)
                      .RawTrack(ByteWriter().Tag("KGXX").U32(0).U32(0).U32(kNoGlobalSequence));
              }),
         kReadFails,
         "Chunk 'HELP' at byte 16, helper 0, track 'KGXX' at byte 120: not a track that a node "
         "holds."},
        {"a material of 11 bytes",
         File(36, [](MdxWriter& w) { w.Material().NoLayerList().Size(11); }), kReadFails,
         "Chunk 'MTLS' at byte 16, material 0: declares 11 bytes; a material has at least 12."},
        // The first material is a good one of 12 bytes; a size word of 2^31 or more is no
        // negative size but one past the chunk.
        {"a material of a size past 2^31",
         File(48,
              [](MdxWriter& w) {
                  w.Material().NoLayerList();
                  w.Material().NoLayerList().Size(uint32_t(-4));
              }),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 1: declares 4,294,967,292 bytes, up to byte "
         "4,294,967,328, past the end of its chunk at byte 48."},
    });
}

// A record whose size passes its container would hide what follows it (the next materials,
// the layers after it, a node's tracks): the file is damaged, and the reason names the record,
// its size and the container's end.
TEST(FailureReasons, ARecordThatOverrunsItsContainer) {
    // Materials of one layer take 48 bytes each: the first at 24, the chunk ends at 168.
    const auto threeMaterials = [](MdxWriter& w) {
        w.Material().Size(65535).Layer(0);
        w.Material().Layer(1);
        w.Material().Layer(2);
        AddTriangle(w);
    };
    ExpectReasons({
        {"a material past its chunk", File(238, threeMaterials), kReadFails,
         "Chunk 'MTLS' at byte 16, material 0: declares 65,535 bytes, up to byte 65,559, past the "
         "end of its chunk at byte 168."},
        // The layer at 44 declares 100 bytes, to 144; its material ends at 72.
        {"a layer past its material",
         File(142,
              [](MdxWriter& w) {
                  w.Material().Layer(0).Size(100);
                  AddTriangle(w);
              }),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 0, layer 0: declares 100 bytes, past the end of its "
         "material at byte 72."},
        {"more layers than the material holds",
         File(142,
              [](MdxWriter& w) {
                  w.Material().LayerCount(3).Layer(0);
                  AddTriangle(w);
              }),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 0: declares 3 layers, but the material ends at byte 72 "
         "after 1 of them."},
        {"a material shorter than its layer list's count",
         File(142,
              [](MdxWriter& w) {
                  w.Material().Size(16).Layer(0);
                  AddTriangle(w);
              }),
         kReadFails,
         "Chunk 'MTLS' at byte 16, material 0: declares 16 bytes, but its fields before the layers "
         "take 20."},
        // The geoset at 24 ends with its chunk at 64, but its 3 vertices run on to 72, into the
        // "PIVT" chunk after it.
        {"a sub-chunk past its chunk",
         File(76,
              [](MdxWriter& w) {
                  w.Chunk("GEOS", ByteWriter().U32(40).Tag("VRTX").U32(3).Zeros(28));
                  w.Chunk("PIVT", ByteWriter().U32(0));
              }),
         kReadFails,
         "Chunk 'GEOS' at byte 16, geoset 0, sub-chunk 'VRTX' at byte 28: reaches byte 72, past "
         "the end of its chunk at byte 64."},
        {"a node past its chunk",
         File(198,
              [](MdxWriter& w) {
                  w.Bone("Root", 0).Size(1000);
                  AddTriangle(w);
              }),
         kReadFails,
         "Chunk 'BONE' at byte 16, bone 0 'Root': declares 1,000 bytes, up to byte 1,024, past "
         "the end of its chunk at byte 128."},
        // The chunk declares the bone's 96 bytes, not the two words after them, which the
        // chain then takes for an empty chunk at 120.
        {"a bone's two last words past its chunk",
         File(198,
              [](MdxWriter& w) {
                  w.Bone("Root", 0).Trailer(0, 0);
                  w.ChunkSize(96);
                  AddTriangle(w);
              }),
         kReadFails,
         "Chunk 'BONE' at byte 16, bone 0 'Root': reaches byte 128, past the end of its chunk at "
         "byte 120."},
    });
}

// Geoset 0's vertex 1 of 3 (or its texture coordinate 2), or pivot point 1 of 2, holds what the
// case says, in a textured triangle after two pivot points (PIVT at 16 to 48, GEOS from 48).
std::vector<uint8_t> WithNumber(int where, float value) {
    MdxWriter w;
    w.Version(800);
    w.Pivot({0, 0, 0}).Pivot({1, where == 2 ? value : 1.0f, 1});
    std::vector<Vec3> vertices = kThree;
    if (where == 0) vertices[1].y = value;
    std::vector<TexCoord> uvs = kThreeUvs;
    if (where == 1) uvs[2].v = value;
    w.Geoset().Vertices(vertices).Triangles({0, 1, 2}).TexCoords(uvs);
    return w.Bytes();
}

// Numbers that are no numbers, and coordinates so far out that turning the model upright about
// the centre of its vertices would overflow, are damage: the import would hold NaN.
TEST(FailureReasons, NumbersThatAreNoNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string vertex =
        "Chunk 'GEOS' at byte 48, geoset 0, sub-chunk 'VRTX' at byte 60: vertex 1 (of 3, "
        "counted from 0) has a coordinate ";
    const std::string pivot = "Chunk 'PIVT' at byte 16: pivot point 1 (of 2, counted from 0) "
                              "has a coordinate ";
    ExpectReasons({
        {"an infinite vertex", WithNumber(0, inf), kReadFails,
         vertex + "that is not a finite number."},
        {"a NaN vertex", WithNumber(0, -nan), kReadFails, vertex + "that is not a finite number."},
        {"a vertex past 10^28", WithNumber(0, -3e38f), kReadFails,
         vertex + "beyond 10^28 or -10^28, too far out to turn the model upright."},
        {"a NaN texture coordinate", WithNumber(1, nan), kReadFails,
         "Chunk 'GEOS' at byte 48, geoset 0, sub-chunk 'UVBS' at byte 118: texture coordinate 2 "
         "(of 3, counted from 0) is not a finite number."},
        {"an infinite pivot point", WithNumber(2, -inf), kReadFails,
         pivot + "that is not a finite number."},
        {"a pivot point past 10^28", WithNumber(2, 2e28f), kReadFails,
         pivot + "beyond 10^28 or -10^28, too far out to turn the model upright."},
        {"a vertex and a pivot at 10^28", WithNumber(0, 1e28f), {1, 1}, ""},
    });
    const ImportRecord far = ImportBytes(WithNumber(2, -1e28f));
    EXPECT_EQ(1, far.outcome.import);
    EXPECT_EQ("", far.nonFinite);
}

// A version word that is none of the format's is as likely the damage as what the read then
// meets: the reason says so.
TEST(FailureReasons, AnUnknownVersionIsNamedAsSuch) {
    MdxWriter w;
    w.Version(800);
    w.Material().Layer(0);
    AddTriangle(w);
    std::vector<uint8_t> bytes = w.Bytes();
    const uint32_t version = 1546992303u;
    std::memcpy(bytes.data() + 12, &version, 4);
    const ImportRecord run = ImportBytes(bytes);
    EXPECT_EQ(0, run.outcome.read);
    EXPECT_EQ(0u, run.outcome.message.rfind(
                      "Unknown version 1546992303 (the version word may be damaged), chunk "
                      "'MTLS' at byte 16, material 0, layer 0: ",
                      0))
        << run.outcome.message;
}

// Two materials; geoset 0 a textured triangle (3 vertices), geoset 1 a textured quad of two
// triangles (4 vertices); a bone and a helper, numbered 0 and 1 as joints.
std::vector<uint8_t> RefusalModel() {
    MdxWriter w;
    w.Version(800);
    w.Material().Layer(-1);
    w.Material().Layer(-1);
    AddTexturedTriangle(w);
    w.Geoset()
        .Vertices(kFour)
        .Triangles({0, 1, 2, 2, 1, 3})
        .TexCoords({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    w.Bone("Root", 0);
    w.Helper("Hand", 1, 0);
    return w.Bytes();
}

TEST(FailureReasons, TheHostRefusesWhatTheImportAsksFor) {
    const std::vector<uint8_t> model = RefusalModel();
    ExpectReasons({
        {"nothing refused", model, {1, 1}, ""},
        {"the vertices", model, kImportFails, "The host refused a new vertex array of 7 vertices.",
         HostFails(HostOp::AllocVertices, 1)},
        {"the second material", model, kImportFails, "The host refused material 1.",
         HostFails(HostOp::AddMaterial, 2)},
        {"the second group", model, kImportFails, "The host refused the group of geoset 1.",
         HostFails(HostOp::AddGroup, 2)},
        {"the second mesh", model, kImportFails, "The host refused the mesh of geoset 1.",
         HostFails(HostOp::AddMesh, 2)},
        {"the second mesh's faces", model, kImportFails, "The host refused 2 faces for geoset 1.",
         HostFails(HostOp::AllocFaces, 2)},
        {"the bone's joint", model, kImportFails, "The host refused joint 0.",
         HostFails(HostOp::AddJoint, 1)},
        {"the helper's joint, numbered after the bones", model, kImportFails,
         "The host refused joint 1.", HostFails(HostOp::AddJoint, 2)},
    });
}

// Refused by the read command, before the dialog, with the reason the import would give.
TEST(FailureReasons, AFaceUsesAVertexTheGeosetCannotBack) {
    ExpectReasons({
        // Vertex 3 of geoset 1 would be the seventh of six: past the geoset's three.
        {"past the model's vertices",
         File(218,
              [](MdxWriter& w) {
                  w.Geoset().Vertices(kThree).Triangles({0, 1, 2}).TexCoords(kThreeUvs);
                  w.Geoset().Vertices(kThree).Triangles({0, 1, 2, 0, 3, 1}).TexCoords(kThreeUvs);
              }),
         kReadFails,
         "Geoset 1, face 1 uses vertex 3 (counted from 0), but the geoset has 3 vertices."},
        {"without texture coordinates",
         File(110,
              [](MdxWriter& w) {
                  w.Geoset().Vertices(kThree).Triangles({0, 1, 2}).TexCoords({{0, 0}, {1, 0}});
              }),
         kReadFails,
         "Geoset 0, face 0 uses vertex 2 (counted from 0), but the geoset has texture "
         "coordinates for 2 vertices."},
        // Of two sets, the faces are checked on the one the texture's layer names.
        {"without texture coordinates in the set the texture uses",
         File(474, [](MdxWriter& w) { AddTwoSetTriangle(w, 1); }), kReadFails,
         "Geoset 0, face 0 uses vertex 2 (counted from 0), but the geoset has texture "
         "coordinates for 2 vertices."},
        {"with them in the set the texture uses",
         File(474, [](MdxWriter& w) { AddTwoSetTriangle(w, 0); }),
         {1, 1},
         ""},
    });
}

// The note's text, for numbers that are worked out from what the plug-in holds.
std::string Said(FailureKind kind, uint64_t value) {
    FailureNote note;
    ClearFailure(note);
    note.kind = kind;
    note.values[0] = value;
    char text[256];
    FormatFailure(note, text, sizeof text);
    return text;
}

// What the plug-in holds once a read command has parsed bytes: the parsed model (the file's
// buffer is freed by then). Released again before this answers.
uint64_t HeldAfterRead(const std::vector<uint8_t>& bytes) {
    const fs::path path = fs::temp_directory_path() /
                          ("tarnvel-failure-reason-held-" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ReferenceHostModel host;
    host.SetPath(path.string().c_str());
    const RunOutcome outcome = RunRead(PluginProc, host);
    EXPECT_EQ(1, outcome.read);
    const uint64_t held = LiveBytes();
    ReleaseAll();
    fs::remove(path);
    return held;
}

TEST(FailureReasons, MemoryRunsOutOrWouldPassTheBound) {
    // A textured triangle of 205 bytes: the read's first allocation is the file's buffer, and
    // nothing is held before it.
    MdxWriter triangle;
    triangle.Version(800);
    AddTexturedTriangle(triangle);
    ASSERT_EQ(205u, triangle.Bytes().size());

    // 1,000 vertices in one group of 400 ids: 400,000 entries of 8 bytes (3.1 MB) from a file of
    // 22,842 bytes (22 KB), whose bound is 64 x 22,842 + 1 MiB = 2,510,464 bytes.
    const std::vector<uint8_t> influences = OneBigGroupModel(1000, 400).Bytes();
    ASSERT_EQ(22842u, influences.size());

    // A bone without a pivot point of its own takes its place from the vertices it moves: the
    // import's one allocation, 20 bytes per bone, on top of what the read left.
    MdxWriter centroid;
    centroid.Version(800);
    centroid.Pivot({0, 0, 0});
    AddTexturedTriangle(centroid);
    centroid.Bone("Root", 0);
    centroid.Bone("Tip", 1, 0);
    const std::vector<uint8_t> centroidBytes = centroid.Bytes();
    const ImportRecord clean = ImportBytes(centroidBytes);
    ASSERT_EQ(1, clean.outcome.import);
    const uint64_t importCall = clean.allocations; // the last one
    const uint64_t held = HeldAfterRead(centroidBytes);

    ExpectReasons({
        {"the file's buffer", triangle.Bytes(), kReadFails,
         "Not enough memory for the model (205 bytes).", AllocationFails(1)},
        {"influence lists past the bound", influences, kReadFails,
         "The vertex influences would need 3.1 MB: more than a file of 22 KB can describe."},
        {"the bones' centroids", centroidBytes, kImportFails,
         Said(FailureKind::OutOfMemory, held + 2 * 20), AllocationFails(importCall)},
    });
}

TEST(FailureReasons, AFileOfMoreThan4GBIsRefusedBeforeAnyOfItIsRead) {
    // Sparse files: the first size that a 32-bit count cannot hold, and one well past it.
    for (const uint64_t size : {uint64_t(1) << 32, (uint64_t(3) << 31)}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        const fs::path path = fs::temp_directory_path() / ("tarnvel-failure-reason-large-" +
                                                           std::to_string(std::random_device{}()));
        std::ofstream(path, std::ios::binary) << "MDLX";
        std::error_code error;
        fs::resize_file(path, size, error);
        if (error) {
            fs::remove(path);
            GTEST_SKIP() << "the file system refused a sparse file: " << error.message();
        }
        ReferenceHostModel host;
        ASSERT_TRUE(host.SetPath(path.string().c_str()));
        ResetAllocationStats();
        const RunOutcome outcome = RunRead(PluginProc, host);
        const uint64_t allocations = GetAllocationStats().calls;
        fs::remove(path);
        EXPECT_EQ(0, outcome.read);
        EXPECT_EQ("The file is 4 GB or larger, more than a model file can be.", outcome.message);
        EXPECT_EQ(0u, allocations);
    }
}

} // namespace
