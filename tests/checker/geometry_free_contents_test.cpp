// What a file without geometry holds instead: the walk over the chunks of particle emitters,
// ribbons, lights, attachments, event objects, collision shapes and cameras, and its sentence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/import_warnings.h"
#include "checker/object_chunks.h"
#include "tests/support/small_models.h"

using namespace tarnvel;

namespace {

ByteWriter Objects(const std::vector<ByteWriter>& objects) {
    ByteWriter body;
    for (const ByteWriter& object : objects)
        body.Bytes(object);
    return body;
}

// Objects of every kind with a bone among them, which is not counted.
MdxWriter EveryKind() {
    MdxWriter w;
    w.Version(800).Model("Effects");
    w.Bone("Root", 0);
    w.Pivot({0, 0, 0});
    AddObjectsOfEveryKind(w);
    return w;
}

TEST(GeometryFreeContents, OneSentenceOfWhatTheFileHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* sentence;
    };
    MdxWriter many;
    many.Version(800);
    std::vector<ByteWriter> lights(1000, ObjectWithSize("LITE", "Lamp", 0));
    many.Chunk("LITE", Objects(lights));
    MdxWriter two;
    two.Version(800);
    two.Chunk("RIBB", Objects({ObjectWithSize("RIBB", "A", 0), ObjectWithSize("RIBB", "B", 1)}));
    two.Chunk("CAMS", ObjectWithSize("CAMS", "Camera", 0));
    two.Chunk("RIBB", ObjectWithSize("RIBB", "C", 2)); // a second chunk of a kind adds to it
    MdxWriter nothing;
    nothing.Version(800).Model("Empty").Sequence("Stand", 0, 100);
    nothing.Bone("Root", 0);
    nothing.Helper("Hook", 1);
    nothing.Chunk("LITE", ByteWriter()); // a chunk without objects holds none
    MdxWriter shapes;
    shapes.Version(1000);
    shapes.Chunk("CLID",
                 Objects({CollisionShape("Box", 0, 0), CollisionShape("Plane", 1, 1),
                          CollisionShape("Sphere", 2, 2), CollisionShape("Cylinder", 3, 3)}));
    shapes.Chunk("EVTS", Objects({EventObject("None", 4, {}), EventObject("Many", 5, {1, 2, 3})}));

    // A geoset: its size, then "VRTX" and one vertex.
    const ByteWriter geoset = ByteWriter().U32(24).Tag("VRTX").U32(1).Zeros(12);
    MdxWriter damagedTag;
    damagedTag.Version(800).Chunk("GE\x7FS", geoset);
    damagedTag.Chunk("LITE", ObjectWithSize("LITE", "Lamp", 0));
    MdxWriter renamed;
    renamed.Version(800).Chunk("ABCD", geoset);
    MdxWriter unknown;
    unknown.Version(800).Chunk("ABCD", ByteWriter().U32(24).Tag("VRTY").U32(0));

    const Case cases[] = {
        {"one of every kind", EveryKind().Bytes(),
         "It holds 2 particle emitters, 1 ribbon, 1 light, 1 attachment, 1 event object, 4 "
         "collision shapes and 1 camera instead."},
        {"a thousand lights", many.Bytes(), "It holds 1,000 lights instead."},
        {"two chunks of a kind", two.Bytes(), "It holds 3 ribbons and 1 camera instead."},
        {"every shape type and event objects of any length", shapes.Bytes(),
         "It holds 2 event objects and 4 collision shapes instead."},
        {"nodes and empty chunks only", nothing.Bytes(), ""},
        {"a geoset chunk whose tag is damaged", damagedTag.Bytes(),
         "It holds 1 light instead. Chunk 'GE?S' (0x47457F53) at byte 16 is none of the "
         "format's: it may have been the geosets."},
        {"a chunk the format does not have that opens as a geoset", renamed.Bytes(),
         "Chunk 'ABCD' at byte 16 is none of the format's: it may have been the geosets."},
        {"a chunk the format does not have, of other bytes", unknown.Bytes(), ""},
        {"not a model file", MdxWriter("MDLY").Bytes(), ""},
        {"nothing at all", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.sentence, ContentsWithoutGeometry(c.bytes));
    }
}

