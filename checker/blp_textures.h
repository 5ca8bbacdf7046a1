// The BLP textures of a model as the check and --tga meet them: each texture whose stored name
// ends in ".blp" (in any case) and whose own file lies where the texture lookup stopped, found
// there itself or under the TGA copy beside it. A copy under another extension found in front of
// it is the user's own choice, which --tga leaves alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "textures/texture_failure.h"

namespace tarnvel {

struct FoundTexture;
struct TextureRecord;

// A file in the plug-in's form, as the lookup placed it: the folder it listed and the name as
// the listing spells it.
struct PlacedFile {
    std::string folder; // up to its last separator, with it: the text a name is appended to
    std::string name;

    std::string Path() const { return folder + name; }
};

enum class BlpStop : uint8_t {
    BesideModel,  // the BLP file itself, in the model's folder under its own name: the host is
                  // given it whatever copies lie beside it
    ByStoredPath, // the BLP file itself, where its stored path leads: a TGA beside it comes first
    AtItsTga,     // the TGA beside the BLP file, which the host is given
};

struct BlpTexture {
    PlacedFile file;        // the BLP file
    std::string storedPath; // as the model stores it, for the user
    BlpStop stop = BlpStop::ByStoredPath;
    // What keeps --tga from converting it, as its first bytes and its size tell (BlpHeaders);
    // None when nothing does, and for one whose TGA the host is given.
    TextureFailureKind unconvertible = TextureFailureKind::None;
};

// The BLP texture the lookup found; false when the texture is none.
bool BlpTextureOf(const FoundTexture& found, const TextureRecord& texture, BlpTexture* blp);

// What the headers of the BLP files the host is given say against converting them: of each
// file its first bytes and its size, and nothing more, read once a run however many models use
// it.
class BlpHeaders {
  public:
    // Sets unconvertible of each texture whose BLP file the host is given.
    void Check(std::vector<BlpTexture>& textures);

  private:
    std::map<std::string, TextureFailureKind> known_; // by the file's path, in the plug-in's form
};

// The name of a BLP file's TGA copy: the same stem, ".tga".
std::string TgaNameOf(const std::string& blpName);

// Why --tga cannot convert a BLP file, in a few words for the check's line ("empty", "cut short
// of its first level", "BLP2, not BLP1").
std::string UnconvertibleReason(TextureFailureKind kind);

} // namespace tarnvel
