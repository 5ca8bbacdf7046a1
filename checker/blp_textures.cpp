/*
 * Picks out the textures of a model whose own file is a BLP and tells what would keep each from
 * being converted to TGA. BlpTextureOf turns one lookup result into a record of the BLP file and
 * how the lookup came to it. BlpHeaders::Check then fills in the obstacle, judged by the file's
 * first bytes and size, and UnconvertibleReason puts it into words. The map in BlpHeaders keeps
 * its answers between calls, so one object has to serve the whole run.
 */
#include "checker/blp_textures.h"

#include "builder/texture_lookup.h"
#include "builder/texture_paths.h"
#include "checker/blp_to_tga.h"
#include "checker/counted_text.h"
#include "common/ascii_case.h"
#include "program_io/files.h"
#include "program_io/plugin_path.h"
#include "textures/blp_texture.h"

namespace tarnvel {

namespace {

// The length is tested first: for a shorter name the pointer to the last four characters would lie
// before the text.
bool EndsWithBlp(const std::string& name) {
    return name.size() >= 4 && EqualsIgnoringAsciiCase(name.c_str() + name.size() - 4, ".blp");
}

// What the first bytes of the BLP file and its size say against converting it; they are all
// that is read.
TextureFailureKind WhyNotConvertible(const PlacedFile& blp) {
    FileBytes start;
    uint64_t size = 0;
    TextureFailure failure;
    const FileError error =
        ReadFileStart(FilePathOf(SystemPathOf(blp.Path())), kBlpDecidingBytes, start, size);
    // A file that cannot be read gets an answer too: RefuseRead sorts the error into out of
    // memory, short read or cannot open.
    if (error) {
        RefuseRead(failure, error, size);
        return failure.kind;
    }
    BlpHeader header;
    return CheckBlpHeader(start.bytes.get(), size, header, failure) ? TextureFailureKind::None
                                                                    : failure.kind;
}

} // namespace

// Drops the last four characters unchecked, so the caller must know the name ends in ".blp":
// "Skin.BLP" gives "Skin.tga".
std::string TgaNameOf(const std::string& blpName) {
    return blpName.substr(0, blpName.size() - 4) + ".tga";
}

// On false *blp is left untouched, as stop is written only once the name has matched.
// unconvertible is not set here.
bool BlpTextureOf(const FoundTexture& found, const TextureRecord& texture, BlpTexture* blp) {
    const std::string own = found.ownName;
    if (own.empty() || !EndsWithBlp(own)) return false;
    const std::string name = found.name;
    if (name == own)
        blp->stop = found.source == TextureSource::ModelFolder ? BlpStop::BesideModel
                                                               : BlpStop::ByStoredPath;
    else if (EqualsIgnoringAsciiCase(name.c_str(), TgaNameOf(own).c_str()))
        blp->stop = BlpStop::AtItsTga;
    else
        return false;
    // The texture's own name, not the found one: for AtItsTga the found name is the TGA's.
    blp->file = {found.folder, own};
    blp->storedPath.assign(texture.imagePath,
                           TextLength(texture.imagePath, sizeof texture.imagePath));
    return true;
}

void BlpHeaders::Check(std::vector<BlpTexture>& textures) {
    for (BlpTexture& texture : textures) {
        if (texture.stop == BlpStop::AtItsTga) continue;
        const std::string path = texture.file.Path();
        const auto known = known_.find(path);
        // A None is stored like a refusal, so a convertible file is not read again either.
        texture.unconvertible = known != known_.end()
                                    ? known->second
                                    : (known_[path] = WhyNotConvertible(texture.file));
    }
}

std::string UnconvertibleReason(TextureFailureKind kind) {
    switch (kind) {
    case TextureFailureKind::Empty:
        return "empty";
    case TextureFailureKind::HeaderCut:
    case TextureFailureKind::JpegHeaderPastEnd:
    case TextureFailureKind::MipPastEnd:
        return "cut short of its first level";
    case TextureFailureKind::NotBlp:
        return "not a BLP texture";
    case TextureFailureKind::Blp0:
        return "BLP0, not BLP1";
    case TextureFailureKind::Blp2:
        return "BLP2, not BLP1";
    case TextureFailureKind::TooLarge:
        return "larger than " + WithSeparators(kTextureMaxSide) + " pixels a side";
    case TextureFailureKind::FileTooLarge:
        return "4 GB or larger";
    case TextureFailureKind::CannotOpen:
    case TextureFailureKind::ShortRead:
    case TextureFailureKind::OutOfMemory:
        return "cannot be read";
    default:
        return "damaged";
    }
}

} // namespace tarnvel
