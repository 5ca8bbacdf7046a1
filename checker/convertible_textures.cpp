#include "checker/convertible_textures.h"

#include "builder/folder_listings.h"
#include "builder/texture_lookup.h"
#include "builder/texture_paths.h"
#include "checker/counted_text.h"
#include "checker/texture_to_tga.h"
#include "common/ascii_case.h"
#include "program_io/files.h"
#include "program_io/plugin_path.h"

namespace tarnvel {

namespace {

// What the first bytes of the file and its size say it is and against converting it; they are
// all that is read.
void ReadHeader(const PlacedFile& placed, TextureFormat& format, TextureFailure& failure) {
    FileBytes start;
    uint64_t size = 0;
    const FileError error =
        ReadFileStart(FilePathOf(SystemPathOf(placed.Path())), kTextureDecidingBytes, start, size);
    if (error) {
        RefuseRead(failure, error, size);
        return;
    }
    format = FormatOfBytes(start.bytes.get(), start.size, format);
    if (CheckTextureHeader(format, start.bytes.get(), start.size, size, failure))
        failure = TextureFailure{};
}

// The DDS file beside the TGA named tgaName in the folder, as the listing spells its name.
bool DdsBeside(FolderListings& listings, const std::string& folder, const std::string& tgaName,
               std::string* name) {
    const std::string dds = tgaName.substr(0, tgaName.size() - 4) + ".dds";
    FolderEntry entry;
    if (!listings.Find(folder.data(), folder.size(), dds.data(), dds.size(), &entry) ||
        entry.kind != EntryKind::File)
        return false;
    name->assign(entry.name, entry.length);
    return true;
}

bool EndsWithTga(const std::string& name) {
    return name.size() >= 4 && EqualsIgnoringAsciiCase(name.c_str() + name.size() - 4, ".tga");
}

// Where the file of a texture whose lookup stopped at found lies, and which it is; false when
// it is no BLP or DDS file.
bool PlaceOf(const FoundTexture& found, FolderListings& listings, ConvertibleTexture* texture) {
    const std::string name = found.name;
    const std::string own = found.ownName;
    if (FormatNamed(name.data(), name.size(), &texture->format)) {
        // Rule 1 is the model's own name beside it, which comes before any copy.
        texture->stop = found.source == TextureSource::ModelFolder ? TextureStop::BesideModel
                                                                   : TextureStop::BeforeItsTga;
        texture->file = {found.folder, name};
        return true;
    }
    if (!EndsWithTga(name)) return false;
    texture->stop = TextureStop::AtItsTga;
    // The texture's own BLP file, as before DDS files were converted; else a DDS file of the
    // stem, which the lookup would have reached through it.
    TextureFormat ownFormat = TextureFormat::Dds;
    if (FormatNamed(own.data(), own.size(), &ownFormat) && ownFormat == TextureFormat::Blp &&
        EqualsIgnoringAsciiCase(name.c_str(), TgaNameOf(own).c_str())) {
        texture->format = TextureFormat::Blp;
        texture->file = {found.folder, own};
        return true;
    }
    std::string dds;
    if (!DdsBeside(listings, found.folder, name, &dds)) return false;
    texture->format = TextureFormat::Dds;
    texture->file = {found.folder, dds};
    return true;
}

} // namespace

std::string TgaNameOf(const std::string& textureName) {
    return textureName.substr(0, textureName.size() - 4) + ".tga";
}

bool ConvertibleTextureOf(const FoundTexture& found, const TextureRecord& texture,
                          FolderListings& listings, ConvertibleTexture* convertible) {
    if (found.folder[0] == '\0' || !PlaceOf(found, listings, convertible)) return false;
    convertible->storedPath.assign(texture.imagePath,
                                   TextLength(texture.imagePath, sizeof texture.imagePath));
    return true;
}

void TextureHeaders::Check(std::vector<ConvertibleTexture>& textures) {
    for (ConvertibleTexture& texture : textures) {
        if (texture.stop == TextureStop::AtItsTga) continue;
        const std::string path = texture.file.Path();
        auto known = known_.find(path);
        if (known == known_.end()) {
            Known header{texture.format, {}};
            ReadHeader(texture.file, header.format, header.unconvertible);
            known = known_.emplace(path, header).first;
        }
        texture.format = known->second.format;
        texture.unconvertible = known->second.unconvertible;
    }
}

std::string UnconvertibleReason(const TextureFailure& failure) {
    switch (failure.kind) {
    case TextureFailureKind::Empty:
        return "empty";
    case TextureFailureKind::HeaderCut:
    case TextureFailureKind::JpegHeaderPastEnd:
    case TextureFailureKind::MipPastEnd:
    case TextureFailureKind::DdsLevelPastEnd:
        return "cut short of its first level";
    case TextureFailureKind::NotBlp:
        return "not a BLP texture";
    case TextureFailureKind::NotDds:
        return "not a DDS texture";
    case TextureFailureKind::Blp0:
        return "BLP0, not BLP1";
    case TextureFailureKind::Blp2:
        return "BLP2, not BLP1";
    case TextureFailureKind::TooLarge:
        return "larger than " + WithSeparators(kTextureMaxSide) + " pixels a side";
    case TextureFailureKind::FileTooLarge:
        return "4 GB or larger";
    case TextureFailureKind::DdsFormatRefused:
        return std::string(failure.detail) + ", a form it does not convert";
    case TextureFailureKind::DdsCubeMap:
        return "a cube map";
    case TextureFailureKind::DdsVolume:
        return "a volume texture";
    case TextureFailureKind::DdsArray:
        return "an array of textures";
    case TextureFailureKind::DdsNot2D:
        return "not a flat picture";
    case TextureFailureKind::CannotOpen:
    case TextureFailureKind::ShortRead:
    case TextureFailureKind::OutOfMemory:
        return "cannot be read";
    default:
        return "damaged";
    }
}

} // namespace tarnvel
