/*
 * Records the first fault a command meets and later turns it into one line of text. The recorders
 * write through the shared pointer gNote: the reason goes in first, and a place, node name or
 * version is dropped while no reason is there. As the calls unwind, places are added from the
 * innermost outwards, and WriteFailure reads them backwards to name the outermost first.
 * FormatFailure reads the note it is handed, not gNote, and leaves it unchanged. A note must go
 * through ClearFailure before it can take another command's reason, since the first one stays.
 */
#include "common/failure.h"

#include <cstring>

#include "common/ascii_case.h"
#include "common/reason_template.h"
#include "common/sentence_parts.h"

namespace tarnvel {

namespace {

// Null until RecordFailuresIn is called, so the recorders test it before touching the note.
// Nothing here locks it: two threads that fail at once would write into the same note.
FailureNote* gNote = nullptr;

// What each kind says, as templates of common/reason_template.h. A text that begins with a
// capital letter is said as it stands; the others follow the place where the failure happened.
const char* ReasonText(FailureKind kind) {
    // The placeholders take the note's values in order, so a template must agree with the order in
    // which the numbers are passed to NoteFailure. There are four values at most, and %i uses up
    // two of them. The first character matters too: a capital makes WriteFailure leave out the
    // version and the places, while a small letter or a "%" puts the text after them.
    switch (kind) {
    case FailureKind::None:
        break;
    case FailureKind::CannotOpen:
        return "Cannot open the file.";
    case FailureKind::NoSuchFile:
        return "There is no file at this path: it may have been moved, renamed or deleted.";
    case FailureKind::AccessDenied:
        return "Access to the file is denied: this user may not read it.";
    case FailureKind::FileInUse:
        return "The file is in use by another program, which does not let it be read: close that "
               "program and open the file again.";
    case FailureKind::IsFolder:
        return "This is a folder, not a model file: open a model file inside it.";
    case FailureKind::IsDevice:
        return "This is a device, not a model file.";
    case FailureKind::IsPipe:
        return "This is a pipe, not a model file.";
    case FailureKind::EmptyFile:
        return "The file is empty.";
    case FailureKind::FileTooLarge:
        return "The file is 4 GB or larger, more than a model file can be.";
    case FailureKind::ShortRead:
        return "Only %n of the file's %n bytes could be read.";
    case FailureKind::TooShort:
        return "The file is only %b long: too short for a model file.";
    case FailureKind::NotAModel:
        return "Not a model file: it does not start with MDLX.";
    case FailureKind::TextModel:
        return "This is a text MDL model; the plug-in reads binary MDX files.";
    case FailureKind::PngImage:
        return "This is a PNG image, not a model; the plug-in reads binary MDX files.";
    case FailureKind::JpegImage:
        return "This is a JPEG image, not a model; the plug-in reads binary MDX files.";
    case FailureKind::BlpTexture:
        return "This is a BLP texture, not a model; the plug-in reads binary MDX files.";
    case FailureKind::DdsTexture:
        return "This is a DDS texture, not a model; the plug-in reads binary MDX files.";
    case FailureKind::TgaImage:
        return "This is a TGA image, not a model; the plug-in reads binary MDX files.";
    case FailureKind::ZipArchive:
        return "This is a zip archive, not a model; extract the MDX files from it and open those.";
    case FailureKind::MpqArchive:
        return "This is an MPQ archive, not a model; extract the MDX files from it and open "
               "those.";
    case FailureKind::ChunkPastEnd:
        return "The file is cut or damaged: chunk %t at byte %n declares %n bytes, but the file "
               "ends at byte %n.";
    case FailureKind::DamagedAfterChunk:
        return "The file is damaged after chunk %t at byte %n, which declares %n bytes: the bytes "
               "at %n are not the start of a chunk.";
    case FailureKind::MagicDamaged:
        return "The file is damaged: it starts with %t instead of MDLX, though a model's chunks "
               "follow.";
    case FailureKind::SecondChunk:
        return "The file is damaged: chunk %t at byte %n repeats the one at byte %n, and a model "
               "holds one of each.";
    case FailureKind::ChunkHeaderCut:
        return "The file ends inside a chunk header at byte %n: it holds %n bytes from there, and "
               "a "
               "chunk header takes 8.";
    case FailureKind::FileEnds:
        return "the file ends at byte %n, but this needs bytes up to %n.";
    // With the values 3, Vertices, 500 and 480 this reads "declares 3 vertices, up to byte 500,
    // but the file ends at byte 480."
    case FailureKind::CountPastEnd:
        return "%i, up to byte %n, but the file ends at byte %n.";
    case FailureKind::TooManyItems:
        return "%i, more than a model can hold.";
    case FailureKind::UnknownSubChunk:
        return "not a sub-chunk that a geoset holds.";
    case FailureKind::UnknownTrack:
        return "not a track that a node holds.";
    case FailureKind::MaterialTooSmall:
        return "declares %n bytes; a material has at least 12.";
    case FailureKind::LayerTooSmall:
        return "declares %n bytes; a version %v layer has at least %n.";
    case FailureKind::LayerPastMaterial:
        return "declares %n bytes, past the end of its material at byte %n.";
    case FailureKind::RecordPastChunk:
        return "declares %n bytes, up to byte %n, past the end of its chunk at byte %n.";
    case FailureKind::ReachesPastChunk:
        return "reaches byte %n, past the end of its chunk at byte %n.";
    case FailureKind::MaterialFieldsPastSize:
        return "declares %n bytes, but its fields before the layers take %n.";
    case FailureKind::LayersPastMaterial:
        return "declares %n layers, but the material ends at byte %n after %n of them.";
    case FailureKind::MatrixGroupsPastIndices:
        return "its matrix groups take %n matrix indices, but it declares %n.";
    case FailureKind::VertexNotFinite:
        return "vertex %n (of %n, counted from 0) has a coordinate that is not a finite number.";
    case FailureKind::VertexTooLarge:
        return "vertex %n (of %n, counted from 0) has a coordinate beyond 10^28 or -10^28, too "
               "far out to turn the model upright.";
    case FailureKind::TexCoordNotFinite:
        return "texture coordinate %n (of %n, counted from 0) is not a finite number.";
    case FailureKind::PivotNotFinite:
        return "pivot point %n (of %n, counted from 0) has a coordinate that is not a finite "
               "number.";
    case FailureKind::PivotTooLarge:
        return "pivot point %n (of %n, counted from 0) has a coordinate beyond 10^28 or -10^28, "
               "too far out to turn the model upright.";
    case FailureKind::NoGeometry:
        return "No geometry found.";
    case FailureKind::InfluencesPastBound:
        return "The vertex influences would need %b: more than a file of %b can describe.";
    case FailureKind::MemoryPastBound:
        return "Reading the model would take at least %b of memory: more than the %b that a file "
               "of %b may take.";
    case FailureKind::OutOfMemory:
        return "Not enough memory for the model (%b).";
    case FailureKind::NoDialogModule:
        return "The host gave no module to show the import dialog from.";
    case FailureKind::TooManyVertices:
        return "The model has %n vertices, more than the host can number.";
    case FailureKind::HostRefusedVertices:
        return "The host refused a new vertex array of %n vertices.";
    case FailureKind::HostRefusedMaterial:
        return "The host refused material %n.";
    case FailureKind::HostRefusedGroup:
        return "The host refused the group of geoset %n.";
    case FailureKind::HostRefusedMesh:
        return "The host refused the mesh of geoset %n.";
    case FailureKind::HostRefusedFaces:
        return "The host refused %n faces for geoset %n.";
    case FailureKind::HostRefusedJoint:
        return "The host refused joint %n.";
    case FailureKind::GroupOutOfRange:
        return "Geoset %n has no group in the host, which holds %n groups.";
    case FailureKind::MaterialOutOfRange:
        return "Geoset %n uses material %n (counted from 0), but the host holds %n materials.";
    case FailureKind::CornerPastVertices:
        return "Geoset %n, face %n uses vertex %n (counted from 0), but the geoset has %n "
               "vertices.";
    case FailureKind::CornerWithoutTexture:
        return "Geoset %n, face %n uses vertex %n (counted from 0), but the geoset has texture "
               "coordinates for %n vertices.";
    }
    // Reached for None, so formatting a cleared note still gives a full sentence, and for a value
    // outside the enum. The switch has no default, which lets a compiler that warns of unhandled
    // enumerators point out a new kind without a text.
    return "The command failed for a reason it did not record.";
}

const char* PlaceName(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::Chunk:
        return "chunk";
    case PlaceKind::SubChunk:
        return "sub-chunk";
    case PlaceKind::Track:
        return "track";
    case PlaceKind::Geoset:
        return "geoset";
    case PlaceKind::Material:
        return "material";
    case PlaceKind::Layer:
        return "layer";
    case PlaceKind::Bone:
        return "bone";
    case PlaceKind::Helper:
        return "helper";
    case PlaceKind::GeosetAnimation:
        return "geoset animation";
    }
    return "place";
}

// For these kinds the place's value is a chunk tag and its offset is told; for the others the
// value is an index and the offset is ignored. A new tagged kind has to be added here, or its tag
// would be printed as a number.
bool IsTagged(PlaceKind kind) {
    return kind == PlaceKind::Chunk || kind == PlaceKind::SubChunk || kind == PlaceKind::Track;
}

// Whether a node's name can be told: not empty and all printable ASCII.
bool IsTellable(const char* name) {
    // Without this an unnamed bone would be told with empty quotes after its index.
    if (name[0] == '\0') return false;
    // One unfit byte rejects the whole name, because Place writes it with Text, which escapes
    // nothing, and the note promises plain ASCII. The casts keep bytes from 0x80 up from turning
    // negative where char is signed.
    for (const char* c = name; *c != '\0'; ++c)
        if (uint8_t(*c) >= 0x80 || !IsPrintable(uint8_t(*c))) return false;
    return true;
}

// name is the node's name to tell after a bone or helper place, or null.
void Place(TextOut& out, const FailurePlace& place, const char* name) {
    // Gives, for example, "geoset 3" for an index, "bone 5 'Arm'" when a name is passed, or "chunk
    // 'GEOS' at byte 1,204" for a tagged place.
    out.Text(PlaceName(place.kind));
    out.Char(' ');
    if (IsTagged(place.kind)) {
        out.Tag(place.value);
        out.Text(" at byte ");
        out.Number(place.offset);
        return;
    }
    out.Number(place.value);
    if (name != nullptr && (place.kind == PlaceKind::Bone || place.kind == PlaceKind::Helper)) {
        out.Text(" '");
        out.Text(name);
        out.Char('\'');
    }
}

} // namespace

