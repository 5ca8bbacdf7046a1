#include "checker/wildcards.h"

#include <cstdint>

#include "common/ascii_case.h"
#include "program_io/printable_text.h"
#include "program_io/wide_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnvel {

namespace {

// The characters of UTF-8 text; a byte that starts no whole character stands for itself (as
// U+DC00 and the byte), so that any name a folder holds can be matched.
std::u32string Characters(const std::string& text) {
    std::u32string characters;
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = Utf8CharacterAt(text, at, &c);
        characters += length > 0 ? c : char32_t(0xDC00 + uint8_t(text[at]));
        at += length > 0 ? length : 1;
    }
    return characters;
}

// The text's characters in one case: upper case by the system's own table on Windows, as it
// compares file names, ASCII elsewhere.
std::u32string Uppercased(const std::string& text) {
#if defined(_WIN32)
    std::wstring wide = WideOf(text, CP_UTF8);
    if (!wide.empty()) CharUpperBuffW(wide.data(), DWORD(wide.size()));
    return Characters(TextOf(wide, CP_UTF8));
#else
    std::u32string folded = Characters(text);
    for (char32_t& c : folded)
        if (c < 0x80) c = char32_t(AsciiUpper(char(c)));
    return folded;
#endif
}

} // namespace

bool HasWildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool MatchesWildcards(const std::string& pattern, const std::string& name) {
    const std::u32string p = Uppercased(pattern);
    const std::u32string n = Uppercased(name);
    // The classic walk with one remembered star: linear in the name for each star.
    size_t i = 0;
    size_t j = 0;
    size_t star = std::u32string::npos;
    size_t resume = 0;
    while (j < n.size()) {
        if (i < p.size() && (p[i] == U'?' || p[i] == n[j])) {
            ++i;
            ++j;
        } else if (i < p.size() && p[i] == U'*') {
            star = i++;
            resume = j;
        } else if (star != std::u32string::npos) {
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == U'*')
        ++i;
    return i == p.size();
}

} // namespace tarnvel
