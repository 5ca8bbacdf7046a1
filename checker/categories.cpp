#include "checker/categories.h"

#include <iterator>

namespace tarnvel {

Category CategoryOfFailure(FailureKind kind) {
    // No default: a new kind of failure does not compile (-Wswitch) until it has its row here.
    switch (kind) {
    case FailureKind::NoGeometry:
        return Category::WithoutGeometry;

    // The file is something else than binary MDX.
    case FailureKind::EmptyFile:
    case FailureKind::TooShort:
    case FailureKind::NotAModel:
    case FailureKind::TextModel:
    case FailureKind::PngImage:
    case FailureKind::JpegImage:
    case FailureKind::BlpTexture:
    case FailureKind::DdsTexture:
    case FailureKind::TgaImage:
    case FailureKind::ZipArchive:
    case FailureKind::MpqArchive:
        return Category::NotModelFile;

    // What the file's bytes bring about, the refusals of the memory bound among them.
    case FailureKind::ChunkHeaderCut:
    case FailureKind::ChunkPastEnd:
    case FailureKind::FileEnds:
    case FailureKind::CountPastEnd:
    case FailureKind::TooManyItems:
    case FailureKind::UnknownSubChunk:
    case FailureKind::UnknownTrack:
    case FailureKind::MaterialTooSmall:
    case FailureKind::LayerTooSmall:
    case FailureKind::LayerPastMaterial:
    case FailureKind::DamagedAfterChunk:
    case FailureKind::MagicDamaged:
    case FailureKind::SecondChunk:
    case FailureKind::RecordPastChunk:
    case FailureKind::ReachesPastChunk:
    case FailureKind::MaterialFieldsPastSize:
    case FailureKind::LayersPastMaterial:
    case FailureKind::MatrixGroupsPastIndices:
    case FailureKind::VertexNotFinite:
    case FailureKind::VertexTooLarge:
    case FailureKind::TexCoordNotFinite:
    case FailureKind::PivotNotFinite:
    case FailureKind::PivotTooLarge:
    case FailureKind::InfluencesPastBound:
    case FailureKind::MemoryPastBound:
    case FailureKind::TooManyVertices:
    case FailureKind::MaterialOutOfRange:
    case FailureKind::CornerPastVertices:
    case FailureKind::CornerWithoutTexture:
        return Category::Damaged;

    // The file could not be had whole; its contents are not to blame.
    case FailureKind::CannotOpen:
    case FailureKind::NoSuchFile:
    case FailureKind::AccessDenied:
    case FailureKind::FileInUse:
    case FailureKind::IsFolder:
    case FailureKind::IsDevice:
    case FailureKind::IsPipe:
    case FailureKind::FileTooLarge:
    case FailureKind::ShortRead:
    case FailureKind::OutOfMemory:
    // A failure without a recorded reason, and the import command's faults of the host's
    // making, which no read command gives.
    case FailureKind::None:
    case FailureKind::NoDialogModule:
    case FailureKind::HostRefusedVertices:
    case FailureKind::HostRefusedMaterial:
    case FailureKind::HostRefusedGroup:
    case FailureKind::HostRefusedMesh:
    case FailureKind::HostRefusedFaces:
    case FailureKind::HostRefusedJoint:
    case FailureKind::GroupOutOfRange:
        return Category::CouldNotBeRead;
    }
    return Category::Damaged;
}

const char* CategoryName(Category category, uint64_t count) {
    // In the order of Category: after a count of 1, then after any other.
    static const char* const kNames[][2] = {
        {"ok", "ok"},
        {"ok with warnings", "ok with warnings"},
        {"without geometry", "without geometry"},
        {"not a model file", "not model files"},
        {"damaged", "damaged"},
        {"could not be read", "could not be read"},
    };
    static_assert(std::size(kNames) == kCategoryCount, "a name for every category");
    return kNames[int(category)][count == 1 ? 0 : 1];
}

} // namespace tarnvel