// Keeps the pointer alone: the caller owns the note, must keep it alive while failures can be
// recorded, and must have cleared it, as nothing is reset here.
void RecordFailuresIn(FailureNote* note) {
    gNote = note;
}

// Only the first reason is kept, since it is nearest to the cause; one noted later, while the
// calls unwind, changes nothing. The answer is 0 whether or not anything was stored, so that
// TARNVEL_CHECK can return it directly as the failed result.
int NoteFailure(FailureKind kind, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    if (gNote != nullptr && gNote->kind == FailureKind::None) {
        gNote->kind = kind;
        gNote->values[0] = a;
        gNote->values[1] = b;
        gNote->values[2] = c;
        gNote->values[3] = d;
    }
    return 0;
}

int NoteFailure(PlaceKind kind, uint32_t value, uint32_t offset) {
    // A place without a reason would linger in the note and be told with some later failure, so it
    // is dropped.
    if (gNote == nullptr || gNote->kind == FailureKind::None) return 0;
    const uint32_t capacity = uint32_t(sizeof gNote->places / sizeof gNote->places[0]);
    // When the array is full, further places are dropped. They come from the outer calls, so the
    // innermost four, which pin the fault down best, are those that stay.
    if (gNote->placeCount < capacity) gNote->places[gNote->placeCount++] = {kind, value, offset};
    return 0;
}

