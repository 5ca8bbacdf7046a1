/*
 * Checks the bytes that the fixture writer produces, so that tests built on it can rely on its
 * layouts. Small models are written through the chained calls and then compared with offsets
 * worked out by hand, with chunks spelled out field by field, or with material chunks taken from
 * real files. The layout follows the version written or an explicit Layout() call, and a writer
 * made with an empty string starts straight at its first chunk, which is why offsets begin at 0 in
 * some tests and at 4 in others.
 */
#include "tools/mdx_writer/mdx_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Copies the word in the machine's byte order, which matches the file's on a little-endian
// machine. The four bytes must lie inside the vector; nothing checks it here.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

std::string TagAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), 4);
}

// Empty when the two are equal, else where they first differ.
std::string Difference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) {
    // If one vector is the start of the other, the walk stops at the shorter length: 48 bytes
    // against the same 48 and 4 more differ first at byte 48.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    if (at == expected.size() && at == actual.size()) return "";
    return "expected " + std::to_string(expected.size()) + " bytes, wrote " +
           std::to_string(actual.size()) + ", first difference at byte " + std::to_string(at);
}

// The size words the writer computes are what every fixture relies on.
TEST(MdxWriter, ComputesSizeWordsAsTheFormatLaysThemOut) {
    MdxWriter w;
    w.Version(800);
    w.Material().Layer(3).AlphaTrack(0, {{0, 1.0f}});
    w.Bone("b", 7).Translation(2, {{0, {1, 2, 3}}});
    const std::vector<uint8_t> bytes = w.Bytes();

    EXPECT_EQ("MDLX", TagAt(bytes, 0));
    EXPECT_EQ("VERS", TagAt(bytes, 4));
    EXPECT_EQ(4u, WordAt(bytes, 8));
    EXPECT_EQ(800u, WordAt(bytes, 12));

    // MTLS: material = size, priority, flags, LAYS, count, one layer of 28 + a 24-byte track.
    EXPECT_EQ("MTLS", TagAt(bytes, 16));
    // 72 is the 20 bytes before the layer plus the layer's 52. A chunk's size leaves out its own
    // 8-byte header, while a material's size counts its own word, so with one material the two are
    // equal.
    EXPECT_EQ(72u, WordAt(bytes, 20));
    EXPECT_EQ(72u, WordAt(bytes, 24));
    EXPECT_EQ("LAYS", TagAt(bytes, 36));
    EXPECT_EQ(1u, WordAt(bytes, 40));
    // 28 fixed bytes and a track of 24: 16 for tag, key count, interpolation and global sequence,
    // then one key of a 4-byte time and a 4-byte value.
    EXPECT_EQ(52u, WordAt(bytes, 44));
    // The texture id is the layer's fourth word: 44 + 12 = 56.
    EXPECT_EQ(3u, WordAt(bytes, 56));
    // The track starts right after the layer's fixed part: 44 + 28 = 72.
    EXPECT_EQ("KMTA", TagAt(bytes, 72));

    // BONE: node of 96 + a 56-byte track with tangents (16 + 40), then the two trailing words.
    const size_t bone = 16 + 8 + 72;
    EXPECT_EQ("BONE", TagAt(bytes, bone));
    EXPECT_EQ(96u + 56u + 8u, WordAt(bytes, bone + 4));
    // The node's size covers its 96 bytes and its track, 96 + 56 = 152, but not the two words
    // after it, which only the chunk size counts.
    EXPECT_EQ(152u, WordAt(bytes, bone + 8));
    // The object id follows the node's size word and its 80-byte name, 4 + 80 = 84; the parent
    // comes next, and all bits set means none.
    EXPECT_EQ(7u, WordAt(bytes, bone + 8 + 84));
    EXPECT_EQ(0xFFFFFFFFu, WordAt(bytes, bone + 8 + 88));
    EXPECT_EQ("KGTR", TagAt(bytes, bone + 8 + 96));
    // Nothing may follow the bone: 96 + 8 + 160 = 264 bytes in all.
    EXPECT_EQ(bone + 8 + 160, bytes.size());
}

