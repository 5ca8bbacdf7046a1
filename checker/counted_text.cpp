#include "checker/counted_text.h"

namespace tarnvel {

std::string WithSeparators(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string Counted(uint64_t n, const char* singular, const char* plural) {
    return WithSeparators(n) + " " + (n == 1 ? singular : plural);
}

std::string ListOf(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

} // namespace tarnvel
