#include "checker/tga_conversion.h"

#include "builder/folder_listings.h"
#include "checker/counted_text.h"
#include "checker/texture_to_tga.h"
#include "checker/verdict.h"
#include "common/sentence_parts.h"
#include "program_io/files.h"
#include "program_io/plugin_path.h"

namespace tarnvel {

namespace {

// The folder's entry of the file's name, matched as the lookup matches names (without regard to
// case); false when the listing holds no such name.
bool ListedEntry(FolderListings& listings, const PlacedFile& file, FolderEntry* entry) {
    return listings.Find(file.folder.data(), file.folder.size(), file.name.data(), file.name.size(),
                         entry);
}

// The names of the unfinished TGAs beside the TGA named tgaName, as the run's listing of the
// folder gives them: the listing was made before anything was written there, so none is this
// run's own.
std::vector<std::string> LeftoversBeside(FolderListings& listings, const std::string& folder,
                                         const std::string& tgaName) {
    struct Found {
        const std::string& tgaName;
        std::vector<std::string> names;
    } found{tgaName, {}};
    listings.VisitEntries(
        folder.data(), folder.size(),
        [](const FolderEntry& entry, void* context) {
            auto& leftovers = *static_cast<Found*>(context);
            std::string name(entry.name, entry.length);
            if (IsTgaTemporaryName(leftovers.tgaName, name))
                leftovers.names.push_back(std::move(name));
        },
        &found);
    return found.names;
}

std::string ModelsUsing(uint64_t models) {
    return "which " + Counted(models, "model uses", "models use");
}

// What the import gives the host for the models that use the texture file once its TGA is
// there: a file beside a model under the name the model gives comes first, before any copy.
std::string WhatTheHostIsGiven(uint64_t models, uint64_t given, const std::string& name) {
    if (given == 0) return "; the import gives the host the TGA.";
    if (given == models)
        return "; the import still gives the host " + name + " itself, as it lies beside " +
               NounFor(models, "the model under the name the model gives.",
                       "those models under the name they give.");
    return "; the import gives the host the TGA for " + WithSeparators(models - given) +
           " of them and still " + name + " itself for the other " + WithSeparators(given) +
           ", as it lies beside " +
           NounFor(given, "that model under the name it gives.",
                   "those models under the name they give.");
}

// The file's name, and what it is when its first bytes say otherwise than its name: "Cape.blp (a
// DDS file, as its first bytes say)".
std::string SourceName(const std::string& name, TextureFormat named, TextureFormat read) {
    if (named == read) return name;
    return name + " (a " + FormatName(read) + " file, as its first bytes say)";
}

} // namespace

TgaConversions::Conversion TgaConversions::Convert(const ConvertibleTexture& texture) {
    // A TGA of that name in another case counts as there, as on Windows.
    const PlacedFile& source = texture.file;
    Conversion conversion;
    conversion.source = source;
    FormatNamed(source.name.data(), source.name.size(), &conversion.named);
    conversion.read = texture.format;
    conversion.tga = {source.folder, TgaNameOf(source.name)};
    FolderEntry entry;
    const bool listed = ListedEntry(listings_, conversion.tga, &entry);
    if (listed) conversion.tga.name.assign(entry.name, entry.length);
    conversion.leftovers = LeftoversBeside(listings_, source.folder, conversion.tga.name);

    // What the listing shows there is left as it is, and nothing is read for it; what is made
    // since is met by the link, which replaces nothing.
    const std::filesystem::path tga = SystemPathOf(conversion.tga.Path());
    NameHolder holder = NameHolder::Nothing;
    if (listed)
        holder = entry.kind == EntryKind::Directory ? NameHolder::Folder
                                                    : WhatHasTheName(FilePathOf(tga));
    if (holder == NameHolder::Nothing) {
        TextureFailure failure;
        const TgaOutcome outcome = ConvertTextureToTga(SystemPathOf(source.Path()), tga, failure,
                                                       &holder, &conversion.read);
        switch (outcome) {
        case TgaOutcome::Written:
            conversion.outcome = Outcome::Written;
            return conversion;
        case TgaOutcome::Failed:
            conversion.outcome = Outcome::Failed;
            conversion.reason = TextureFailureText(failure);
            return conversion;
        case TgaOutcome::AlreadyThere:
            break;
        }
    }
    switch (holder) {
    case NameHolder::Folder:
        conversion.outcome = Outcome::FolderInTheWay;
        break;
    case NameHolder::LinkToNothing:
        conversion.outcome = Outcome::LinkToNothingInTheWay;
        break;
    case NameHolder::Other:
        conversion.outcome = Outcome::OtherInTheWay;
        break;
    case NameHolder::File:
    case NameHolder::Nothing: // gone again since the link met it
        conversion.outcome = Outcome::AlreadyThere;
        break;
    }
    return conversion;
}

size_t TgaConversions::ConversionOf(const ConvertibleTexture& texture) {
    const std::string path = texture.file.Path();
    FileIdentity identity;
    const bool known = IdentityOf(SystemPathOf(path), &identity);
    if (known && byIdentity_.count(identity) > 0) return byIdentity_[identity];
    if (!known && byPath_.count(path) > 0) return byPath_[path];
    const size_t index = conversions_.size();
    conversions_.push_back(Convert(texture));
    if (known)
        byIdentity_[identity] = index;
    else
        byPath_[path] = index;
    return index;
}

void TgaConversions::ConvertTexturesOf(const Verdict& verdict) {
    // Each texture file once for the model, given to the host itself when any of the model's
    // textures is given it so.
    struct Given {
        bool source = false;
        bool tgaName = false;
    };
    std::map<size_t, Given> givenOf;
    for (const ConvertibleTexture& texture : verdict.convertibleTextures) {
        Given& given = givenOf[ConversionOf(texture)];
        given.source = given.source || texture.stop == TextureStop::BesideModel;
        given.tgaName = given.tgaName || texture.stop == TextureStop::AtItsTga;
    }
    for (const auto& [index, given] : givenOf) {
        ++conversions_[index].models;
        if (given.source) ++conversions_[index].modelsGivenSource;
        if (given.tgaName) ++conversions_[index].modelsGivenTgaName;
    }
}

std::string TgaConversions::LineOf(const Conversion& c) const {
    const std::string tga = UserFormOf(c.tga.Path()) + ": ";
    const std::string users = ", " + ModelsUsing(c.models);
    const std::string& name = c.source.name;
    switch (c.outcome) {
    case Outcome::Written:
        return tga + "written from " + SourceName(name, c.named, c.read) + users +
               WhatTheHostIsGiven(c.models, c.modelsGivenSource, name);
    case Outcome::AlreadyThere:
        return tga + "already there, left as it is, beside " + name + users +
               WhatTheHostIsGiven(c.models, c.modelsGivenSource, name);
    case Outcome::FolderInTheWay:
        return tga +
               "a folder has this name, so no TGA is written and the import goes on giving "
               "the host " +
               name + users + ": rename or remove the folder to convert the texture.";
    case Outcome::LinkToNothingInTheWay:
        return tga +
               "a link to nothing has this name, so no TGA is written and the import goes "
               "on giving the host " +
               name + users + ": remove the link to convert the texture.";
    case Outcome::OtherInTheWay:
        // Where the system lists a pipe or a device as a file, the lookup stops at it.
        return tga + "something that is no file has this name, so no TGA is written and the " +
               (c.modelsGivenTgaName > 0 ? "import gives the host what has it instead of "
                                         : "import goes on giving the host ") +
               name + users + ": rename or remove it to convert the texture.";
    case Outcome::Failed:
        break;
    }
    return UserFormOf(c.source.Path()) + SourceName("", c.named, c.read) + ": used by " +
           Counted(c.models, "model", "models") + ", not converted: " + c.reason;
}

std::vector<std::string> TgaConversions::Lines() const {
    std::vector<std::string> lines;
    for (const Conversion& conversion : conversions_) {
        lines.push_back(LineOf(conversion));
        for (const std::string& name : conversion.leftovers)
            lines.push_back(UserFormOf(conversion.source.folder + name) +
                            ": left by an interrupted run: delete it when no run is going.");
    }
    return lines;
}

TgaCounts TgaConversions::Counts() const {
    TgaCounts counts;
    for (const Conversion& c : conversions_) {
        ++counts.textures;
        const bool besideSourceGiven = c.modelsGivenSource > 0;
        switch (c.outcome) {
        case Outcome::Written:
            ++counts.written;
            if (besideSourceGiven) ++counts.writtenBesideSourceGiven;
            break;
        case Outcome::AlreadyThere:
            ++counts.alreadyThere;
            if (besideSourceGiven) ++counts.alreadyThereBesideSourceGiven;
            break;
        case Outcome::FolderInTheWay:
        case Outcome::LinkToNothingInTheWay:
        case Outcome::OtherInTheWay:
        case Outcome::Failed:
            ++counts.notConverted;
            break;
        }
    }
    return counts;
}

namespace {

// " (1 beside a texture file the host is still given)", or nothing for none.
std::string BesideSourceGiven(uint64_t count) {
    if (count == 0) return "";
    return " (" + WithSeparators(count) +
           NounFor(count, " beside a texture file the host is still given)",
                   " beside texture files the host is still given)");
}

} // namespace

std::string TgaSummaryLine(const CategoryCounts& files, const TgaCounts& tga) {
    uint64_t total = 0;
    uint64_t unread = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        total += files[i];
        if (!Reads(Category(i))) unread += files[i];
    }
    // Without geometry as the check's summary says it; the others that do not read after it.
    const uint64_t withoutGeometry = files[size_t(Category::WithoutGeometry)];
    unread -= withoutGeometry;
    std::vector<std::string> notRead;
    if (withoutGeometry > 0)
        notRead.push_back(WithSeparators(withoutGeometry) + " " +
                          CategoryName(Category::WithoutGeometry, withoutGeometry));
    if (unread > 0)
        notRead.push_back(WithSeparators(unread) + (unread == 1 ? " does" : " do") + " not read");
    std::string line = Counted(total, "file", "files");
    for (size_t i = 0; i < notRead.size(); ++i)
        line += (i == 0 ? " (" : ", ") + notRead[i] + (i + 1 == notRead.size() ? ")" : "");
    // "textures": the BLP and DDS files, whichever the models give.
    if (tga.textures == 0) return line + ", no textures to convert";
    line += ", " + Counted(tga.textures, "texture", "textures") + ": " +
            Counted(tga.written, "TGA file written", "TGA files written") +
            BesideSourceGiven(tga.writtenBesideSourceGiven);
    if (tga.alreadyThere > 0)
        line += ", " + WithSeparators(tga.alreadyThere) + " already there" +
                BesideSourceGiven(tga.alreadyThereBesideSourceGiven);
    if (tga.notConverted > 0) line += ", " + WithSeparators(tga.notConverted) + " not converted";
    return line;
}

} // namespace tarnvel
