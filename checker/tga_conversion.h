// The checker's --tga: a TGA copy of each BLP texture the models give the host, written beside
// the BLP file under the same stem (textures/tga_file.h), where the import then takes it: it
// looks for a same-stem .tga before a BLP found by its stored path. Each BLP file is converted
// once per run, however many models name it and however they spell it, and nothing that has the
// TGA's name is replaced. The lines name files as the user does.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "checker/summary.h"
#include "program_io/file_system.h"

namespace tarnvel {

class FolderListings;
struct Verdict;

// A file in the plug-in's form, split where the lookup lists its folder.
struct PlacedFile {
    std::string folder; // up to its last separator, with it: the text a name is appended to
    std::string name;

    std::string Path() const { return folder + name; }
};

struct TgaCounts {
    uint64_t blpTextures = 0;  // BLP files met, each once
    uint64_t written = 0;      // TGA files written
    uint64_t alreadyThere = 0; // a file had the TGA's name, and it stays as it is
    uint64_t notConverted = 0; // not decoded, not written, or something that is no file is
                               // in the TGA's place
};

class TgaConversions {
  public:
    // listings: the run's, through which the check found the textures. Every folder a TGA goes
    // into was listed to find its BLP file before anything was written there, so the lookups of
    // the whole run see the tree as it was when the run began.
    explicit TgaConversions(FolderListings& listings) : listings_(listings) {}

    // Converts the BLP files that a model that reads gives the host (its verdict's), those not
    // met before in the run; answers one line for each, without its line end.
    std::vector<std::string> ConvertTexturesOf(const Verdict& verdict);

    const TgaCounts& counts() const { return counts_; }

  private:
    void ConvertOnce(const std::string& path, bool givenItself, std::vector<std::string>& lines);
    bool FirstTime(const std::string& blp);
    std::string Convert(const PlacedFile& blp, bool givenItself);

    FolderListings& listings_;
    std::set<FileIdentity> seen_;
    std::set<std::string> seenPaths_; // those whose identity cannot be told
    TgaCounts counts_;
};

// The last line of a --tga run: "4 files (1 does not read), 3 BLP textures: 1 TGA file written,
// 1 already there, 1 not converted".
std::string TgaSummaryLine(const CategoryCounts& files, const TgaCounts& tga);

} // namespace tarnvel
