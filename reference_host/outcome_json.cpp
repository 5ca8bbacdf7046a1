/*
 * Writes one import's outcome and the resulting host model as a single JSON text, built by
 * appending to one string. OutcomeJson sets the order of the top-level keys and hands each value
 * to a helper that writes it complete; the commas and line breaks between values are left to the
 * caller. The file's path is written as UTF-8, while the other texts go out byte by byte, so that
 * bytes in any encoding give valid JSON.
 */
#include "reference_host/outcome_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

void AppendInt(std::string& out, long long value) {
    out += std::to_string(value);
}

// A command result, or null when the command was never issued.
void AppendResult(std::string& out, int32_t result) {
    if (result == kNotRun)
        out += "null";
    else
        AppendInt(out, result);
}

// Takes any range of floats, so positions, pivots, rotations and texture coordinates share it. The
// values 1 and 0.5 give [1, 0.5].
template <typename Floats>
void AppendFloatArray(std::string& out, const Floats& values) {
    out += '[';
    bool first = true;
    for (float value : values) {
        if (!first) out += ", ";
        first = false;
        AppendJsonFloat(out, value);
    }
    out += ']';
}

void AppendStringArray(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonString(out, texts[i]);
    }
    out += ']';
}

// Writes the key and its colon only; the caller must append exactly one value next.
void AppendKey(std::string& out, const char* key) {
    AppendJsonString(out, key);
    out += ": ";
}

// Written after a failed registration too: the result is then null if the plug-in was never
// called, and the texts are whatever the outcome holds.
void AppendRegister(std::string& out, const RunOutcome& outcome) {
    out += "{";
    AppendKey(out, "result");
    AppendResult(out, outcome.registerResult);
    out += ", ";
    AppendKey(out, "extension");
    AppendJsonString(out, outcome.extension);
    out += ", ";
    AppendKey(out, "description");
    AppendJsonString(out, outcome.description);
    out += ", ";
    AppendKey(out, "version");
    AppendJsonString(out, outcome.versionText);
    out += ", ";
    AppendKey(out, "fileType");
    AppendJsonString(out, outcome.fileTypeName);
    out += "}";
}

void AppendDialog(std::string& out, const RunOutcome& outcome) {
    if (!outcome.dialogShown) {
        out += "null";
        return;
    }
    const DialogContents& dialog = outcome.dialog;
    out += "{\n    ";
    AppendKey(out, "caption");
    AppendJsonString(out, dialog.caption);
    out += ",\n    ";
    AppendKey(out, "labels");
    out += "{";
    // Names and texts are matched by index, so the label names must stay in the order of the label
    // ids that ReadDialog followed.
    for (size_t i = 0; i < kDialogLabelNames.size(); ++i) {
        if (i > 0) out += ", ";
        AppendKey(out, kDialogLabelNames[i]);
        AppendJsonString(out, dialog.labels[i]);
    }
    out += "},\n    ";
    AppendKey(out, "lists");
    out += "{";
    for (size_t i = 0; i < kDialogListNames.size(); ++i) {
        out += i > 0 ? ",\n      " : "\n      ";
        AppendKey(out, kDialogListNames[i]);
        AppendStringArray(out, dialog.lists[i]);
    }
    out += "\n    }\n  }";
}

// An array of one element per line, each written by append.
template <typename Items, typename Append>
void AppendLines(std::string& out, const Items& items, const char* indent, Append append) {
    // An empty array stays on one line, without the line breaks of the general form.
    if (items.empty()) {
        out += "[]";
        return;
    }
    out += "[";
    for (size_t i = 0; i < items.size(); ++i) {
        out += i > 0 ? ",\n" : "\n";
        // indent is that of the line on which the array opens, and elements go two spaces deeper.
        // With an indent of four, meshes start at six; their faces are therefore given six and
        // start at eight.
        out += indent;
        out += "  ";
        append(items[i]);
    }
    out += "\n";
    out += indent;
    out += "]";
}