TEST(MdxWriter, ItemsOfOneKindShareAChunkUntilToldOtherwise) {
    MdxWriter w("");
    // NextChunk closes the running chunk, so the third sequence opens a second "SEQS" although its
    // kind is the same.
    w.Sequence("a", 0, 1).Sequence("b", 2, 3).NextChunk().Sequence("c", 4, 5);
    // Size and ChunkSize replace computed size words with the given ones, which lets a fixture
    // state sizes that its content does not have.
    w.Geoset().Size(2);
    w.ChunkSize(0xFFFFFFF0u);
    const std::vector<uint8_t> bytes = w.Bytes();
    EXPECT_EQ("SEQS", TagAt(bytes, 0));
    // Two sequences of 132 bytes each share this chunk, so the next one starts at 8 + 264 = 272.
    EXPECT_EQ(264u, WordAt(bytes, 4));
    EXPECT_EQ("SEQS", TagAt(bytes, 8 + 264));
    EXPECT_EQ(132u, WordAt(bytes, 8 + 264 + 4));
    const size_t geos = 8 + 264 + 8 + 132;
    EXPECT_EQ("GEOS", TagAt(bytes, geos));
    EXPECT_EQ(0xFFFFFFF0u, WordAt(bytes, geos + 4));
    EXPECT_EQ(2u, WordAt(bytes, geos + 8));
}

