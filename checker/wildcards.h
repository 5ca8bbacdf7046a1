// Wildcards in the names a check is given. Windows' command prompts hand a program "*.mdx" as
// it is typed, so the checker expands it; elsewhere the shell has already expanded what it
// matched. Only the last part of a path may hold them: "*" stands for any run of characters,
// "?" for one. A name matches case-insensitively, as Windows finds files, and by its long name
// alone (the system's own search also tries 8.3 names, so that "*.mdx" would find a.mdxold).
#pragma once

#include <string>

namespace tarnvel {

// Whether a name (UTF-8) holds "*" or "?".
bool HasWildcards(const std::string& name);

// Whether the name matches the pattern, both UTF-8.
bool MatchesWildcards(const std::string& pattern, const std::string& name);

} // namespace tarnvel
