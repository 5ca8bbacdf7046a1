// The pieces the checker's sentences are made of: counts with their nouns, and lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnvel {

// The number with a comma between groups of three digits: "48,360".
std::string WithSeparators(uint64_t n);

// The number and its noun, singular after 1: "1 vertex", "2,048 vertices".
std::string Counted(uint64_t n, const char* singular, const char* plural);

// The items joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListOf(const std::vector<std::string>& items);

} // namespace tarnvel
