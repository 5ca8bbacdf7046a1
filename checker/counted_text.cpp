/*
 * Turns counts and lists into text; Counted takes its digits from WithSeparators, so both group
 * thousands alike.
 */
#include "checker/counted_text.h"

#include "common/sentence_parts.h"

namespace tarnvel {

std::string WithSeparators(uint64_t n) {
    char digits[kNumberTextSize];
    WriteNumber(n, true, digits);
    return digits;
}

std::string Counted(uint64_t n, const char* singular, const char* plural) {
    return WithSeparators(n) + " " + NounFor(n, singular, plural);
}

std::string ListOf(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // With 3 items, i = 1 adds ", " and i = 2, the last, adds " and ".
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace tarnvel
