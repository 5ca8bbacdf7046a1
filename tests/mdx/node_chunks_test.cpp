#include "mdx/chunk_readers.h"
#include "tests/mdx/parse_fixture.h"

namespace {

TEST(Bones, HeaderWordsAndTrailingWordsLandInTheirFields) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Bone("Root", 12, -1).Flags(0x100).Trailer(0, 0xFFFFFFFFu);
    w.Bone(std::string(80, 'b'), 40, 12).Trailer(3, 4);
    ParsedFile parsed(w);
    ASSERT_EQ(parsed.result, 1);
    ASSERT_EQ(parsed.model.boneCount, 2);
    const BoneRecord& root = parsed.model.bones[0];
    EXPECT_EQ(Text(root.name), "Root");
    EXPECT_EQ(root.objectId, 12); // first id word in the file
    EXPECT_EQ(root.parentId, -1);
    EXPECT_EQ(root.flags, 0x100u);
    EXPECT_EQ(root.geosetId, 0u);
    EXPECT_EQ(root.geosetAnimationId, 0xFFFFFFFFu);
    EXPECT_EQ(root.translationKeyCount, 0);
    EXPECT_EQ(root.translationKeys, nullptr);
    const BoneRecord& child = parsed.model.bones[1];
    EXPECT_EQ(Text(child.name), std::string(80, 'b'));
    EXPECT_EQ(child.objectId, 40);
    EXPECT_EQ(child.parentId, 12);
    EXPECT_EQ(child.geosetId, 3u);
    EXPECT_EQ(child.geosetAnimationId, 4u);
}

TEST(Bones, TracksOfEveryInterpolation) {
    MdxWriter w;
    AddMinimalGeoset(w);
    MdxNode& bone = w.Bone("b", 0);
    bone.Translation(1, {{10, {1, 2, 3}}, {20, {4, 5, 6}}});
    bone.Scaling(2, {{30, {7, 8, 9}, {-1, -1, -1}, {-2, -2, -2}}, {40, {1, 1, 1}}});
    bone.Rotation(0, {{1, {0, 0, 0, 1}}, {2, {0.5f, 0.5f, 0.5f, 0.5f}}, {3, {1, 0, 0, 0}}});
    bone.Trailer(5, 6);
    ASSERT_EQ(bone.tracks.Size(), 48u + 96u + 76u); // the track lengths the format gives
    w.Bone("next", 1);
    ParsedFile parsed(w);
    ASSERT_EQ(parsed.result, 1);
    ASSERT_EQ(parsed.model.boneCount, 2);
    const BoneRecord& b = parsed.model.bones[0];
    ASSERT_EQ(b.translationKeyCount, 2);
    EXPECT_EQ(b.translationKeys[1].time, 20u);
    EXPECT_EQ(b.translationKeys[1].value.z, 6.0f);
    ASSERT_EQ(b.scalingKeyCount, 2);
    EXPECT_EQ(b.scalingKeys[0].value.x, 7.0f); // tangents stepped over
    EXPECT_EQ(b.scalingKeys[1].time, 40u);
    EXPECT_EQ(b.scalingKeys[1].value.y, 1.0f);
    ASSERT_EQ(b.rotationKeyCount, 3);
    EXPECT_EQ(b.rotationKeys[1].value.w, 0.5f);
    EXPECT_EQ(b.rotationKeys[2].value.x, 1.0f);
    EXPECT_EQ(b.geosetId, 5u);
    EXPECT_EQ(Text(parsed.model.bones[1].name), "next");
}

TEST(Helpers, TracksLandInTheirOwnFieldsWhateverTheOrder) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Helper("h", 3, 0)
        .Scaling(0, {{1, {2, 2, 2}}})
        .Translation(0, {{2, {3, 3, 3}}})
        .Rotation(0, {{3, {0, 0, 1, 0}}});
    w.Helper("h2", 4);
    ParsedFile parsed(w);
    ASSERT_EQ(parsed.result, 1);
    ASSERT_EQ(parsed.model.helperCount, 2);
    const HelperRecord& h = parsed.model.helpers[0];
    EXPECT_EQ(h.objectId, 3);
    EXPECT_EQ(h.parentId, 0);
    ASSERT_EQ(h.scalingKeyCount, 1);
    EXPECT_EQ(h.scalingKeys[0].time, 1u);
    ASSERT_EQ(h.translationKeyCount, 1);
    EXPECT_EQ(h.translationKeys[0].value.x, 3.0f);
    ASSERT_EQ(h.rotationKeyCount, 1);
    EXPECT_EQ(h.rotationKeys[0].value.z, 1.0f);
    EXPECT_EQ(parsed.model.helpers[1].objectId, 4); // no trailing words after a helper
}