int NoteFailureNodeName(const uint8_t* name, size_t width) {
    // The first name stays. An empty name leaves nodeName[0] at NUL, so a later call may still
    // fill it.
    if (gNote == nullptr || gNote->kind == FailureKind::None || gNote->nodeName[0] != '\0')
        return 0;
    // One byte is held back for the NUL: the 81-byte field takes 80 characters, and a longer name
    // is cut there.
    const size_t capacity = sizeof gNote->nodeName - 1;
    size_t length = 0;
    // The bounds are tested before the byte is read, so a field filled to its full width without a
    // NUL is not read past its end.
    while (length < width && length < capacity && name[length] != 0) {
        gNote->nodeName[length] = char(name[length]);
        ++length;
    }
    gNote->nodeName[length] = '\0';
    return 0;
}

// Unlike the other recorders this does not ask for a reason, because TARNVEL_CHECK calls it just
// before NoteFailure stores one. The check that first met the fault therefore wins over those that
// pass it up. The text is not copied, so file must outlive the note, as a __FILE__ literal does.
void NoteFailureSite(const char* file, uint32_t line) {
    if (gNote == nullptr || gNote->sourceFile != nullptr) return;
    gNote->sourceFile = file;
    gNote->sourceLine = line;
}

// Version 0 doubles as "none recorded", so the first version other than 0 stays and a later one is
// ignored.
int NoteFailureVersion(uint32_t version, bool unknown) {
    if (gNote != nullptr && gNote->kind != FailureKind::None && gNote->version == 0) {
        gNote->version = version;
        gNote->versionUnknown = unknown;
    }
    return 0;
}

