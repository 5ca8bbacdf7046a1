// A small tree of a game's folders for the texture lookup, as users extract them: a model two
// folders down (Units\Footman\Footman.mdx) that names its textures by paths within the tree,
// "Textures\" at the top, copies under other extensions, a directory where a TGA would go, names
// differing only in case, device names, a path too long for the host's field, and stored paths
// that would lead out of the tree to a file that is there. The tests and the Windows comparison
// (scripts/wine/run-windows-tests.sh, through tarnvel-lookup-tree) make it alike.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "builder/texture_lookup.h"

// Whether the tests run in the 32-bit Windows build, where the tree leaves out what Windows
// cannot hold.
inline bool OnWindows() {
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

// One texture of the model: the path it stores and what the host is given for it.
struct LookupCase {
    std::string stored;
    // The path the host is given, from the tree's root, with backslashes; empty where it is
    // given none.
    std::string given;
    tarnvel::TextureSource source;
    // False where the tree the case needs cannot be made on Windows (two names differing only
    // in case).
    bool onWindows = true;
};

struct LookupTree {
    std::filesystem::path root;
    std::filesystem::path model;
    std::vector<LookupCase> cases; // in the order of the model's textures and materials
};

// Writes the tree and its model under root (which must exist), one material per texture. The
// files that Windows cannot hold (device names, names differing only in case, a path past its
// 260 characters) are left out there.
LookupTree WriteLookupTree(const std::filesystem::path& root);
