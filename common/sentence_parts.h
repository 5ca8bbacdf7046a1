// The parts that the plug-in's reasons and its programs' sentences share: a number with a comma
// between groups of three digits, the noun that follows a count, and which characters a line may
// show as they are. Nothing here allocates: the reasons are written into the host's fixed field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

// Room for any 64-bit number, its separators and a NUL: 20 digits and 6 commas.
constexpr size_t kNumberTextSize = 27;

// The digits of value and a NUL, with a comma between groups of three when separated
// ("48,360"); answers the length. Inline, so that the texture converter, which links none of the
// plug-in's code, says its numbers alike.
inline size_t WriteNumber(uint64_t value, bool separated, char (&text)[kNumberTextSize]) {
    // From the last digit back.
    char reversed[kNumberTextSize];
    size_t n = 0;
    do {
        if (separated && n % 4 == 3) reversed[n++] = ',';
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i)
        text[i] = reversed[n - 1 - i];
    text[n] = '\0';
    return n;
}

// The noun after a count: the singular after 1 alone ("1 vertex", "0 vertices").
inline const char* NounFor(uint64_t count, const char* singular, const char* plural) {
    return count == 1 ? singular : plural;
}

// Room for a four-byte tag as a line names it ("'AB?D' (0x41420044)") and a NUL.
constexpr size_t kTagTextSize = 20;

// A file's four-byte tag (a chunk's, a texture's FourCC), its first byte in the word's lowest, as
// a line names it: its four characters in quotes when all are printable; else its printable ones,
// '?' for the others, beside the bytes in hexadecimal, or the hexadecimal alone when none is
// printable: no byte of the file reaches a line unescaped. Answers the length.
inline size_t WriteTag(uint32_t word, char (&text)[kTagTextSize]) {
    const auto shown = [](uint32_t c) { return c >= 0x21 && c <= 0x7E && c != '\''; };
    size_t n = 0;
    int printable = 0;
    for (int i = 0; i < 4; ++i)
        printable += shown((word >> (8 * i)) & 0xFF) ? 1 : 0;
    if (printable > 0) {
        text[n++] = '\'';
        for (int i = 0; i < 4; ++i) {
            const uint32_t c = (word >> (8 * i)) & 0xFF;
            text[n++] = shown(c) ? char(c) : '?';
        }
        text[n++] = '\'';
        if (printable < 4) {
            text[n++] = ' ';
            text[n++] = '(';
        }
    }
    if (printable < 4) {
        // The bytes in file order, as a hex dump shows them.
        text[n++] = '0';
        text[n++] = 'x';
        for (int i = 0; i < 4; ++i) {
            const uint32_t c = (word >> (8 * i)) & 0xFF;
            text[n++] = "0123456789ABCDEF"[c >> 4];
            text[n++] = "0123456789ABCDEF"[c & 0xF];
        }
        if (printable > 0) text[n++] = ')';
    }
    text[n] = '\0';
    return n;
}

// Whether a character may stand in a line as it is: it is none of the controls, ASCII's (below
// 0x20, and 0x7F) or those of the C1 block (0x80 to 0x9F).
inline bool IsPrintable(char32_t c) {
    return c >= 0x20 && (c < 0x7F || c >= 0xA0);
}

} // namespace tarnvel
