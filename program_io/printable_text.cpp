/*
 * Decodes UTF-8 strictly, one character at a time, and copies a text with a question mark for
 * whatever is not a whole printable character. PrintableText advances by the length
 * Utf8CharacterAt returns and takes 0 to mean a single bad byte.
 */
#include "program_io/printable_text.h"

#include <cstdint>

#include "common/sentence_parts.h"

namespace tarnvel {

size_t Utf8CharacterAt(const std::string& text, size_t at, char32_t* character) {
    const uint8_t lead = uint8_t(text[at]);
    if (lead < 0x80) {
        *character = lead;
        return 1;
    }
    const size_t length = lead > 0xF4    ? 0
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    if (length == 0 || length > text.size() - at) return 0;
    // Keeps the lead byte's payload bits. For 0xC3 0xA9 the length is 2 and the mask 0x1F, so c
    // starts as 3 and ends as 3 << 6 | 0x29 = 0xE9.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = uint8_t(text[at + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = c << 6 | (next & 0x3F);
    }
    // The shortest form only, and no surrogate halves.
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *character = c;
    return length;
}

std::string PrintableText(const std::string& text) {
    std::string printable;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = Utf8CharacterAt(text, at, &c);
        // A control is one mark; a byte of no character, one each.
        if (length > 0 && IsPrintable(c))
            printable.append(text, at, length);
        else
            printable += '?';
        // Stepping one byte past a bad one keeps the loop moving and lets a good character right
        // after it still be decoded.
        at += length > 0 ? length : 1;
    }
    return printable;
}

} // namespace tarnvel