// Writes what the host holds at the time of the call, whether or not the import succeeded.
// Material, group, vertex and parent numbers go out unchanged, as the host stores them.
void AppendModel(std::string& out, const ReferenceHostModel& host) {
    out += "{\n    ";
    AppendKey(out, "materials");
    AppendLines(out, host.materials(), "    ", [&](const RefMaterial& material) {
        out += "{";
        AppendKey(out, "name");
        AppendJsonString(out, material.name);
        out += ", ";
        AppendKey(out, "textures");
        out += "[";
        for (size_t t = 0; t < material.textures.size(); ++t) {
            if (t > 0) out += ", ";
            out += "{";
            AppendKey(out, "path");
            AppendJsonString(out, material.textures[t].path);
            out += ", ";
            AppendKey(out, "flags");
            AppendInt(out, material.textures[t].flags);
            out += "}";
        }
        out += "]}";
    });
    out += ",\n    ";
    AppendKey(out, "vertices");
    AppendLines(out, host.vertices(), "    ", [&](const RefVertex& vertex) {
        out += "{";
        AppendKey(out, "position");
        AppendFloatArray(out, vertex.position);
        out += ", ";
        AppendKey(out, "influences");
        out += "[";
        for (size_t i = 0; i < vertex.influences.size(); ++i) {
            if (i > 0) out += ", ";
            // Each influence is a pair of node and weight, in the order the vertex holds them.
            out += "[";
            AppendInt(out, vertex.influences[i].node);
            out += ", ";
            AppendJsonFloat(out, vertex.influences[i].weight);
            out += "]";
        }
        out += "]}";
    });
    out += ",\n    ";
    AppendKey(out, "groups");
    AppendStringArray(out, host.groups());
    out += ",\n    ";
    AppendKey(out, "meshes");
    AppendLines(out, host.meshes(), "    ", [&](const RefMesh& mesh) {
        out += "{";
        AppendKey(out, "faces");
        AppendLines(out, mesh.faces, "      ", [&](const RefFace& face) {
            out += "{";
            AppendKey(out, "material");
            AppendInt(out, face.material);
            out += ", ";
            AppendKey(out, "group");
            AppendInt(out, face.group);
            out += ", ";
            AppendKey(out, "vertices");
            out += "[";
            for (size_t k = 0; k < face.vertices.size(); ++k) {
                if (k > 0) out += ", ";
                AppendInt(out, face.vertices[k]);
            }
            out += "], ";
            AppendKey(out, "uvs");
            out += "[";
            // Texture coordinates follow the order of the face's vertices array as stored, one
            // inner array for each entry.
            for (size_t k = 0; k < face.uvs.size(); ++k) {
                if (k > 0) out += ", ";
                AppendFloatArray(out, face.uvs[k]);
            }
            out += "]}";
        });
        out += "}";
    });
    out += ",\n    ";
    AppendKey(out, "joints");
    AppendLines(out, host.joints(), "    ", [&](const RefJoint& joint) {
        out += "{";
        AppendKey(out, "name");
        AppendJsonString(out, joint.name);
        out += ", ";
        AppendKey(out, "parent");
        AppendInt(out, joint.parent);
        out += ", ";
        AppendKey(out, "pivot");
        AppendFloatArray(out, joint.pivot);
        out += ", ";
        AppendKey(out, "rotation");
        AppendFloatArray(out, joint.rotation);
        out += "}";
    });
    out += "\n  }";
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    switch (byte) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\b':
        out += "\\b";
        break;
    case '\f':
        out += "\\f";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        if (byte < 0x20 || byte >= 0x80) {
            out += "\\u00";
            // The high four bits give the first digit and the low four the second: 0x1F gives 1
            // and f.
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += static_cast<char>(byte);
        }
    }
}

// The length of the UTF-8 sequence of two to four bytes that starts at text[i], or 0 when none
// does (a single byte, an overlong form, a surrogate, past U+10FFFF, or cut).
size_t Utf8SequenceAt(const std::string& text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone tells the length. A continuation byte, 0x80 to 0xBF, falls through to 0
    // like plain ASCII, so no sequence can start in the middle of another.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The length is checked against the end of the text before the loop below reads any following
    // byte.
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    uint32_t code = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits. For E2 82 AC the code goes from 2 to 130 to 8364,
        // which is U+20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    // The smallest code point that needs each length, indexed by that length. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

// Treats the text as bytes of unknown encoding: even valid UTF-8 is escaped one byte at a time, so
// a two-byte character becomes two escapes.
void AppendJsonString(std::string& out, const std::string& bytes) {
    out += '"';
    for (char c : bytes)
        AppendEscapedByte(out, static_cast<unsigned char>(c));
    out += '"';
}

// Keeps valid UTF-8 readable and escapes the rest, so the output is valid UTF-8 whatever comes in.
void AppendJsonText(std::string& out, const std::string& utf8) {
    out += '"';
    for (size_t i = 0; i < utf8.size();) {
        const size_t length = Utf8SequenceAt(utf8, i);
        if (length > 0) {
            out.append(utf8, i, length);
            i += length;
        } else {
            AppendEscapedByte(out, static_cast<unsigned char>(utf8[i++]));
        }
    }
    out += '"';
}

void AppendJsonFloat(std::string& out, float value) {
    // JSON has no numbers for NaN and the infinities, so they are written as strings; a reader
    // must accept either kind where a float is expected.
    if (std::isnan(value)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "\"-inf\"" : "\"inf\"";
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // whatever the locale: 0.1f gives 0.1. The buffer is ample for that form. No NUL is written,
    // so the end must come from written.ptr.
    std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

// The same keys are present for every outcome: a command that was not issued and a dialog that was
// not shown are null, and the model is written even then.
std::string OutcomeJson(const std::string& file, const RunOutcome& outcome,
                        const ReferenceHostModel& host) {
    std::string out = "{\n  ";
    AppendKey(out, "file");
    AppendJsonText(out, file);
    out += ",\n  ";
    AppendKey(out, "register");
    AppendRegister(out, outcome);
    out += ",\n  ";
    AppendKey(out, "read");
    AppendResult(out, outcome.read);
    out += ",\n  ";
    AppendKey(out, "message");
    AppendJsonString(out, outcome.message);
    out += ",\n  ";
    AppendKey(out, "dialog");
    AppendDialog(out, outcome);
    out += ",\n  ";
    AppendKey(out, "import");
    AppendResult(out, outcome.import);
    out += ",\n  ";
    AppendKey(out, "model");
    AppendModel(out, host);
    out += "\n}\n";
    return out;
}
