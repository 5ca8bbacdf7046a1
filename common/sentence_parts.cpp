/*
 * Writes a number as decimal text, digits gathered backwards and then reversed.
 */
#include "common/sentence_parts.h"

namespace tarnvel {

size_t WriteNumber(uint64_t value, bool separated, char (&text)[kNumberTextSize]) {
    // From the last digit back.
    char reversed[kNumberTextSize];
    size_t n = 0;
    do {
        // Commas land at indices 3, 7, 11: 48360 gathers as "063,84", reversed to "48,360".
        if (separated && n % 4 == 3) reversed[n++] = ',';
        reversed[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i)
        text[i] = reversed[n - 1 - i];
    text[n] = '\0';
    return n;
}

} // namespace tarnvel
