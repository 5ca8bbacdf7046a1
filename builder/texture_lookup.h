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
//   4. nothing found: the path of rule 1, as when it names a file; but nothing at all for a file
//      name that Windows would open as a device or that holds a colon (a drive, "C:A.blp", or a
//      file's stream, "A.blp:x"), as for a "blank" texture.
// Names match without regard to the case of ASCII letters, as on Windows; a directory is no
// texture, and a path longer than the host's field is passed over like a missing one.
//
// A stored path that could lead out of the tree (a drive, a leading separator, a ".." component,
// a colon) is looked for by its file name under rules 1 and 2 only (a drive in front of the name
// left out); a file name that Windows takes for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1
// to LPT9, COM and LPT with the superscript digits 1 to 3, with any extension, trailing spaces or
// dots) is never looked for. The lookup only lists folders: it opens no texture and writes
// nothing.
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
    DeviceName,     // rule 4, and the file name is a device's: nothing is given
    ColonInName,    // rule 4, and the file name holds a colon: nothing is given
};

// What the lookup found for one texture, as it found it, so that whoever asks next (the checker,
// --tga) neither splits the path again nor asks the listings twice.
struct FoundTexture {
    TextureSource source = TextureSource::LeftOut;
    // The path the host is given; empty when the texture is left out.
    char path[kPathCapacity] = {};
    // Where the lookup stopped (rules 1 to 3; empty otherwise): the folder, as the text a name is
    // appended to, and the file found there, as the folder's listing spells its name. Under rule 1
    // path keeps the letters the model gives, which name may not.
    char folder[kPathCapacity] = {};
    char name[kPathCapacity] = {};
    // The texture's own file name, as the listing of that folder spells it, when a file of that
    // name lies there (under rule 1 the file found, under rule 3 the file a copy found in front
    // of it stands beside); empty otherwise. Under rule 2 it is never there: rule 1 would have
    // taken it.
    char ownName[kPathCapacity] = {};
};

// Whether the host is given no path for the texture, as for a "blank" one.
inline bool IsLeftOut(const FoundTexture& found) {
    return found.path[0] == '\0';
}

// Looks for the file of a texture of the model at modelPath (the full path the host gave),
// asking listings for the folders' names.
void LookUpTexture(const char* modelPath, const TextureRecord& texture, FolderListings& listings,
                   FoundTexture& found);

} // namespace tarnvel
