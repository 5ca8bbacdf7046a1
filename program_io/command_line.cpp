#include "program_io/command_line.h"

namespace tarnvel {

std::vector<std::string> SplitCommandLine(const std::string& line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        while (at < line.size() && blank(line[at]))
            ++at;
        if (at == line.size()) break;
        std::string word;
        bool quoted = false;
        for (; at < line.size() && (quoted || !blank(line[at])); ++at) {
            if (line[at] == '\\') {
                size_t run = 0;
                while (at + run < line.size() && line[at + run] == '\\')
                    ++run;
                const bool beforeQuote = at + run < line.size() && line[at + run] == '"';
                // Before a quote, pairs are halved and an odd one left over is a folder's
                // trailing backslash, kept.
                word.append(beforeQuote ? (run + 1) / 2 : run, '\\');
                at += run - 1;
            } else if (line[at] == '"') {
                quoted = !quoted;
            } else {
                word += line[at];
            }
        }
        words.push_back(word);
    }
    // The program's name goes by the same rules: none holds a quote, nor a backslash before one.
    if (!words.empty()) words.erase(words.begin());
    return words;
}

} // namespace tarnvel
