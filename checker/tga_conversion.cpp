#include "checker/tga_conversion.h"

#include "builder/folder_listings.h"
#include "checker/counted_text.h"
#include "checker/verdict.h"
#include "common/path_parts.h"
#include "program_io/plugin_path.h"
#include "textures/tga_file.h"

namespace tarnvel {

namespace {

PlacedFile Placed(const std::string& path) {
    const size_t at = FileNameStart(path.c_str(), path.size());
    return {path.substr(0, at), path.substr(at)};
}

// The folder's entry of the file's name, matched as the lookup matches names (without regard to
// case); false when the listing holds no such name.
bool ListedEntry(FolderListings& listings, const PlacedFile& file, FolderEntry* entry) {
    return listings.Find(file.folder.data(), file.folder.size(), file.name.data(), file.name.size(),
                         entry);
}

enum class Occupant : uint8_t { File, Folder, Other };

// What has the TGA's name: as the folder's listing shows it, or (made since the listing) as the
// system says now.
Occupant OccupantOf(bool listed, const FolderEntry& entry, const PlacedFile& tga) {
    if (listed) {
        if (entry.kind == EntryKind::File) return Occupant::File;
        return entry.kind == EntryKind::Directory ? Occupant::Folder : Occupant::Other;
    }
    switch (KindOf(SystemPathOf(tga.Path()))) {
    case PathKind::File:
        return Occupant::File;
    case PathKind::Folder:
    case PathKind::LinkToFolder:
        return Occupant::Folder;
    case PathKind::Missing:
        break;
    }
    return Occupant::Other;
}

// A BLP file beside the model under the name the model gives comes first, before any copy.
std::string StillGivenItself(const std::string& blpName) {
    return "; the import still gives the host " + blpName +
           " itself, as it lies beside the model under the name the model gives: rename or "
           "remove the BLP file for the import to take the TGA.";
}

std::string InTheWay(bool folder, const std::string& blpName) {
    return std::string(folder ? "a folder" : "something that is no file") +
           " has this name, so no TGA is written and the import goes on giving the host " +
           blpName + ": rename or remove it to convert the texture.";
}

} // namespace

bool TgaConversions::FirstTime(const std::string& blp) {
    FileIdentity identity;
    if (IdentityOf(SystemPathOf(blp), &identity)) return seen_.insert(identity).second;
    return seenPaths_.insert(blp).second;
}

std::string TgaConversions::Convert(const PlacedFile& blp, bool givenItself) {
    ++counts_.blpTextures;
    // A TGA of that name in another case counts as there, as on Windows.
    PlacedFile tga{blp.folder, blp.name.substr(0, blp.name.size() - 4) + ".tga"};
    FolderEntry entry;
    const bool listed = ListedEntry(listings_, tga, &entry);
    if (listed) tga.name.assign(entry.name, entry.length);

    TextureFailure failure;
    const TgaOutcome outcome =
        ConvertBlpToTga(SystemPathOf(blp.Path()), SystemPathOf(tga.Path()), failure);
    const std::string tgaLine = UserFormOf(tga.Path()) + ": ";
    const std::string after = givenItself ? StillGivenItself(blp.name) : "";
    switch (outcome) {
    case TgaOutcome::Written:
        ++counts_.written;
        return tgaLine + "written from " + blp.name + after;
    case TgaOutcome::AlreadyThere: {
        const Occupant occupant = OccupantOf(listed, entry, tga);
        if (occupant != Occupant::File) {
            ++counts_.notConverted;
            return tgaLine + InTheWay(occupant == Occupant::Folder, blp.name);
        }
        ++counts_.alreadyThere;
        return tgaLine + "already there, left as it is" + after;
    }
    case TgaOutcome::Failed:
        break;
    }
    ++counts_.notConverted;
    return UserFormOf(blp.Path()) + ": not converted: " + TextureFailureText(failure);
}

void TgaConversions::ConvertOnce(const std::string& path, bool givenItself,
                                 std::vector<std::string>& lines) {
    // The lookup gives a BLP file beside the model as the model spells its name, in any case;
    // the file and its TGA go by the name the folder gives it.
    PlacedFile blp = Placed(path);
    FolderEntry entry;
    if (ListedEntry(listings_, blp, &entry)) blp.name.assign(entry.name, entry.length);
    if (FirstTime(blp.Path())) lines.push_back(Convert(blp, givenItself));
}

std::vector<std::string> TgaConversions::ConvertTexturesOf(const Verdict& verdict) {
    std::vector<std::string> lines;
    for (const std::string& blp : verdict.blpFilesGivenThemselves)
        ConvertOnce(blp, true, lines);
    for (const std::string& blp : verdict.blpFilesACopyWouldReplace)
        ConvertOnce(blp, false, lines);
    return lines;
}

std::string TgaSummaryLine(const CategoryCounts& files, const TgaCounts& tga) {
    uint64_t total = 0;
    uint64_t unread = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        total += files[i];
        if (!Reads(Category(i))) unread += files[i];
    }
    std::string line = Counted(total, "file", "files");
    if (unread > 0)
        line += " (" + WithSeparators(unread) + (unread == 1 ? " does" : " do") + " not read)";
    if (tga.blpTextures == 0) return line + ", no BLP textures to convert";
    line += ", " + Counted(tga.blpTextures, "BLP texture", "BLP textures") + ": " +
            Counted(tga.written, "TGA file written", "TGA files written");
    if (tga.alreadyThere > 0) line += ", " + WithSeparators(tga.alreadyThere) + " already there";
    if (tga.notConverted > 0) line += ", " + WithSeparators(tga.notConverted) + " not converted";
    return line;
}

} // namespace tarnvel
