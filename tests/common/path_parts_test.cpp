#include "common/path_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace tarnvel;

namespace {

// The host's full paths: the file name follows the last separator of either kind, or a drive.
TEST(PathParts, FileNameStartsAfterTheLastSeparatorOrADrive) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\art\\units\\footman.mdx", "footman.mdx"},
        {"/tmp/models/a/b.mdx", "b.mdx"},
        {"art/units\\mixed.mdx", "mixed.mdx"},
        {"footman.mdx", "footman.mdx"},
        {"C:footman.mdx", "footman.mdx"},
        {"z:", ""},
        {"1:footman.mdx", "1:footman.mdx"}, // only a letter makes a drive
        {"C:\\art\\", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(name, std::string(path + FileNameStart(path, std::strlen(path)))) << path;
}

// Texture paths: the component that ends at a given place, and nothing special about drives.
TEST(PathParts, ComponentStartsAfterTheSeparatorBeforeItsEnd) {
    const struct {
        const char* path;
        size_t end;
        const char* component;
    } cases[] = {
        {"a\\b\\c.ext", 9, "c.ext"},
        {"a/b\\c.ext", 9, "c.ext"},
        {"c.ext", 5, "c.ext"},
        {"dir\\sub\\", 7, "sub"},
        {"//a//b//", 6, "b"},
        {"C:c.ext", 7, "C:c.ext"},
        {"\\", 1, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const size_t start = ComponentStart(c.path, c.end);
        EXPECT_EQ(c.component, std::string(c.path + start, c.end - start)) << c.path;
    }
}

} // namespace
