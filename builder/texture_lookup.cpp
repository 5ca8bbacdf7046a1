#include "builder/texture_lookup.h"

#include <cstring>

#include "common/ascii_case.h"
#include "common/path_parts.h"

namespace tarnvel {

namespace {

constexpr int kFoldersUp = 16;
constexpr const char* kReaderExtensions[] = {".tga", ".png", ".bmp", ".jpg", ".dds"};

// A run of characters inside a longer text.
struct Span {
    const char* text;
    size_t length;
};

bool Holds(Span text, char c) {
    for (size_t i = 0; i < text.length; ++i)
        if (text.text[i] == c) return true;
    return false;
}

// The digits Windows takes after COM and LPT for a port: 1 to 9, and the superscripts 1, 2 and 3
// (bytes 0xB9, 0xB2 and 0xB3 of the ANSI code page 1252).
bool IsPortDigit(char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return (byte >= '1' && byte <= '9') || byte == 0xB9 || byte == 0xB2 || byte == 0xB3;
}

// Windows opens a device for these names, whatever follows the first dot and however the name
// ends in spaces and dots.
bool IsDeviceName(Span name) {
    size_t length = 0;
    while (length < name.length && name.text[length] != '.')
        ++length;
    while (length > 0 && name.text[length - 1] == ' ')
        --length;
    char base[5] = {};
    if (length < 3 || length > 4) return false;
    for (size_t i = 0; i < length; ++i)
        base[i] = AsciiUpper(name.text[i]);
    if (length == 3)
        return !std::strcmp(base, "CON") || !std::strcmp(base, "PRN") ||
               !std::strcmp(base, "AUX") || !std::strcmp(base, "NUL");
    const bool port = !std::strncmp(base, "COM", 3) || !std::strncmp(base, "LPT", 3);
    return port && IsPortDigit(base[3]);
}

// The characters before a root's first folder: "D:\", "C:", "\" or "/", "\\server\share\"; 0
// for a relative path, which the lookup does not follow (the import changes the current
// directory).
size_t RootLength(const char* path, size_t length) {
    if (length >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        size_t at = 2;
        for (int part = 0; part < 2 && at < length; ++part) {
            while (at < length && !IsPathSeparator(path[at]))
                ++at;
            if (at < length) ++at;
        }
        return at;
    }
    if (length >= 1 && IsPathSeparator(path[0])) return 1;
    if (StartsWithDrive(path, length)) return length >= 3 && IsPathSeparator(path[2]) ? 3 : 2;
    return 0;
}

// The folder above one, as the text a name is appended to, or false at the root. A folder
// named "." or ".." is no name to cut: the text tells nothing of what lies above it.
bool FolderAbove(const char* folder, size_t root, size_t* length) {
    size_t end = *length;
    if (end <= root) return false;
    if (IsPathSeparator(folder[end - 1])) --end;
    const size_t last = end;
    while (end > root && !IsPathSeparator(folder[end - 1]))
        --end;
    const bool dots = (last - end == 1 && folder[end] == '.') ||
                      (last - end == 2 && folder[end] == '.' && folder[end + 1] == '.');
    if (end < root || end == *length || dots) return false;
    *length = end;
    return true;
}

// A stored path that cannot lead out of the tree the model lies in.
bool IsTrustedStoredPath(Span stored) {
    if (stored.length > 0 && IsPathSeparator(stored.text[0])) return false;
    if (Holds(stored, ':')) return false;
    for (size_t end = stored.length; end > 0;) {
        const size_t start = ComponentStart(stored.text, end);
        if (end - start == 2 && stored.text[start] == '.' && stored.text[start + 1] == '.')
            return false;
        end = start > 0 ? start - 1 : 0;
    }
    return true;
}

// The components a stored path can have: a text of at most 511 characters, as the record's field
// holds, has at most 256, each a character and a separator but the last.
constexpr size_t kMostComponents = sizeof(TextureRecord::imagePath) / 2;

// The folder components of a stored path: all but the last, empty ones left out.
size_t FolderComponents(Span stored, Span (&components)[kMostComponents]) {
    size_t count = 0;
    size_t start = 0;
    for (size_t at = 0; at <= stored.length; ++at) {
        if (at < stored.length && !IsPathSeparator(stored.text[at])) continue;
        if (at > start) components[count++] = {stored.text + start, at - start};
        start = at + 1;
    }
    return count > 0 ? count - 1 : 0;
}

// What the lookup needs of one texture.
struct Wanted {
    Span name; // the file name, a drive in front of it left out
    Span stem; // the name up to its last dot
    bool trusted;
    Span folders[kMostComponents];
    size_t folderCount;
};

// The text of a span into a field of the found texture, the rest of the field cleared; the
// callers have checked that it fits.
void CopyInto(Span text, char (&field)[kPathCapacity]) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.text, text.length);
}

// The file of that name in the folder, with its name as the listing has it; false when there is
// none, or its path would not fit the host's field.
bool ListedFile(FolderListings& listings, Span folder, Span name, FolderEntry* entry) {
    return folder.length + name.length <= kPathCapacity - 1 &&
           listings.Find(folder.text, folder.length, name.text, name.length, entry) &&
           entry->kind == EntryKind::File;
}

// Whether a file of that name is in the folder; if so, found holds the folder, the name as the
// listing has it and the path they make.
bool FileIn(FolderListings& listings, Span folder, Span name, FoundTexture& found) {
    FolderEntry entry;
    if (!ListedFile(listings, folder, name, &entry)) return false;
    CopyInto(folder, found.folder);
    CopyInto({entry.name, entry.length}, found.name);
    std::memset(found.path, 0, sizeof found.path);
    std::memcpy(found.path, folder.text, folder.length);
    std::memcpy(found.path + folder.length, entry.name, entry.length);
    return true;
}