// The node size ends the track loop only; a bone's trailing words, and then the next node,
// start where the reading stopped.
TEST(Bones, NodeSizeOnlyEndsTheTrackLoop) {
    struct Case {
        const char* what;
        void (*build)(MdxNode&);
        int32_t translationKeys;
    } cases[] = {
        {"header only, size 96", [](MdxNode&) {}, 0},
        {"8 bytes after the header: they are the trailing words", [](MdxNode& n) { n.Size(104); },
         0},
        {"two keys of type 1, size 144",
         [](MdxNode& n) {
             n.Translation(1, {{0, {1, 1, 1}}, {5, {2, 2, 2}}});
         },
         2},
        {"a track with no keys", [](MdxNode& n) { n.Translation(0, {}); }, 0},
        {"size ending inside the first track",
         [](MdxNode& n) {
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
        ASSERT_EQ(parsed.result, 1) << c.what;
        ASSERT_EQ(parsed.model.boneCount, 2) << c.what;
        const BoneRecord& b = parsed.model.bones[0];
        EXPECT_EQ(b.translationKeyCount, c.translationKeys) << c.what;
        EXPECT_EQ(b.translationKeys == nullptr, c.translationKeys == 0) << c.what;
        EXPECT_EQ(b.geosetId, 7u) << c.what;
        EXPECT_EQ(b.geosetAnimationId, 8u) << c.what;
        EXPECT_EQ(Text(parsed.model.bones[1].name), "after") << c.what;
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
    ASSERT_EQ(parsed.result, 1);
    const BoneRecord& b = parsed.model.bones[0];
    ASSERT_EQ(b.translationKeyCount, 2);
    EXPECT_EQ(b.translationKeys[0].time, 2u);
    EXPECT_EQ(b.rotationKeyCount, 1);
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
        for (bool bone : {true, false}) {
            MdxWriter w;
            AddMinimalGeoset(w);
            (bone ? w.Bone("n", 0) : w.Helper("n", 0)).RawTrack(c.track);
            EXPECT_EQ(ParsedFile(w).result, 0) << c.what << (bone ? " (bone)" : " (helper)");
        }
    }
}

TEST(Nodes, TwoChunksKeepTheLastCountAndDropTheSurplus) {
    MdxWriter w;
    AddMinimalGeoset(w);
    w.Bone("a", 1).Translation(0, {{1, {1, 1, 1}}});
    w.Bone("b", 2).Translation(0, {{2, {2, 2, 2}}}); // surplus: its keys are never allocated
    w.NextChunk().Bone("c", 3);
    w.Helper("h", 4);
    w.Helper("i", 5);
    w.NextChunk().Helper("j", 6);
    ParsedFile parsed(w);
    ASSERT_EQ(parsed.result, 1);
    ASSERT_EQ(parsed.model.boneCount, 1);
    EXPECT_EQ(Text(parsed.model.bones[0].name), "c");
    EXPECT_EQ(parsed.model.bones[0].translationKeyCount, 1); // kept from "a": "c" has none
    ASSERT_EQ(parsed.model.helperCount, 1);
    EXPECT_EQ(parsed.model.helpers[0].objectId, 6);
}

// The track readers on their own: the same steps whether keys are kept or not.
TEST(Tracks, SkipAndReadTakeTheSameBytes) {
    struct Case {
        ByteWriter track;
        bool quaternion;
        uint32_t length;
    } cases[] = {
        {Vec3Track("KGTR", 0, {{0, {1, 2, 3}}, {1, {4, 5, 6}}}), false, 48},
        {Vec3Track("KGSC", 2, {{0, {1, 2, 3}}, {1, {4, 5, 6}}}), false, 96},
        {QuaternionTrack("KGRT", 0, {{0, {0, 0, 0, 1}}, {1, {0, 0, 0, 1}}, {2, {}}}), true, 76},
        {QuaternionTrack("KGRT", 3, {{0, {0, 0, 0, 1}}}), true, 68},
        {Vec3Track("KGTR", 1, {}), false, 16},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.track.Size(), c.length);
        std::vector<uint8_t> bytes = c.track.bytes;
        ByteCursor skip{bytes.data(), 4, uint32_t(bytes.size())};
        ByteCursor read = skip;
        int32_t count = 0;
        int skipped = 0;
        int filled = 0;
        if (c.quaternion) {
            QuaternionKey* keys = nullptr;
            skipped = SkipQuaternionTrack(skip);
            filled = ReadRotationTrack(read, count, keys);
            ReleaseArray(keys);
        } else {
            Vec3Key* keys = nullptr;
            skipped = SkipVec3Track(skip);
            filled = ReadTranslationTrack(read, count, keys);
            ReleaseArray(keys);
        }
        EXPECT_EQ(skipped, 1);
        EXPECT_EQ(filled, 1);
        EXPECT_EQ(skip.position, c.length);
        EXPECT_EQ(read.position, c.length);
    }
}

} // namespace