// All zeros is the empty state the recorders test for: kind None, no places, version 0, an empty
// name and no source file. A member added to FailureNote must also mean "nothing" when zero, and
// must stay plain data for memset to be valid.
void ClearFailure(FailureNote& note) {
    std::memset(&note, 0, sizeof note);
}

namespace {

// One attempt at the note's text; name is the node's name to tell, or null.
void WriteFailure(const FailureNote& note, const char* name, TextOut& out) {
    char* text = out.text;
    const char* reason = ReasonText(note.kind);
    // A template that starts with "%i" counts as following its place, even though its first word
    // comes from the expansion.
    const bool standsAlone = reason[0] >= 'A' && reason[0] <= 'Z';
    if (!standsAlone) {
        // The version of a newer file, then the places, outermost first: "Version 1000 file,
        // chunk 'GEOS' at byte 120, geoset 3, sub-chunk 'VRTX' at byte 400: ...". A reason that
        // names the version itself needs no more, unless the version is none of the format's:
        // then its word is as likely the damage as what the reason found.
        const bool version =
            note.version != 0 && (note.kind != FailureKind::LayerTooSmall || note.versionUnknown);
        if (version) {
            out.Text(note.versionUnknown ? "Unknown version " : "Version ");
            // Written without separators, so the text says "Version 1000" and not "Version 1,000".
            out.Plain(note.version);
            if (note.versionUnknown)
                out.Text(" (the version word may be damaged)");
            else
                out.Text(" file");
            out.Text(note.placeCount > 0 ? ", " : ": ");
        }
        // Counts from placeCount down to 1 and indexes with i - 1, so the unsigned counter never
        // wraps below 0.
        for (uint32_t i = note.placeCount; i > 0; --i) {
            const size_t start = out.length;
            Place(out, note.places[i - 1], name);
            // The outermost place opens the sentence unless a version came before it: "Geoset 3,
            // ...". The length test covers a full buffer, where Place wrote nothing and
            // text[start] holds no character of this text.
            if (!version && i == note.placeCount && out.length > start)
                text[start] = AsciiUpper(text[start]);
            out.Text(i > 1 ? ", " : ": ");
        }
    }
    // Still 0 here when neither a version nor a place was written. The capital is set after the
    // expansion, so it also works when the template starts with a placeholder: "declares 3
    // vertices" becomes "Declares 3 vertices".
    const size_t reasonStart = out.length;
    ExpandReasonTemplate(reason, note.values, 4, nullptr, out);
    // A reason that follows no place starts the sentence.
    if (!standsAlone && reasonStart == 0 && out.length > 0) text[0] = AsciiUpper(text[0]);
}

} // namespace

size_t FormatFailure(const FailureNote& note, char* text, size_t capacity) {
    if (text == nullptr || capacity == 0) return 0;
    // A node is named by its name too when it has one that can be told and the whole text still
    // fits; otherwise by its index alone.
    char name[sizeof note.nodeName];
    // Works on a copy because the note is const; the NUL forced into the last byte ends the name
    // even if the note's field was filled without one.
    std::memcpy(name, note.nodeName, sizeof name);
    name[sizeof name - 1] = '\0';
    TextOut out{text, capacity, 0};
    // The first attempt writes straight into the caller's buffer. If anything was cut, the fresh
    // TextOut starts again at the first character with the cut flag down, and the second attempt
    // overwrites the first.
    if (IsTellable(name)) {
        WriteFailure(note, name, out);
        if (!out.cut) {
            text[out.length] = '\0';
            return out.length;
        }
        out = TextOut{text, capacity, 0};
    }
    // This attempt may be cut as well, and then the shortened text is what the caller gets.
    // TextOut holds back one byte, so the NUL at out.length is inside the buffer even for a
    // capacity of 1.
    WriteFailure(note, nullptr, out);
    text[out.length] = '\0';
    return out.length;
}

} // namespace tarnvel
