#include <cstdio>
#include <cstring>

#include "builder/build_host_model.h"
#include "common/failure.h"
#include "common/path_parts.h"
#include "platform/win32.h"
#include "shell/host_interface.h"
// The builder reads the shell's import state by design: it is what an import transfers.
#include "shell/import_state.h"

namespace {

// Directory and composed texture path: 255 characters and the terminator.
constexpr size_t kPathCapacity = 256;

// Length of a text in a fixed field, never reading past the field.
size_t BoundedLength(const char* text, size_t capacity) {
    size_t length = 0;
    while (length < capacity && text[length] != '\0')
        ++length;
    return length;
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

// The model file's path without its file name, ending in a backslash.
void ComposeModelDirectory(const ImportState& state, char (&directory)[kPathCapacity]) {
    std::memset(directory, 0, sizeof directory);
    const size_t pathLength = BoundedLength(state.filePath, kPathCapacity - 1);
    std::memcpy(directory, state.filePath, pathLength);
    // Cutting at the separator in front of the file name removes both, and everything from the
    // cut on is cleared so that the separator appended below ends the text; a path without any
    // folder is left whole.
    const size_t nameStart = FileNameStart(directory, pathLength);
    if (nameStart > 0) std::memset(directory + nameStart - 1, 0, sizeof directory - nameStart + 1);
    const size_t length = std::strlen(directory);
    if (length > 0 && length < kPathCapacity - 1 && directory[length - 1] != '\\')
        directory[length] = '\\';
}

// The texture's file path in the model's directory, or false when it would not fit: a cut path
// names another file, so such a texture is left out rather than shortened.
bool ComposeTexturePath(const char* directory, const TextureRecord& texture,
                        char (&path)[kPathCapacity]) {
    std::memset(path, 0, sizeof path);
    const size_t directoryLength = std::strlen(directory);
    const size_t nameLength = BoundedLength(texture.imageName, sizeof texture.imageName);
    if (directoryLength + nameLength > kPathCapacity - 1) return false;
    std::memcpy(path, directory, directoryLength);
    std::memcpy(path + directoryLength, texture.imageName, nameLength);
    return true;
}

void AttachTexture(const ParsedModel& parsed, const char* directory, int32_t textureId,
                   HostMaterial* material) {
    if (textureId < 0 || parsed.textures == nullptr || textureId >= parsed.textureCount) return;
    const TextureRecord& texture = parsed.textures[textureId];
    if (EqualsIgnoringAsciiCase(texture.imageName, "blank")) return;
    char path[kPathCapacity];
    if (!ComposeTexturePath(directory, texture, path)) return;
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
    ComposeModelDirectory(state, directory);
    // The texture paths below are composed from the model's path, so a failure here changes
    // nothing the host receives.
    SetCurrentDirectoryA(directory);

    for (int32_t i = 0; i < parsed.materialCount; ++i) {
        MaterialRecord& record = parsed.materials[i];
        std::snprintf(record.name, sizeof record.name, "Mat%d", static_cast<int>(i));
        HostMaterial* material = host->ops->AddMaterial(host, record.name);
        CHECK(material != nullptr, FailureKind::HostRefusedMaterial, uint32_t(i));
        for (int32_t layer = 0; layer < 2; ++layer)
            AttachTexture(parsed, directory, record.textureIds[layer], material);
    }
    return 1;
}
