/*
 * Checks how bone and helper nodes are read: a fixed header, then a list of keyed tracks, and for
 * bones two more words after the tracks. A test builds a file in memory with the writer, parses it
 * through the fixture and compares the records. Nodes carry no index, so each one starts where the
 * reading of the one before stopped; a second node that comes out right therefore proves that the
 * first took exactly its own bytes. The last test leaves the parser out and runs the track walker
 * directly on a byte cursor.
 */
#include "mdx/chunk_readers.h"
#include "tests/support/parsed_file.h"

using namespace tarnvel;

namespace {

// The 80-character name fills its field in the file and leaves no NUL there, so the ids after it
// also show that the name's length is fixed. The second bone can only be right if the first one's
// two trailing words were consumed.
TEST(Bones, HeaderWordsAndTrailingWordsLandInTheirFields) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Bone("Root", 12, -1).Flags(0x100).Trailer(0, 0xFFFFFFFFu);
    w.Bone(std::string(80, 'b'), 40, 12).Trailer(3, 4);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    // ASSERT rather than EXPECT, because the lines below index the array and must not run if it is
    // shorter.
    ASSERT_EQ(2, parsed.model.boneCount);
    const BoneRecord& root = parsed.model.bones[0];
    EXPECT_EQ("Root", Text(root.name));
    EXPECT_EQ(12, root.objectId); // first id word in the file
    EXPECT_EQ(-1, root.parentId);
    EXPECT_EQ(0x100u, root.flags);
    EXPECT_EQ(0u, root.geosetId);
    EXPECT_EQ(0xFFFFFFFFu, root.geosetAnimationId);
    EXPECT_EQ(0, root.translationKeyCount);
    EXPECT_EQ(nullptr, root.translationKeys);
    const BoneRecord& child = parsed.model.bones[1];
    EXPECT_EQ(std::string(80, 'b'), Text(child.name));
    EXPECT_EQ(40, child.objectId);
    EXPECT_EQ(12, child.parentId);
    EXPECT_EQ(3u, child.geosetId);
    EXPECT_EQ(4u, child.geosetAnimationId);
}

TEST(Bones, TracksOfEveryInterpolation) {
    MdxWriter w;
    AddMinimalGeoset(w);
    MdxNode& bone = w.Bone("b", 0);
    bone.Translation(1, {{10, {1, 2, 3}}, {20, {4, 5, 6}}});
    bone.Scaling(2, {{30, {7, 8, 9}, {-1, -1, -1}, {-2, -2, -2}}, {40, {1, 1, 1}}});
    bone.Rotation(0, {{1, {0, 0, 0, 1}}, {2, {0.5f, 0.5f, 0.5f, 0.5f}}, {3, {1, 0, 0, 0}}});
    bone.Trailer(5, 6);
    // A track is a 16-byte head plus its keys. A key is a 4-byte time and one value, or three
    // values at type 2, where two tangents follow: 16 + 2 * (4 + 12) = 48, 16 + 2 * (4 + 36) = 96,
    // 16 + 3 * (4 + 16) = 76.
    ASSERT_EQ(48u + 96u + 76u, bone.tracks.Size()); // the track lengths the format gives
    w.Bone("next", 1);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(2, parsed.model.boneCount);
    const BoneRecord& b = parsed.model.bones[0];
    ASSERT_EQ(2, b.translationKeyCount);
    EXPECT_EQ(20u, b.translationKeys[1].time);
    EXPECT_EQ(6.0f, b.translationKeys[1].value.z);
    ASSERT_EQ(2, b.scalingKeyCount);
    EXPECT_EQ(7.0f, b.scalingKeys[0].value.x); // tangents stepped over
    // The second key's time is right only if the step from key to key was 40 bytes, tangents
    // included.
    EXPECT_EQ(40u, b.scalingKeys[1].time);
    EXPECT_EQ(1.0f, b.scalingKeys[1].value.y);
    ASSERT_EQ(3, b.rotationKeyCount);
    EXPECT_EQ(0.5f, b.rotationKeys[1].value.w);
    EXPECT_EQ(1.0f, b.rotationKeys[2].value.x);
    EXPECT_EQ(5u, b.geosetId);
    EXPECT_EQ("next", Text(parsed.model.bones[1].name));
}

