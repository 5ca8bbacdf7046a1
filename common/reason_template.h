// The reasons' templates, written out: the one expander that the plug-in's reasons and the
// texture converter's share. In a template, %n is the next number written in full with thousands
// separators, %d the same taken as signed, %v a version (no separators), %b the next number as a
// size in bytes, %t the next number as a chunk tag, %i the next two numbers as a count and what it
// counts ("declares 3 vertices", "claims 1 key"), %c the next number as a count of channels ("one
// channel", "3 channels"), and %s the detail, the words of a system or a library; a noun right
// after a %n or %d of 1 is said in the singular ("1 byte"). Nothing here allocates: the reasons
// are written into the host's fixed field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

// Appends to a fixed buffer, dropping what does not fit; the text is plain ASCII, so any cut is
// at a character boundary.
struct TextOut {
    char* text;
    size_t capacity;
    size_t length;
    bool cut = false; // a character did not fit

    void Char(char c);
    void Text(const char* s);
    void Number(uint64_t value); // with thousands separators
    void Plain(uint64_t value);  // without
    void Signed(int64_t value);
    // Bytes as a person reads them: "412 bytes", "22 KB", "3.1 GB", one decimal below 10.
    void Size(uint64_t bytes);
    // A chunk's tag as common/sentence_parts.h's WriteTag names it: no byte of the file reaches
    // the host unescaped.
    void Tag(uint64_t value);
    // A count of channels in words: "one channel", "3 channels".
    void Channels(uint64_t count);
};

// Writes the template into out, taking its numbers from the valueCount values in order (0 past
// them) and its %s from detail (nothing when null).
void ExpandReasonTemplate(const char* text, const uint64_t* values, size_t valueCount,
                          const char* detail, TextOut& out);

} // namespace tarnvel
