/*
 * Converts in two passes: the first call asks the system for the length, the second fills a string
 * of exactly that size, with the same code page and flags so that the lengths agree.
 */
#include "program_io/wide_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnvel {

#if defined(_WIN32)

std::wstring WideOf(const std::string& text, unsigned codePage, unsigned long flags) {
    // The system calls fail on a length of 0, so empty text is answered before them.
    if (text.empty()) return {};
    const int length = int(text.size());
    const int wide = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring result(size_t(wide), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), length, result.data(), wide);
    return result;
}

std::string TextOf(const std::wstring& wide, unsigned codePage, unsigned long flags,
                   bool* usedDefault) {
    // Cleared first, so that the early returns for empty or unconvertible text leave it false.
    if (usedDefault != nullptr) *usedDefault = false;
    if (wide.empty()) return {};
    // Neither the answer nor the flags that go with it are allowed for UTF-8.
    BOOL used = FALSE;
    BOOL* asked = usedDefault != nullptr && codePage != CP_UTF8 ? &used : nullptr;
    const int length = int(wide.size());
    const int bytes =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, asked);
    if (bytes <= 0) return {};
    std::string result(size_t(bytes), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, result.data(), bytes, nullptr, asked);
    if (usedDefault != nullptr) *usedDefault = used != FALSE;
    return result;
}

#endif

} // namespace tarnvel
