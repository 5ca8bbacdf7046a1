// The Windows build loads template 100 from tarnvel.rc, the native build from a table in code.
// This reads the resource script as text and checks that both declare the same dialog.
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <strings.h>

#include "dialog/import_dialog_template.h"
#include "tests/support/test_files.h"

namespace {

// The names a resource script may use: the Win32 constants of our dialog and every #define
// of the resource id header.
std::map<std::string, long> Symbols() {
    // The values come from the same constants the native build compiles with, so script and table
    // are compared as numbers and not by spelling.
    std::map<std::string, long> symbols = {
        {"IDOK", IDOK},
        {"IDCANCEL", IDCANCEL},
        {"WS_POPUP", long(WS_POPUP)},
        {"WS_CHILD", WS_CHILD},
        {"WS_VISIBLE", WS_VISIBLE},
        {"WS_CAPTION", WS_CAPTION},
        {"WS_VSCROLL", WS_VSCROLL},
        {"WS_SYSMENU", WS_SYSMENU},
        {"WS_GROUP", WS_GROUP},
        {"WS_TABSTOP", WS_TABSTOP},
        {"DS_SETFONT", DS_SETFONT},
        {"DS_MODALFRAME", DS_MODALFRAME},
        {"BS_PUSHBUTTON", BS_PUSHBUTTON},
        {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
        {"BS_GROUPBOX", BS_GROUPBOX},
        {"SS_LEFT", SS_LEFT},
        {"SS_RIGHT", SS_RIGHT},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
        {"CBS_SORT", CBS_SORT},
    };
    const std::string header = ReadFileText(TARNVEL_SOURCE_DIR "/dialog/resource_ids.h");
    // Accepts a decimal number, negative or in parentheses, so both 100 and (-1) match. A define
    // without a number, such as an include guard, is passed over.
    const std::regex define(R"(#define\s+(\w+)\s+\(?(-?\d+)\)?)");
    for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it) {
        symbols[(*it)[1]] = std::strtol((*it)[2].str().c_str(), nullptr, 10);
    }
    return symbols;
}

// A number, a name, or names and numbers joined by '|'. Unknown names fail the test.
long Evaluate(const std::string& expression, const std::map<std::string, long>& symbols) {
    // Terms are ORed together, so WS_CHILD | WS_VISIBLE gives 0x40000000 | 0x10000000 =
    // 0x50000000. An empty expression gives 0.
    long value = 0;
    std::stringstream terms(expression);
    for (std::string term; std::getline(terms, term, '|');) {
        term = std::regex_replace(term, std::regex(R"(^\s+|\s+$)"), "");
        if (std::regex_match(term, std::regex(R"(-?\d+|0x[0-9a-fA-F]+)"))) {
            // Base 0 lets strtol take decimal and 0x forms alike; a leading zero would make the
            // number octal.
            value |= std::strtol(term.c_str(), nullptr, 0);
        } else {
            const auto it = symbols.find(term);
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value. Evaluation goes on, so the iterator is checked again before it is
            // used.
            EXPECT_NE(it, symbols.end()) << "unknown name " << term;
            if (it != symbols.end()) value |= it->second;
        }
    }
    return value;
}

// Splits at commas outside quotes and trims each part, keeping the quotes: "Info", -1 becomes the
// parts "Info" and -1. Empty text gives one empty part, so the callers check the number of parts
// before indexing.
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last argument has no comma after it, so it is added here.
    parts.push_back(part);
    for (std::string& p : parts)
        p = std::regex_replace(p, std::regex(R"(^\s+|\s+$)"), "");
    return parts;
}

// Strips the first and last character when the text opens with a quote, and returns other text as
// it is. The length check keeps a lone quote from being cut.
std::string Unquote(const std::string& text) {
    return text.size() >= 2 && text.front() == '"' ? text.substr(1, text.size() - 2) : text;
}

