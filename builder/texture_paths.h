// Where the import tells the host to find a material's textures: the model's folder and the
// texture's file name. The builder and the checker compose the paths the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host_interface.h"
#include "mdx/parsed_model.h"

namespace tarnvel {

// Directory and composed texture path: 255 characters and the terminator, as the host model's
// path field (the host's texture path field is as large: transfer_materials.cpp).
constexpr size_t kPathCapacity = sizeof(HostModel::filePath);

// The length of a text in a fixed field, never reading past the field.
size_t TextLength(const char* text, size_t capacity);

// The model file's path without its file name, ending in a backslash; for a path on a drive's
// current folder ("C:unit.mdx"), that drive ("C:"), to which names are appended as they are.
void ComposeModelDirectory(const char* filePath, char (&directory)[kPathCapacity]);

// The texture's file path in the model's directory, or false when it would not fit: a cut path
// names another file, so such a texture is left out rather than shortened.
bool ComposeTexturePath(const char* directory, const TextureRecord& texture,
                        char (&path)[kPathCapacity]);

// The texture that a layer's texture id gives its material, or null for none: an id outside the
// textures, or a texture named "blank" in any case, which names no file.
const TextureRecord* AttachedTexture(const ParsedModel& parsed, int32_t textureId);

} // namespace tarnvel
