// The plug-in's verdict on one model file, from its own read command linked into the program: the
// same code as the shipped plug-in decides, and the checker only tells it.
#pragma once

#include <string>
#include <vector>

#include "checker/categories.h"
#include "checker/convertible_textures.h"
#include "common/failure.h"

namespace tarnvel {

class FolderListings;

struct Verdict {
    Category category;
    std::string text; // what follows "PATH: " on the file's line
    // Of a file that does not read, the read command's kind of failure.
    FailureKind failure = FailureKind::None;
    // Of a file that reads, its BLP and DDS textures (ImportLosses), what --tga converts, and the
    // sentence naming its textures found nowhere, empty when there are none.
    std::vector<ConvertibleTexture> convertibleTextures = {};
    std::string texturesFoundNowhere = {};
};

// Runs the read command on the file at path (in the form PluginPathOf gives), then releases all
// that the plug-in holds. The model's textures are looked for through listings, and the headers
// of its BLP and DDS files read through headers, both the run's own: each folder is listed once,
// and each texture file read once, however many models use it.
Verdict ReadVerdict(const std::string& path, FolderListings& listings, TextureHeaders& headers);

// A file that reads: "ok", then where the import finds its textures, when it finds any, and what
// an import of it would lose: "ok; TEXTURES; WARNING; WARNING". Only a warning makes it a file
// with warnings.
Verdict OkVerdict(const std::string& texturesFound, const std::vector<std::string>& warnings);

// A file the read command refused: the plug-in's reason, and for a file without geometry what it
// holds instead, when that is anything.
Verdict RefusedVerdict(FailureKind kind, const std::string& reason, const std::string& contents);

} // namespace tarnvel
