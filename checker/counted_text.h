// The pieces the checker's sentences are made of: counts with their nouns, lists, and text from
// a file or a path made printable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The number with a comma between groups of three digits: "48,360".
std::string WithSeparators(uint64_t n);

// The number and its noun, singular after 1: "1 vertex", "2,048 vertices".
std::string Counted(uint64_t n, const char* singular, const char* plural);

// The items joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& items);

// The length of the whole UTF-8 character at text[at], at < text.size(), and the character; 0
// when the byte there starts none.
size_t Utf8CharacterAt(const std::string& text, size_t at, char32_t* character);

// The text (UTF-8) with each byte that starts no whole character, and each control character,
// written as '?': names and paths come from files and hosts in any code page, and a line is
// printable UTF-8.
std::string PrintableText(const std::string& text);