// The tag alone picks the field a track goes to. Here scaling comes first, and each kind has its
// own time and value, so a mix-up would show.
TEST(Helpers, TracksLandInTheirOwnFieldsWhateverTheOrder) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Helper("h", 3, 0)
        .Scaling(0, {{1, {2, 2, 2}}})
        .Translation(0, {{2, {3, 3, 3}}})
        .Rotation(0, {{3, {0, 0, 1, 0}}});
    w.Helper("h2", 4);
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    ASSERT_EQ(2, parsed.model.helperCount);
    const HelperRecord& h = parsed.model.helpers[0];
    EXPECT_EQ(3, h.objectId);
    EXPECT_EQ(0, h.parentId);
    ASSERT_EQ(1, h.scalingKeyCount);
    EXPECT_EQ(1u, h.scalingKeys[0].time);
    ASSERT_EQ(1, h.translationKeyCount);
    EXPECT_EQ(3.0f, h.translationKeys[0].value.x);
    ASSERT_EQ(1, h.rotationKeyCount);
    EXPECT_EQ(1.0f, h.rotationKeys[0].value.z);
    EXPECT_EQ(4, parsed.model.helpers[1].objectId); // no trailing words after a helper
}

// The node size ends the track loop only; a bone's trailing words, and then the next node,
// start where the reading stopped.
TEST(Bones, NodeSizeOnlyEndsTheTrackLoop) {
    struct Case {
        const char* what;
        void (*build)(MdxNode&);
        // Expected key count; 0 also means that the key pointer stays null.
        int32_t translationKeys;
    } cases[] = {
        {"header only, size 96", [](MdxNode&) {}, 0},
        {"8 bytes after the header: they are the trailing words", [](MdxNode& n) { n.Size(104); },
         0},
        {"two keys of type 1, size 144",
         [](MdxNode& n) {
             // 96 bytes of header, 16 of track head and two keys of 16 make 144.
             n.Translation(1, {{0, {1, 1, 1}}, {5, {2, 2, 2}}});
         },
         2},
        {"a track with no keys", [](MdxNode& n) { n.Translation(0, {}); }, 0},
        {"size ending inside the first track",
         [](MdxNode& n) {
             // The track starts at 96, before the declared end of 110, so it is read whole, up to
             // 96 + 16 + 16 = 128. The trailing words are then taken from 128, not from 110.
             n.Translation(0, {{0, {1, 1, 1}}}).Size(110);
         },
         1},
        {"size of 0", [](MdxNode& n) { n.Size(0); }, 0},
    };
    for (const Case& c : cases) {
        MdxWriter w;
        AddMinimalGeoset(w);
        c.build(w.Bone("b", 1).Trailer(7, 8));
        w.Bone("after", 2);
        ParsedFile parsed(w);
        ASSERT_EQ(1, parsed.result) << c.what;
        ASSERT_EQ(2, parsed.model.boneCount) << c.what;
        const BoneRecord& b = parsed.model.bones[0];
        EXPECT_EQ(c.translationKeys, b.translationKeyCount) << c.what;
        EXPECT_EQ(c.translationKeys == 0, b.translationKeys == nullptr) << c.what;
        EXPECT_EQ(7u, b.geosetId) << c.what;
        EXPECT_EQ(8u, b.geosetAnimationId) << c.what;
        EXPECT_EQ("after", Text(parsed.model.bones[1].name)) << c.what;
    }
}

