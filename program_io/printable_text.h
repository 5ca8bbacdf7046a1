// Text from files and hosts as a line may show it: names and paths come in any code page, and
// every line the programs write is printable UTF-8.
#pragma once

#include <cstddef>
#include <string>

namespace tarnvel {

// The length of the whole UTF-8 character at text[at], at < text.size(), and the character; 0
// when the byte there starts none.
size_t Utf8CharacterAt(const std::string& text, size_t at, char32_t* character);

// The text (UTF-8) with each byte that starts no whole character, and each control character,
// written as '?'.
std::string PrintableText(const std::string& text);

} // namespace tarnvel