// Where a chunk's objects cannot be walked to its end, the sentence claims only the objects
// walked whole, or that the chunk is there.
TEST(GeometryFreeContents, ClaimsNoMoreThanTheWalkFound) {
    const ByteWriter light = ObjectWithSize("LITE", "Light", 0);
    ByteWriter tooSmall = light;
    tooSmall.bytes[0] = 100; // less than a light's node and fields
    ByteWriter nodeTooLarge = light;
    nodeTooLarge.bytes[4] = 200; // the node runs over the light's fields
    ByteWriter nodeTooSmall = light;
    nodeTooSmall.bytes[4] = 95;
    ByteWriter pastTheChunk = light;
    pastTheChunk.bytes[0] = 145; // one byte longer than the chunk holds
    ByteWriter unknownShape = CollisionShape("Odd", 0, 7);
    ByteWriter noEventTrack = ObjectNode("Event", 0).Tag("KGTR");
    ByteWriter tooManyTimes = EventObject("Event", 0, {1, 2});
    tooManyTimes.bytes[100] = 3;

    // Each chunk is followed by an attachment, which the chunk sizes still place.
    struct Case {
        const char* what;
        const char* tag;
        std::vector<ByteWriter> objects;
        const char* sentence;
    } cases[] = {
        {"a size too small after two lights",
         "LITE",
         {light, light, tooSmall, light},
         "It holds at least 2 lights and 1 attachment instead."},
        {"a node larger than its light",
         "LITE",
         {nodeTooLarge, light},
         "It holds a chunk of lights and 1 attachment instead."},
        {"a node smaller than a node",
         "LITE",
         {light, nodeTooSmall},
         "It holds at least 1 light and 1 attachment instead."},
        {"a light past its chunk",
         "LITE",
         {light, pastTheChunk},
         "It holds at least 1 light and 1 attachment instead."},
        {"a few bytes too many",
         "LITE",
         {light, ByteWriter().U32(0)},
         "It holds at least 1 light and 1 attachment instead."},
        {"a collision shape of no known type",
         "CLID",
         {CollisionShape("Box", 0, 0), unknownShape},
         "It holds 1 attachment and at least 1 collision shape instead."},
        {"an event object without its track",
         "EVTS",
         {noEventTrack},
         "It holds 1 attachment and a chunk of event objects instead."},
        {"more times than the event object holds",
         "EVTS",
         {tooManyTimes},
         "It holds 1 attachment and a chunk of event objects instead."},
        {"a camera too small",
         "CAMS",
         {ByteWriter().U32(119).Zeros(115)},
         "It holds 1 attachment and a chunk of cameras instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MdxWriter w;
        w.Version(800);
        w.Chunk(c.tag, Objects(c.objects));
        w.Chunk("ATCH", ObjectWithSize("ATCH", "After", 9));
        EXPECT_EQ(c.sentence, ContentsWithoutGeometry(w.Bytes()));
    }
}

// A file that ends inside a chunk: what was walked before the end, never what the chunk's size
// says it would hold.
TEST(GeometryFreeContents, AFileCutShort) {
    MdxWriter w;
    w.Version(800);
    w.Chunk("PRE2", Objects({ObjectWithSize("PRE2", "A", 0), ObjectWithSize("PRE2", "B", 1),
                             ObjectWithSize("PRE2", "C", 2)}));
    const std::vector<uint8_t> whole = w.Bytes();
    const size_t emitter = 4 + 96 + 171;
    const size_t body = whole.size() - 3 * emitter;
    struct Case {
        size_t length;
        const char* sentence;
    } cases[] = {
        {whole.size(), "It holds 3 particle emitters instead."},
        {whole.size() - 1, "It holds at least 2 particle emitters instead."},
        {body + emitter, "It holds at least 1 particle emitter instead."},
        {body + 4, "It holds a chunk of particle emitters instead."},
        {body, "It holds a chunk of particle emitters instead."},
        {body - 1, ""}, // the chunk header is not all there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.sentence, ContentsWithoutGeometry(std::vector<uint8_t>(
                                  whole.begin(), whole.begin() + long(c.length))));
    }
}

} // namespace
