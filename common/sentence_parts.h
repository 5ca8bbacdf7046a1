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

// Whether a character may stand in a line as it is: it is none of the controls, ASCII's (below
// 0x20, and 0x7F) or those of the C1 block (0x80 to 0x9F).
inline bool IsPrintable(char32_t c) {
    return c >= 0x20 && (c < 0x7F || c >= 0xA0);
}

} // namespace tarnvel