// Each newer-layout piece against its bytes written out by hand. The writers have no magic and
// no "VERS", so the bytes are the one chunk alone.
TEST(MdxWriter, LaysOutNewerVersionsPieceByPiece) {
    // The write function fills a fresh writer, and expected holds the bytes it must give; what
    // names the case when they differ.
    struct Case {
        const char* what;
        std::function<void(MdxWriter&)> write;
        ByteWriter expected;
    };
    // Laid out by hand, one line per field group.
    // clang-format off
    const Case cases[] = {
        {"900: the shader name before LAYS, the emissive gain after the alpha",
         [](MdxWriter& w) {
             // Layout picks the field layout without writing a "VERS". The material is 100 bytes
             // up to its layer, 80 of them the shader name, and the layer is 28 + 4 for the gain,
             // so 132.
             w.Layout(900);
             w.Material().Shader(kHdShaderName).Layer(3, 0.5f).FilterMode(2).EmissiveGain(0.25f);
         },
         ByteWriter()
             .Tag("MTLS").U32(132)
             .U32(132).U32(0).U32(0).Name80("Shader_HD_DefaultUnit").Tag("LAYS").U32(1)
             .U32(32).U32(2).U32(0).U32(3).U32(0xFFFFFFFFu).U32(0).F32(0.5f)
             .F32(0.25f)},
        {"1000: the fresnel fields after the emissive gain, then the tracks",
         [](MdxWriter& w) {
             // The layer is 28 + 4 for the gain + 20 for the fresnel fields + 24 for the track =
             // 76, and the material 100 + 76 = 176. The gain was not set, so it is written as 1.
             w.Layout(1000);
             w.Material().Layer(0).Fresnel({0.5f, 0.25f, 1}, 0.75f, 0.125f)
                 .AlphaTrack(0, {{10, 0.5f}});
         },
         ByteWriter()
             .Tag("MTLS").U32(176)
             .U32(176).U32(0).U32(0).Name80("").Tag("LAYS").U32(1)
             .U32(76).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu).U32(0).F32(1)
             .F32(1)
             .F32(0.5f).F32(0.25f).F32(1).F32(0.75f).F32(0.125f)
             .Tag("KMTA").U32(1).U32(0).U32(0xFFFFFFFFu).U32(10).F32(0.5f)},
        {"1100: no shader name; shader type, pairs, a KMTF track after a pair, tracks last",
         [](MdxWriter& w) {
             // The layer's fixed part is 60 bytes, the pairs take 8 + 24 + 8 with the track inside
             // the first, and the alpha track 24: 124 in all. Without a shader name the material
             // is 20 + 124 = 144. Layer(-1) adds no pair of its own, so the count is 2.
             w.Layout(1100);
             w.Material().Shader("not written").Layer(-1).ShaderType(1)
                 .Texture(4, 0, IntTrack("KMTF", 0, {{0, 5}}))
                 .Texture(6, 1)
                 .AlphaTrack(0, {{0, 1}});
         },
         ByteWriter()
             .Tag("MTLS").U32(144)
             .U32(144).U32(0).U32(0).Tag("LAYS").U32(1)
             .U32(124).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu).U32(0).F32(1)
             .F32(1)
             .F32(1).F32(1).F32(1).F32(0).F32(0)
             .U32(1).U32(2)
             .U32(4).U32(0).Tag("KMTF").U32(1).U32(0).U32(0xFFFFFFFFu).U32(0).U32(5)
             .U32(6).U32(1)
             .Tag("KMTA").U32(1).U32(0).U32(0xFFFFFFFFu).U32(0).F32(1)},
        {"1100: a layer's one texture is the pair (id, slot 0), and 0 stands at 12",
         [](MdxWriter& w) { w.Layout(1100).Material().Layer(7); },
         ByteWriter()
             .Tag("MTLS").U32(88)
             .U32(88).U32(0).U32(0).Tag("LAYS").U32(1)
             .U32(68).U32(0).U32(0).U32(0).U32(0xFFFFFFFFu).U32(0).F32(1)
             .F32(1)
             .F32(1).F32(1).F32(1).F32(0).F32(0)
             .U32(0).U32(1).U32(7).U32(0)},
        {"1100: the layer size, the texture count and the word at 12 overridden",
         [](MdxWriter& w) {
             // Only the overridden words change. The layer still takes 68 bytes though it says 20,
             // one pair is written though the count says 9, and the material and chunk sizes stay
             // at the true 88.
             w.Layout(1100).Material().Layer(7).Size(20).TextureCount(9).TextureWord(7);
         },
         ByteWriter()
             .Tag("MTLS").U32(88)
             .U32(88).U32(0).U32(0).Tag("LAYS").U32(1)
             .U32(20).U32(0).U32(0).U32(7).U32(0xFFFFFFFFu).U32(0).F32(1)
             .F32(1)
             .F32(1).F32(1).F32(1).F32(0).F32(0)
             .U32(0).U32(9).U32(7).U32(0)},
        {"900: the level of detail and its name after the selection flags of every MATS",
         [](MdxWriter& w) {
             // One LevelOfDetail call, made before the second MatrixIndices, still reaches both
             // groups. The first takes 24 + 84 + 28 + 32 = 168 bytes and the second 20 + 84 + 28 +
             // 4 = 136, which with the geoset's size word gives 308.
             w.Layout(900);
             w.Geoset().MatrixIndices({5}, 2, {{3, {0, 0, 0}, {1, 1, 1}}})
                 .LevelOfDetail(-1, "Body")
                 .MatrixIndices({}, 1);
         },
         ByteWriter()
             .Tag("GEOS").U32(308)
             .U32(308)
             .Tag("MATS").U32(1).U32(5).U32(2).U32(0).U32(0)
             .I32(-1).Name80("Body")
             .F32(1).Vec({-1, -1, -1}).Vec({1, 1, 1})
             .U32(1).F32(3).Vec({0, 0, 0}).Vec({1, 1, 1})
             .Tag("MATS").U32(0).U32(1).U32(0).U32(0)
             .I32(-1).Name80("Body")
             .F32(1).Vec({-1, -1, -1}).Vec({1, 1, 1})
             .U32(0)},
        {"TANG of 16 bytes a vertex; SKIN counted in bytes, bones then weights",
         [](MdxWriter& w) {
             // The two counts differ in unit: "TANG" says 1 for one vertex of 16 bytes, "SKIN"
             // says 16 for two vertices of 8 bytes each.
             w.Layout(1100);
             w.Geoset().Tangents({{1, 0, 0, -1}})
                 .Skin({{{0, 1, 2, 3}, {255, 0, 0, 0}}, {{4, 5, 6, 7}, {1, 2, 3, 4}}});
         },
         ByteWriter()
             .Tag("GEOS").U32(52)
             .U32(52)
             .Tag("TANG").U32(1).F32(1).F32(0).F32(0).F32(-1)
             .Tag("SKIN").U32(16)
             .U8(0).U8(1).U8(2).U8(3).U8(255).U8(0).U8(0).U8(0)
             .U8(4).U8(5).U8(6).U8(7).U8(1).U8(2).U8(3).U8(4)},
        {"800: every newer field left out",
         [](MdxWriter& w) {
             // With neither Version nor Layout the writer uses the 800 layout. The calls for newer
             // fields are accepted and leave no bytes, so a fixture can be written once for
             // several versions. The layer keeps the texture given to Layer, not the pair added
             // after it.
             w.Material().Shader(kHdShaderName).Layer(1).EmissiveGain(2).ShaderType(1)
                 .Texture(3, 1);
             // The geoset is 4 + 20 + 28 + 4 = 56 bytes, with no level or name between the
             // selection flags and the bounds.
             w.Geoset().MatrixIndices({}).LevelOfDetail(1, "Coarse");
         },
         ByteWriter()
             .Tag("MTLS").U32(48)
             .U32(48).U32(0).U32(0).Tag("LAYS").U32(1)
             .U32(28).U32(0).U32(0).U32(1).U32(0xFFFFFFFFu).U32(0).F32(1)
             .Tag("GEOS").U32(56)
             .U32(56)
             .Tag("MATS").U32(0).U32(0).U32(0).U32(0)
             .F32(1).Vec({-1, -1, -1}).Vec({1, 1, 1})
             .U32(0)},
    };
    // clang-format on
    for (const Case& c : cases) {
        MdxWriter w("");
        c.write(w);
        EXPECT_EQ("", Difference(c.expected.bytes, w.Bytes())) << c.what;
    }
}

