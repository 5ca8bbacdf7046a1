// "BONE" and "HELP" with their "KGTR", "KGRT" and "KGSC" tracks.
//
// A node: size (counted from its own word, covering the header and the tracks), name (80),
// object id, parent id, flags, then tracks one after the other. A bone goes on after its tracks
// with a geoset id and a geoset animation id that the node size does not cover. The next node
// starts where the reading of this one stopped.
// A track: tag, key count, interpolation type, a global sequence id, then the keys: a time and
// the value (3 floats, 4 for rotations), and an in- and an out-tangent as wide as the value
// when the interpolation type is above 1.
#include <cstring>
#include <type_traits>

#include "common/failure.h"
#include "mdx/chunk_readers.h"
#include "mdx/chunk_tag.h"
#include "mdx/chunk_walk.h"

namespace tarnvel {

namespace {

const uint32_t kNodeHeaderSize = 96;

static_assert(sizeof(Vec3Key) == 16 && sizeof(QuaternionKey) == 20,
              "keys without tangents are copied as the file lays them out");

// A track after its tag, into a node's keyCount and keys fields; node is null when the track is
// only stepped over. A track with no keys leaves the fields as they were; a repeated track
// replaces the earlier keys.
template <typename Node, typename Key>
int WalkTrack(ByteCursor& cursor, Node* node, int32_t Node::*keyCount, Key* Node::*keys) {
    const uint32_t valueSize = sizeof(Key) - 4;
    const uint8_t* header = TakeBytes(cursor, kTrackHeaderSize - kTrackTagSize);
    TARNVEL_CHECK(header != nullptr);
    const uint32_t n = LoadU32(header);
    const uint32_t type = LoadU32(header + 4);
    const uint32_t keySize = type > 1 ? 4 + 3 * valueSize : 4 + valueSize;
    const uint8_t* items = TakeItems(cursor, n, keySize, CountedItem::Keys);
    TARNVEL_CHECK(items != nullptr);
    if (node == nullptr || n == 0) return 1;
    Key*& array = node->*keys;
    TARNVEL_CHECK(ReplaceArray(array, node->*keyCount, n));
    if (keySize == sizeof(Key)) {
        std::memcpy(array, items, size_t(n) * sizeof(Key));
    } else {
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(&array[i], items + size_t(i) * keySize, sizeof(Key));
    }
    return 1;
}

template <typename Node>
int WalkTrackOfTag(ByteCursor& cursor, ChunkTag tag, Node* node) {
    switch (tag) {
    case MakeTag("KGTR"):
        return WalkTrack(cursor, node, &Node::translationKeyCount, &Node::translationKeys);
    case MakeTag("KGSC"):
        return WalkTrack(cursor, node, &Node::scalingKeyCount, &Node::scalingKeys);
    case MakeTag("KGRT"):
        return WalkTrack(cursor, node, &Node::rotationKeyCount, &Node::rotationKeys);
    default:
        return NoteFailure(FailureKind::UnknownTrack);
    }
}

} // namespace

template <typename Node>
int WalkNodeTrack(ByteCursor& cursor, Node* node) {
    const uint32_t start = cursor.position;
    uint32_t tag = 0;
    TARNVEL_CHECK(ReadU32(cursor, tag));
    TARNVEL_CHECK(WalkTrackOfTag(cursor, tag, node), PlaceKind::Track, tag, start);
    return 1;
}

template int WalkNodeTrack(ByteCursor& cursor, BoneRecord* node);
template int WalkNodeTrack(ByteCursor& cursor, HelperRecord* node);

namespace {

// What follows a node's header: its tracks and, for a bone, the two words after them.
template <typename Node>
int WalkNodeBody(ByteCursor& cursor, uint64_t chunkEnd, uint64_t nodeEnd, Node* node) {
    // Tracks only while more than 8 bytes of the node remain at the start, then while the
    // position is inside the node and more than 8 bytes before the chunk end.
    if (uint64_t(cursor.position) + 8 < nodeEnd) {
        do {
            TARNVEL_CHECK(WalkNodeTrack(cursor, node));
        } while (cursor.position < nodeEnd && cursor.position < chunkEnd - 8);
    }
    if constexpr (std::is_same_v<Node, BoneRecord>) {
        const uint8_t* trailer = TakeBytes(cursor, 8);
        TARNVEL_CHECK(trailer != nullptr);
        if (node != nullptr) {
            node->geosetId = LoadU32(trailer);
            node->geosetAnimationId = LoadU32(trailer + 4);
        }
    }
    return 1;
}

// One node: its header, then its body. A failure after the header names the node.
template <typename Node>
int WalkNode(ByteCursor& cursor, uint64_t chunkEnd, Node* node) {
    const uint32_t nodeStart = cursor.position;
    const uint8_t* header = TakeBytes(cursor, kNodeHeaderSize);
    TARNVEL_CHECK(header != nullptr);
    const uint32_t nodeSize = LoadU32(header);
    const uint64_t nodeEnd = uint64_t(nodeStart) + nodeSize;
    // A node that passes its chunk would have its tracks cut at the chunk's end.
    if (nodeEnd > chunkEnd) {
        NoteFailure(FailureKind::RecordPastChunk, nodeSize, nodeEnd, chunkEnd);
        return NoteFailureNodeName(header + 4, 80);
    }
    if (node != nullptr) {
        CopyName(node->name, sizeof node->name, header + 4, 80);
        node->objectId = int32_t(LoadU32(header + 84));
        node->parentId = int32_t(LoadU32(header + 88));
        node->flags = LoadU32(header + 92);
    }
    if (!WalkNodeBody(cursor, chunkEnd, nodeEnd, node)) return NoteFailureNodeName(header + 4, 80);
    if (cursor.position > chunkEnd) {
        NoteFailure(FailureKind::ReachesPastChunk, cursor.position, chunkEnd);
        return NoteFailureNodeName(header + 4, 80);
    }
    return 1;
}

// The walk over the nodes of one chunk. nodes and count are those of the kind's array; the
// counting pass sets count when the chunk is done. The track walks are handed the node they
// fill.
template <typename Node>
int WalkNodes(ByteCursor& cursor, uint64_t chunkEnd, Pass pass, Node* nodes, int32_t& count) {
    uint32_t k = 0;
    while (cursor.position < chunkEnd) {
        Node* node = pass == Pass::Read ? RecordAt(nodes, count, k) : nullptr;
        constexpr PlaceKind kPlace =
            std::is_same_v<Node, BoneRecord> ? PlaceKind::Bone : PlaceKind::Helper;
        TARNVEL_CHECK(WalkNode(cursor, chunkEnd, node), kPlace, k);
        ++k;
    }
    if (pass == Pass::Count) count = int32_t(k);
    return 1;
}

} // namespace

int WalkBones(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    return WalkNodes(cursor, chunkEnd, pass, model.bones, model.boneCount);
}

int WalkHelpers(ByteCursor& cursor, uint64_t chunkEnd, ParsedModel& model, Pass pass) {
    return WalkNodes(cursor, chunkEnd, pass, model.helpers, model.helperCount);
}

} // namespace tarnvel
