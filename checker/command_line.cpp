#include "checker/command_line.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program's name ends at the first blank outside quotes; its quotes only group.
size_t AfterProgramName(const std::string& line) {
    bool quoted = false;
    size_t at = 0;
    for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
        if (line[at] == '"') quoted = !quoted;
    }
    return at;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> arguments;
    size_t at = AfterProgramName(line);
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size()) break;
        std::string argument;
        bool quoted = false;
        for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at) {
            if (line[at] == '\\') {
                size_t run = 0;
                while (at + run < line.size() && line[at + run] == '\\')
                    ++run;
                const bool beforeQuote = at + run < line.size() && line[at + run] == '"';
                // Before a quote, pairs are halved and an odd one left over is a folder's
                // trailing backslash, kept.
                argument.append(beforeQuote ? (run + 1) / 2 : run, '\\');
                at += run - 1;
            } else if (line[at] == '"') {
                quoted = !quoted;
            } else {
                argument += line[at];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}
