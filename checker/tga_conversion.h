// The checker's --tga: a TGA copy of each BLP and DDS texture the models give the host, written
// beside the texture file under the same stem (checker/texture_to_tga.h). The import takes it
// where it looks for a same-stem .tga before the texture file, which is wherever that file was
// found by its stored path or, for a DDS file, through another stem's extension beside the
// model (a ".tif" name); a file beside the model under the name the model gives is given to the
// host itself. Each file is converted once per run, however many models name it and however
// they spell it, and nothing that has the TGA's name is replaced; an unfinished TGA that an
// interrupted run left beside it is named, never removed. The lines name files as the user does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "checker/convertible_textures.h"
#include "checker/summary.h"
#include "program_io/file_system.h"

namespace tarnvel {

class FolderListings;
struct Verdict;

// Each BLP and DDS texture file in exactly one class; a second run over the same tree meets as
// many, in other classes.
struct TgaCounts {
    uint64_t textures = 0;     // BLP and DDS files met, each once
    uint64_t written = 0;      // TGA files written
    uint64_t alreadyThere = 0; // a file had the TGA's name, and it stays as it is
    uint64_t notConverted = 0; // not decoded, not written, or something that is no file is
                               // in the TGA's place
    // Of those written and those already there, the ones beside a texture file that the host
    // is still given, for at least one of the models that use it.
    uint64_t writtenBesideSourceGiven = 0;
    uint64_t alreadyThereBesideSourceGiven = 0;
};

class TgaConversions {
  public:
    // listings: the run's, through which the check found the textures. Every folder a TGA goes
    // into was listed to find its texture file before anything was written there, so the lookups of
    // the whole run see the tree as it was when the run began.
    explicit TgaConversions(FolderListings& listings) : listings_(listings) {}

    // Converts the BLP and DDS files of a model that reads (its verdict's) that were not met
    // before in the run, and counts the model for each of them.
    void ConvertTexturesOf(const Verdict& verdict);

    // One line for each texture file, in the order they were met, without its line end: what was
    // done, how many models use it and what the import gives the host; after it, one line for
    // each unfinished TGA an interrupted run left beside it.
    std::vector<std::string> Lines() const;

    TgaCounts Counts() const;

  private:
    enum class Outcome : uint8_t {
        Written,
        AlreadyThere,
        FolderInTheWay,
        LinkToNothingInTheWay,
        OtherInTheWay,
        Failed,
    };

    struct Conversion {
        PlacedFile source; // the BLP or DDS file
        PlacedFile tga;
        // What its name says it is, and what it was read as: its first bytes may say otherwise.
        TextureFormat named = TextureFormat::Blp;
        TextureFormat read = TextureFormat::Blp;
        Outcome outcome = Outcome::Failed;
        std::string reason; // why it failed
        // The names of unfinished TGAs beside it, as the folder's listing spells them.
        std::vector<std::string> leftovers;
        uint64_t models = 0;
        uint64_t modelsGivenSource = 0;  // beside which it lies under the name they give
        uint64_t modelsGivenTgaName = 0; // whose lookup stopped at what has the TGA's name
    };

    size_t ConversionOf(const ConvertibleTexture& texture);
    Conversion Convert(const ConvertibleTexture& texture);
    std::string LineOf(const Conversion& conversion) const;

    FolderListings& listings_;
    std::vector<Conversion> conversions_;
    std::map<FileIdentity, size_t> byIdentity_;
    std::map<std::string, size_t> byPath_; // those whose identity cannot be told
};

// The last line of a --tga run: "4 files (1 without geometry, 1 does not read), 3 textures: 1
// TGA file written, 1 already there, 1 not converted", counting the BLP and DDS files.
std::string TgaSummaryLine(const CategoryCounts& files, const TgaCounts& tga);

} // namespace tarnvel