TEST(ResourceScriptTest, DeclaresTheSameImportDialogAsTheStandInTable) {
    const std::string script = ReadFileText(TARNVEL_SOURCE_DIR "/dialog/tarnvel.rc");
    ASSERT_FALSE(script.empty());
    const std::map<std::string, long> symbols = Symbols();
    const standin::DialogTemplate& table = tarnvel::ImportDialogTemplate();

    std::smatch m;
    // The groups are the dialog's id, its position and size, the option lines, and the body
    // between BEGIN and END. [\s\S] is used where a match must cross line ends, which a dot does
    // not, and the lazy repeats stop at the first BEGIN and END.
    ASSERT_TRUE(std::regex_search(
        script, m, std::regex(R"((\w+)\s+DIALOG\s+([^\n]+)\n([\s\S]*?)\nBEGIN\n([\s\S]*?)\nEND)")));
    EXPECT_EQ(Evaluate(m[1], symbols), table.resourceId);
    const std::vector<std::string> place = SplitArguments(m[2]);
    ASSERT_EQ(4u, place.size());
    EXPECT_EQ(std::vector<long>({Evaluate(place[0], symbols), Evaluate(place[1], symbols),
                                 Evaluate(place[2], symbols), Evaluate(place[3], symbols)}),
              std::vector<long>({table.x, table.y, table.width, table.height}));

    // Copied into named strings because a match result only points into the text that was
    // searched, which must therefore outlive it.
    const std::string options = m[3];
    const std::string body = m[4];
    std::smatch o;
    ASSERT_TRUE(std::regex_search(options, o, std::regex(R"(STYLE\s+([^\n]+))")));
    EXPECT_EQ(Evaluate(o[1], symbols), long(table.style));
    ASSERT_TRUE(std::regex_search(options, o, std::regex(R"(CAPTION\s+"([^"]*)\")")));
    EXPECT_EQ(o[1].str(), table.caption);
    ASSERT_TRUE(std::regex_search(options, o, std::regex(R"(FONT\s+(\d+)\s*,\s*"([^"]*)\")")));
    EXPECT_EQ(std::stoi(o[1]), table.pointSize);
    EXPECT_EQ(o[2].str(), table.fontName);

    // Every line of the body is one CONTROL statement: text, id, class, style, x, y, cx, cy.
    std::vector<std::vector<std::string>> controls;
    std::stringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        line = std::regex_replace(line, std::regex(R"(^\s+|\s+$)"), "");
        if (line.empty()) continue;
        // rfind with position 0 can only match at the start, so this tests for a prefix. The 8
        // below is the length of that prefix, space included.
        ASSERT_EQ(0u, line.rfind("CONTROL ", 0)) << line;
        controls.push_back(SplitArguments(line.substr(8)));
    }
    // Fatal on a mismatch, since the loop indexes both sides with the same i. Statements and table
    // entries are paired by position, so both must list the controls in the same order.
    ASSERT_EQ(int(controls.size()), table.controlCount);
    for (int i = 0; i < table.controlCount; ++i) {
        const standin::DialogControl& want = table.controls[i];
        const std::vector<std::string>& got = controls[size_t(i)];
        ASSERT_EQ(8u, got.size()) << "control " << i;
        EXPECT_EQ(want.text, Unquote(got[0])) << "control " << i;
        EXPECT_EQ(want.id, Evaluate(got[1], symbols)) << "control " << i;
        // Window class names are not case sensitive on Windows, so a different spelling is no
        // difference.
        EXPECT_EQ(0, strcasecmp(Unquote(got[2]).c_str(), want.className)) << "control " << i;
        // Styles are compared as written, so a style bit named on one side only is a mismatch.
        EXPECT_EQ(long(want.style), Evaluate(got[3], symbols)) << "control " << i;
        EXPECT_EQ(std::vector<long>({Evaluate(got[4], symbols), Evaluate(got[5], symbols),
                                     Evaluate(got[6], symbols), Evaluate(got[7], symbols)}),
                  std::vector<long>({want.x, want.y, want.width, want.height}))
            << "control " << i;
    }
}

} // namespace