// Rule 2's names in the folder.
bool OtherExtensionIn(FolderListings& listings, Span folder, Span stem, FoundTexture& found) {
    for (const char* extension : kReaderExtensions) {
        char name[kPathCapacity + 8] = {};
        const size_t extensionLength = std::strlen(extension);
        if (stem.length + extensionLength > kPathCapacity - 1) return false;
        std::memcpy(name, stem.text, stem.length);
        std::memcpy(name + stem.length, extension, extensionLength);
        if (FileIn(listings, folder, {name, stem.length + extensionLength}, found)) return true;
    }
    return false;
}

// The base folder and the stored path's folders, each as the listing spells it, into place;
// false when one is not there, is no directory or leaves no room for a name.
bool StoredFolderUnder(FolderListings& listings, Span base, const Wanted& wanted,
                       char (&place)[kPathCapacity], size_t* length) {
    std::memcpy(place, base.text, base.length);
    *length = base.length;
    for (size_t i = 0; i < wanted.folderCount; ++i) {
        FolderEntry entry;
        const Span folder = wanted.folders[i];
        if (!listings.Find(place, *length, folder.text, folder.length, &entry) ||
            entry.kind != EntryKind::Directory || *length + entry.length + 2 > kPathCapacity - 1)
            return false;
        std::memcpy(place + *length, entry.name, entry.length);
        *length += entry.length;
        place[(*length)++] = '\\';
    }
    return true;
}

// The texture's own file in the folder where a copy was found in front of it.
void OwnNameBeside(FolderListings& listings, Span folder, Span name, FoundTexture& found) {
    FolderEntry entry;
    if (ListedFile(listings, folder, name, &entry))
        CopyInto({entry.name, entry.length}, found.ownName);
}

bool StoredPathFrom(FolderListings& listings, Span modelFolder, const Wanted& wanted,
                    FoundTexture& found) {
    const size_t root = RootLength(modelFolder.text, modelFolder.length);
    Span base = modelFolder;
    for (int up = 0; up <= kFoldersUp; ++up) {
        char place[kPathCapacity];
        size_t length = 0;
        if (StoredFolderUnder(listings, base, wanted, place, &length)) {
            if (OtherExtensionIn(listings, {place, length}, wanted.stem, found)) {
                OwnNameBeside(listings, {place, length}, wanted.name, found);
                return true;
            }
            if (FileIn(listings, {place, length}, wanted.name, found)) {
                std::memcpy(found.ownName, found.name, sizeof found.ownName);
                return true;
            }
        }
        if (!FolderAbove(base.text, root, &base.length)) break;
    }
    return false;
}

// The name the lookup looks for, or false when it looks for none: nothing is left of it, or
// it names a device or a file's stream, or no file at all.
bool WantedOf(const TextureRecord& texture, Wanted* wanted, bool* drive) {
    Span name{texture.imageName, TextLength(texture.imageName, sizeof texture.imageName)};
    *drive = StartsWithDrive(name.text, name.length);
    if (*drive) name = {name.text + 2, name.length - 2};
    if (name.length == 0 || Holds(name, ':') || IsDeviceName(name)) return false;
    wanted->name = name;
    size_t stem = name.length;
    while (stem > 0 && name.text[stem - 1] != '.')
        --stem;
    wanted->stem = {name.text, stem > 0 ? stem - 1 : name.length};
    const Span stored{texture.imagePath, TextLength(texture.imagePath, sizeof texture.imagePath)};
    wanted->trusted = IsTrustedStoredPath(stored);
    wanted->folderCount = wanted->trusted ? FolderComponents(stored, wanted->folders) : 0;
    return true;
}

} // namespace

void LookUpTexture(const char* modelPath, const TextureRecord& texture, FolderListings& listings,
                   FoundTexture& found) {
    found = FoundTexture{};
    char directory[kPathCapacity];
    ComposeModelDirectory(modelPath, directory);
    char composed[kPathCapacity];
    const bool fits = ComposeTexturePath(directory, texture, composed);
    const Span folder{directory, std::strlen(directory)};

    // Only a folder whose names are known tells whether the path of rule 1 names a file.
    Wanted wanted;
    bool drive = false;
    if (RootLength(folder.text, folder.length) > 0 &&
        listings.CanList(folder.text, folder.length) && WantedOf(texture, &wanted, &drive)) {
        if (FileIn(listings, folder, wanted.name, found)) {
            found.source = TextureSource::ModelFolder;
            std::memcpy(found.ownName, found.name, sizeof found.ownName);
            // The path of rule 1 stays as it is composed when it names a file, whatever the
            // case of its letters.
            if (!drive) std::memcpy(found.path, composed, sizeof found.path);
            return;
        }
        if (OtherExtensionIn(listings, folder, wanted.stem, found)) {
            found.source = TextureSource::OtherExtension;
            return;
        }
        if (wanted.trusted && StoredPathFrom(listings, folder, wanted, found)) {
            found.source = TextureSource::StoredPath;
            return;
        }
    }
    // Nothing found: only a hit writes into found. The path of rule 1 is given only where the
    // host would open a file by it, not a device or, past a colon, a drive's folder or a file's
    // stream.
    const Span name{texture.imageName, TextLength(texture.imageName, sizeof texture.imageName)};
    if (IsDeviceName(name)) {
        found.source = TextureSource::DeviceName;
        return;
    }
    if (Holds(name, ':')) {
        found.source = TextureSource::ColonInName;
        return;
    }
    if (!fits) return;
    found.source = TextureSource::NotFound;
    std::memcpy(found.path, composed, sizeof found.path);
}

} // namespace tarnvel