// A later track of one kind replaces the earlier keys (the release is checked by the fixture);
// one without keys leaves them.
TEST(Bones, RepeatedTrackReplacesTheKeys) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Bone("b", 1)
        .Translation(0, {{1, {1, 1, 1}}})
        .Translation(0, {{2, {2, 2, 2}}, {3, {3, 3, 3}}})
        .Rotation(0, {{1, {0, 0, 0, 1}}})
        .Rotation(0, {});
    ParsedFile parsed(w);
    ASSERT_EQ(1, parsed.result);
    const BoneRecord& b = parsed.model.bones[0];
    // Two keys, not three: the second track's keys are not appended to the first's.
    ASSERT_EQ(2, b.translationKeyCount);
    EXPECT_EQ(2u, b.translationKeys[0].time);
    EXPECT_EQ(1, b.rotationKeyCount);
}

TEST(Nodes, BadTracksFailTheParse) {
    struct Case {
        const char* what;
        ByteWriter track;
    } cases[] = {
        {"unknown tag", Vec3Track("KGTX", 0, {{0, {1, 1, 1}}})},
        {"tag of a geoset animation track", Vec3Track("KGAC", 0, {{0, {1, 1, 1}}})},
        {"bytes inside the node that are no track", ByteWriter().U32(0).U32(0).U32(0)},
        {"key count beyond the file", ByteWriter().Tag("KGRT").U32(0xFFFFFFFFu).U32(0).U32(0)},
        {"Hermite keys cut short", ByteWriter().Tag("KGTR").U32(1).U32(2).U32(0).Zeros(16)},
    };
    for (const Case& c : cases) {
        // Both kinds are tried because a bone has 8 more bytes after its tracks. The cut Hermite
        // key needs 40 bytes and has 16, or 24 with those words, so it is short either way.
        for (bool bone : {true, false}) {
            MdxWriter w;
            // The geoset goes first so that the node ends the file; bytes after it could otherwise
            // fill up the cut keys.
            AddMinimalGeoset(w);
            (bone ? w.Bone("n", 0) : w.Helper("n", 0)).RawTrack(c.track);
            EXPECT_EQ(0, ParsedFile(w).result) << c.what << (bone ? " (bone)" : " (helper)");
        }
    }
}

// One track on its own, its tag first: the same steps whether its keys are kept or stepped over.
TEST(Tracks, SkipAndReadTakeTheSameBytes) {
    struct Case {
        ByteWriter track;
        // Bytes of the whole track, tag included. One rotation key of type 3 takes 4 + 3 * 16 =
        // 52, which with the head gives 68.
        uint32_t length;
    } cases[] = {
        {Vec3Track("KGTR", 0, {{0, {1, 2, 3}}, {1, {4, 5, 6}}}), 48},
        {Vec3Track("KGSC", 2, {{0, {1, 2, 3}}, {1, {4, 5, 6}}}), 96},
        {QuaternionTrack("KGRT", 0, {{0, {0, 0, 0, 1}}, {1, {0, 0, 0, 1}}, {2, {}}}), 76},
        {QuaternionTrack("KGRT", 3, {{0, {0, 0, 0, 1}}}), 68},
        {Vec3Track("KGTR", 1, {}), 16},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.length, c.track.Size());
        std::vector<uint8_t> bytes = c.track.bytes;
        ByteCursor skip{bytes.data(), 0, uint32_t(bytes.size())};
        ByteCursor read = skip;
        BoneRecord bone{};
        // A null record means the keys are stepped over. The type has to be spelled out, as it
        // cannot be deduced from nullptr.
        EXPECT_EQ(1, WalkNodeTrack<BoneRecord>(skip, nullptr));
        EXPECT_EQ(1, WalkNodeTrack(read, &bone));
        EXPECT_EQ(c.length, skip.position);
        EXPECT_EQ(c.length, read.position);
        // No fixture owns this record, so the test frees the keys itself. A case fills at most one
        // of the three arrays; the others are still null from the initialisation.
        ReleaseArray(bone.translationKeys);
        ReleaseArray(bone.scalingKeys);
        ReleaseArray(bone.rotationKeys);
    }
}

} // namespace