// The last "VERS" written chooses the layout, as in the reader's pre-scan, unless Layout()
// says otherwise. A material of one plain layer is 48 bytes in 800, 132 in 900 and 152 in
// 1000, as in the real files of those versions, and 88 in 1100.
TEST(MdxWriter, TheLastVersionChoosesTheLayout) {
    struct Case {
        uint32_t version;
        uint32_t materialSize;
    };
    // Values on both sides of each threshold: a version between two layouts takes the lower one,
    // and the largest word counts as newest, so the comparison must be unsigned.
    const Case cases[] = {{0, 48},     {899, 48},  {900, 132}, {999, 132},       {1000, 152},
                          {1099, 152}, {1100, 88}, {1200, 88}, {0xFFFFFFFFu, 88}};
    for (const Case& c : cases) {
        MdxWriter w("");
        // Two "VERS" chunks of 12 bytes come first, so "MTLS" stands at 24 and the material's size
        // word 8 bytes later.
        w.Version(800).Version(c.version).Material().Layer(0);
        EXPECT_EQ(c.materialSize, WordAt(w.Bytes(), 24 + 8)) << c.version;
    }
    MdxWriter told("");
    // Layout wins over the version already written: 152 is the size for 1000, where 1100 would
    // give 88. One "VERS" puts "MTLS" at 12.
    told.Version(1100).Layout(1000).Material().Layer(0);
    EXPECT_EQ(152u, WordAt(told.Bytes(), 12 + 8));
}

// The chunk of this tag, header included, found by walking the file's chunks; empty if none.
std::vector<uint8_t> ChunkOf(const std::vector<uint8_t>& file, const std::string& tag) {
    // Starts past the 4-byte magic and needs a whole header before reading it, so a short tail
    // ends the walk. Only the first chunk with the tag is returned.
    for (size_t at = 4; at + 8 <= file.size(); at += 8 + WordAt(file, at + 4)) {
        if (TagAt(file, at) != tag) continue;
        // A chunk that declares more than the file holds is cut at the file's end, which keeps the
        // copied range inside the vector.
        const size_t end = std::min(file.size(), at + 8 + WordAt(file, at + 4));
        return std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at),
                                    file.begin() + std::ptrdiff_t(end));
    }
    return {};
}

// The material chunks of the two real newer files, stated with the writer.
TEST(MdxWriter, NewerLayoutsGiveTheMaterialsOfRealFiles) {
    struct Case {
        const char* file;
        std::function<void(MdxWriter&)> write;
    };
    const Case cases[] = {
        {"stijnherfst__HiveWE__tests_fixtures_mdx_bpos_count_overflow_v900.mdx",
         [](MdxWriter& w) { w.Version(900).Material().Layer(0); }},
        {"stijnherfst__HiveWE__data_overrides_Objects_InvalidObject_invalidobject.mdx",
         [](MdxWriter& w) { w.Version(1000).Material().Layer(0, 0.5f).FilterMode(2); }},
    };
    for (const Case& c : cases) {
        std::ifstream in(TARNVEL_CORPUS_DIR "/reforged/" + std::string(c.file), std::ios::binary);
        // Skipping leaves the whole test at the first file not found, so the cases after it are
        // not compared either.
        if (!in) GTEST_SKIP() << "no " << c.file << " in " << TARNVEL_CORPUS_DIR "/reforged";
        const std::vector<uint8_t> real(std::istreambuf_iterator<char>(in), {});
        // Made with the default magic, because ChunkOf starts at byte 4 in the written bytes as in
        // the real ones.
        MdxWriter w;
        c.write(w);
        const std::vector<uint8_t> written = w.Bytes();
        EXPECT_EQ("", Difference(ChunkOf(real, "MTLS"), ChunkOf(written, "MTLS"))) << c.file;
    }
}

TEST(MdxWriter, NameFieldsAreCutAndPadded) {
    ByteWriter w;
    // 90 characters are cut to fill all 80 bytes with no terminating null. The second field starts
    // at 80, so 'b' is at 81 and padding begins at 82.
    w.Name(std::string(90, 'x'), 80).Name("ab", 4);
    ASSERT_EQ(84u, w.Size());
    EXPECT_EQ('x', w.bytes[79]);
    EXPECT_EQ('b', w.bytes[81]);
    EXPECT_EQ(0, w.bytes[82]);
}

} // namespace
