// The words a check is given and the words it prints: a Windows command line split as the user
// meant it, and text from files and hosts made printable without losing a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_io/command_line.h"
#include "program_io/printable_text.h"

using namespace tarnvel;

namespace {

TEST(CommandLine, AQuotedFolderKeepsItsTrailingBackslash) {
    using Arguments = std::vector<std::string>;
    const struct {
        const char* line;
        Arguments arguments;
    } cases[] = {
        // As cmd and the file manager write them: the C runtime would give `my models" -r`.
        {R"(tarnvel-check "my models\" -r)", {R"(my models\)", "-r"}},
        {R"("C:\Program Files\tarnvel-check.exe" "C:\")", {R"(C:\)"}},
        {R"(x  C:\models\   "a b.mdx"	c.mdx)", {R"(C:\models\)", "a b.mdx", "c.mdx"}},
        // A program that quotes by the runtime's rules doubles the backslashes before a quote.
        {R"(x "my models\\" "d\\\"")", {R"(my models\)", R"(d\\)"}},
        // Network paths, a quote in the middle, an empty argument.
        {R"(x \\server\share\a.mdx "\\server\my share\" un"quo"ted "")",
         {R"(\\server\share\a.mdx)", R"(\\server\my share\)", "unquoted", ""}},
        {R"(x /? /r)", {"/?", "/r"}},
        {"x", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.arguments, SplitCommandLine(c.line)) << c.line;
}

TEST(PrintableText, KeepsWholeCharactersAndMarksTheRest) {
    const struct {
        std::string text;
        const char* printable;
    } cases[] = {
        {"C:\\Mod\xC3\xA8les\\\xD0\x9C.blp", "C:\\Mod\xC3\xA8les\\\xD0\x9C.blp"},
        {"\xF0\x9F\x99\x82 ok", "\xF0\x9F\x99\x82 ok"},
        // A code page's byte, a cut character, an overlong form, a surrogate half.
        {"Mod\xE8les", "Mod?les"},
        {"a\xD0", "a?"},
        {"\xC0\xAF", "??"},
        {"\xED\xA0\x80", "???"},
        // Controls, ASCII's and the C1 block.
        {std::string("a\0b\tc\x7F", 6), "a?b?c?"},
        {"\xC2\x85|\xC2\xA0", "?|\xC2\xA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printable, PrintableText(c.text)) << c.text;
}

} // namespace
