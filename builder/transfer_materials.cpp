/*
 * Adds one host material per material record and gives it the textures of the record's first two
 * layers. Records go over in order, since mesh faces carry a geoset's materialId unchanged as
 * their material index. A refused material is a failure, while a texture that cannot be attached
 * is passed over.
 */
#include <cstring>

#include "builder/build_host_model.h"
#include "builder/host_names.h"
#include "builder/texture_lookup.h"
#include "builder/texture_paths.h"
#include "common/failure.h"
#include "host/host_interface.h"
#include "mdx/parsed_model.h"
#include "platform/win32.h"

namespace tarnvel {

namespace {

void AttachTexture(const ParsedModel& parsed, const char* modelPath, FolderListings& listings,
                   int32_t textureId, HostMaterial* material) {
    const TextureRecord* texture = AttachedTexture(parsed, textureId);
    if (texture == nullptr) return;
    FoundTexture found;
    LookUpTexture(modelPath, *texture, listings, found);
    // Returning before AddTexture keeps an entry without a path out of the material.
    if (IsLeftOut(found)) return;
    HostTexture* hostTexture = material->ops->AddTexture(material, 0, 1);
    if (hostTexture == nullptr) return;
    static_assert(sizeof hostTexture->path >= kPathCapacity, "texture path field too small");
    // The path holds at most 255 characters, so with its terminator it fits the field.
    std::memcpy(hostTexture->path, found.path, std::strlen(found.path) + 1);
    hostTexture->flags |= 1u;
}

} // namespace

int TransferMaterials(const ParsedModel& parsed, const char* filePath, HostModel* host) {
    if (CountIn(parsed.materials, parsed.materialCount) == 0) return 1;

    char directory[kPathCapacity];
    ComposeModelDirectory(filePath, directory);
    // The texture paths below are composed from the model's path, so a failure here changes
    // nothing the host receives.
    SetCurrentDirectoryA(directory);

    FolderListings listings; // each folder listed once for the whole import
    for (int32_t i = 0; i < parsed.materialCount; ++i) {
        const MaterialRecord& record = parsed.materials[i];
        char name[sizeof record.name];
        MaterialName(i, name);
        HostMaterial* material = host->ops->AddMaterial(host, name);
        TARNVEL_CHECK(material != nullptr, FailureKind::HostRefusedMaterial, uint32_t(i));
        // A layer without a texture adds no placeholder: ids {-1, 3} add only texture 3, as the
        // material's first.
        for (int32_t layer = 0; layer < 2; ++layer)
            AttachTexture(parsed, filePath, listings, record.textureIds[layer], material);
    }
    return 1;
}

} // namespace tarnvel
