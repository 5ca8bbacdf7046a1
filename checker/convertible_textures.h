// The BLP and DDS textures of a model as the check and --tga meet them: each texture whose file,
// where the texture lookup stopped, is a BLP or DDS file (its name ending in ".blp" or ".dds", in
// any case: a DDS file reached through a ".tif" name or another stem's extension too), or the TGA
// copy beside such a file. A copy under another extension found in front of it is the user's own
// choice, which --tga leaves alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "textures/texture_failure.h"
#include "textures/texture_format.h"

namespace tarnvel {

class FolderListings;
struct FoundTexture;
struct TextureRecord;

// A file in the plug-in's form, as the lookup placed it: the folder it listed and the name as
// the listing spells it.
struct PlacedFile {
    std::string folder; // up to its last separator, with it: the text a name is appended to
    std::string name;

    std::string Path() const { return folder + name; }
};

enum class TextureStop : uint8_t {
    BesideModel,  // the file itself, in the model's folder under the name the model gives: the
                  // host is given it whatever copies lie beside it
    BeforeItsTga, // the file itself, found where a TGA beside it is looked for first (by its
                  // stored path, or beside the model under another extension)
    AtItsTga,     // the TGA beside the file, which the host is given
};

struct ConvertibleTexture {
    PlacedFile file;        // the BLP or DDS file
    std::string storedPath; // as the model stores it, for the user
    TextureStop stop = TextureStop::BeforeItsTga;
    // What the file is: what its name says, and once TextureHeaders read it, what its first
    // bytes say.
    TextureFormat format = TextureFormat::Blp;
    // What keeps --tga from converting it, as its first bytes and its size tell (TextureHeaders);
    // kind None when nothing does, and for one whose TGA the host is given.
    TextureFailure unconvertible;
};

// The BLP or DDS texture the lookup found; false when the texture is none. listings: the ones
// the lookup asked, which tell whether a DDS file lies beside a TGA it stopped at.
bool ConvertibleTextureOf(const FoundTexture& found, const TextureRecord& texture,
                          FolderListings& listings, ConvertibleTexture* convertible);

// What the headers of the BLP and DDS files the host is given say against converting them: of
// each file its first bytes and its size, and nothing more, read once a run however many models
// use it.
class TextureHeaders {
  public:
    // Sets format and unconvertible of each texture whose own file the host is given.
    void Check(std::vector<ConvertibleTexture>& textures);

  private:
    struct Known {
        TextureFormat format;
        TextureFailure unconvertible;
    };
    std::map<std::string, Known> known_; // by the file's path, in the plug-in's form
};

// The name of a BLP or DDS file's TGA copy: the same stem, ".tga".
std::string TgaNameOf(const std::string& textureName);

// Why --tga cannot convert a texture file, in a few words for the check's line ("empty", "cut
// short of its first level", "BLP2, not BLP1", "a cube map").
std::string UnconvertibleReason(const TextureFailure& failure);

} // namespace tarnvel
