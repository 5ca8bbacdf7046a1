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

// A tree of a newer model (version 1000, Units\Naga\Naga.mdx) whose textures are DDS files, in
// the forms the newer game's textures take: a ".tif" name whose ".dds" lies beside the model
// (Scales) and one whose ".dds" lies up the tree (Sea), a stored ".dds" up the tree (Glow, and
// Flat in uncompressed pixels), a ".dds" beside the model under its stored name (Fins), a ".blp"
// name whose file is a DDS file (Stone), a cube map and a file cut inside its first level; with
// the real DDS files of a folder given, copied into Textures\.
struct DdsTree {
    std::filesystem::path root;
    std::filesystem::path model;
    // Each texture's stored path, the file the host is given before --tga and after, from the
    // tree's root with backslashes.
    struct Case {
        std::string stored;
        std::string before;
        std::string after;
    };
    std::vector<Case> cases;
};

DdsTree WriteDdsTree(const std::filesystem::path& root,
                     const std::filesystem::path& realTextures = {});
