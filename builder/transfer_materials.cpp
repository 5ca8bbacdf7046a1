#include <cstdio>
#include <cstring>

#include "builder/build_host_model.h"
#include "builder/texture_paths.h"
#include "common/failure.h"
#include "platform/win32.h"
#include "shell/host_interface.h"
// The builder reads the shell's import state by design: it is what an import transfers.
#include "shell/import_state.h"

namespace tarnvel {

namespace {

void AttachTexture(const ParsedModel& parsed, const char* directory, int32_t textureId,
                   HostMaterial* material) {
    const TextureRecord* texture = AttachedTexture(parsed, textureId);
    if (texture == nullptr) return;
    char path[kPathCapacity];
    if (!ComposeTexturePath(directory, *texture, path)) return;
    HostTexture* hostTexture = material->ops->AddTexture(material, 0, 1);
    if (hostTexture == nullptr) return;
    static_assert(sizeof hostTexture->path >= kPathCapacity, "texture path field too small");
    std::memcpy(hostTexture->path, path, std::strlen(path) + 1);
    hostTexture->flags |= 1u;
}

} // namespace

int TransferMaterials(ImportState& state, HostModel* host) {
    ParsedModel& parsed = state.parsed;
    if (parsed.materials == nullptr) return 1;

    char directory[kPathCapacity];
    ComposeModelDirectory(state.filePath, directory);
    // The texture paths below are composed from the model's path, so a failure here changes
    // nothing the host receives.
    SetCurrentDirectoryA(directory);

    for (int32_t i = 0; i < parsed.materialCount; ++i) {
        MaterialRecord& record = parsed.materials[i];
        std::snprintf(record.name, sizeof record.name, "Mat%d", static_cast<int>(i));
        HostMaterial* material = host->ops->AddMaterial(host, record.name);
        TARNVEL_CHECK(material != nullptr, FailureKind::HostRefusedMaterial, uint32_t(i));
        for (int32_t layer = 0; layer < 2; ++layer)
            AttachTexture(parsed, directory, record.textureIds[layer], material);
    }
    return 1;
}

} // namespace tarnvel
