// Where the import tells the host a texture's file is. Models name their textures by paths
// within the game's own tree ("Textures\Footman.blp" for a model in "Units\Human\Footman\"), and
// users convert them to formats their image readers take, so the lookup tries, the first hit
// winning:
//   1. the model's folder and the texture's file name, when a file of that name is there;
//   2. in the model's folder, a file of the same stem under an extension most readers show:
//      .tga, .png, .bmp, .jpg, .dds, in that order;
//   3. the model's folder and the whole stored path, then each folder above it and the stored
//      path, up to the root of the model's path and at most 16 folders up; at each place the
//      names of rule 2 first, then the stored name;
//   4. nothing found: the path of rule 1, as when it names a file.
// Names match without regard to the case of ASCII letters, as on Windows; a directory is no
// texture, and a path longer than the host's field is passed over like a missing one.
//
// A stored path that could lead out of the tree (a drive, a leading separator, a ".." component,
// a colon) is looked for by its file name under rules 1 and 2 only; a file name that Windows
// takes for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension) is
// never looked for. The lookup only lists folders: it opens no texture and writes nothing.
#pragma once

#include "builder/folder_listings.h"
#include "builder/texture_paths.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

enum class TextureSource : uint8_t {
    ModelFolder,    // rule 1: in the model's folder under its own name
    OtherExtension, // rule 2
    StoredPath,     // rule 3
    NotFound,       // rule 4: the path of rule 1, which names nothing the lookup found
    LeftOut,        // rule 4, and that path does not fit the host's field: nothing is given
};

// Looks for the file of a texture of the model at modelPath (the full path the host gave),
// asking listings for the folders' names, and writes the path the host is given (empty when the
// texture is left out).
TextureSource LookUpTexture(const char* modelPath, const TextureRecord& texture,
                            FolderListings& listings, char (&path)[kPathCapacity]);

} // namespace tarnvel
