#include "builder/texture_paths.h"

#include <cstring>

#include "common/ascii_case.h"
#include "common/path_parts.h"

namespace tarnvel {

size_t TextLength(const char* text, size_t capacity) {
    size_t length = 0;
    while (length < capacity && text[length] != '\0')
        ++length;
    return length;
}

void ComposeModelDirectory(const char* filePath, char (&directory)[kPathCapacity]) {
    std::memset(directory, 0, sizeof directory);
    const size_t pathLength = TextLength(filePath, kPathCapacity - 1);
    std::memcpy(directory, filePath, pathLength);
    // Cutting at the separator in front of the file name removes both, and everything from the
    // cut on is cleared so that the separator appended below ends the text; a path without any
    // folder is left whole.
    const size_t nameStart = FileNameStart(directory, pathLength);
    if (nameStart > 0 && !IsPathSeparator(directory[nameStart - 1])) {
        // After "C:" comes the file name itself: the folder is the drive's current one, and a
        // backslash would make it the drive's root.
        std::memset(directory + nameStart, 0, sizeof directory - nameStart);
        return;
    }
    if (nameStart > 0) std::memset(directory + nameStart - 1, 0, sizeof directory - nameStart + 1);
    const size_t length = std::strlen(directory);
    if (length > 0 && length < kPathCapacity - 1 && directory[length - 1] != '\\')
        directory[length] = '\\';
}

bool ComposeTexturePath(const char* directory, const TextureRecord& texture,
                        char (&path)[kPathCapacity]) {
    std::memset(path, 0, sizeof path);
    const size_t directoryLength = std::strlen(directory);
    const size_t nameLength = TextLength(texture.imageName, sizeof texture.imageName);
    if (directoryLength + nameLength > kPathCapacity - 1) return false;
    std::memcpy(path, directory, directoryLength);
    std::memcpy(path + directoryLength, texture.imageName, nameLength);
    return true;
}

const TextureRecord* AttachedTexture(const ParsedModel& parsed, int32_t textureId) {
    if (textureId < 0 || textureId >= CountIn(parsed.textures, parsed.textureCount)) return nullptr;
    const TextureRecord& texture = parsed.textures[textureId];
    return EqualsIgnoringAsciiCase(texture.imageName, "blank") ? nullptr : &texture;
}

} // namespace tarnvel
