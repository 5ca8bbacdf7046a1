// The lookup tree (tests/support/lookup_tree.h) with real BLP textures, for the checker's --tga:
// each BLP file of the tree a texture of its own kind (palettes of each alpha depth, JPEG content
// baseline, progressive and padded), an unfinished TGA an interrupted run left, and a second
// model that names one of the first model's BLP files again, a cut BLP file, a BLP2 one and the
// real BLP files of a folder given (../shared/corpus/textures), copied into the tree's Textures\.
// The tests and the Windows comparison (through tarnvel-tga-tree) make it alike.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/lookup_tree.h"

struct TgaTree {
    LookupTree lookup;
    std::filesystem::path secondModel; // Units\Peasant\Peasant.mdx
    // What an interrupted run left: Textures\Footman.tga.tarnvel-partial.
    std::filesystem::path partial;
};

// Writes the tree under root (which must exist); realTextures may be empty.
TgaTree WriteTgaTree(const std::filesystem::path& root,
                     const std::filesystem::path& realTextures = {});
