// The names in the folders the texture lookup looks into, each folder listed once for as long as
// the listings are kept: one import in the plug-in, one run in the checker. Names are matched in
// memory, so a folder of thousands of files costs one listing, not a query per candidate name.
// A folder is known by what the system says it is (its volume and its number there), not by the
// text that led to it, so a link back up (a -> .) makes a new name for the folder, never a new
// listing, however deep a stored path follows it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnvel {

enum class EntryKind : uint8_t {
    File,
    Directory,
    Other, // what Windows never lists as a file: a device, a link to nothing
};

struct FolderEntry {
    const char* name; // as the listing gave it, NUL-terminated
    size_t length;
    EntryKind kind;
};

struct ListingPage;
struct ListedFolder;
struct FolderText;

// The memory is the folders', not the model file's: it is kept apart from the bound the read
// command sets, in fixed pages each asked for once. A folder whose names cannot be held counts
// as one that cannot be listed.
class FolderListings {
  public:
    FolderListings() = default;
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // The entry of the folder whose name equals name without regard to the case of ASCII
    // letters; of several such, the first in byte order, so that every system picks the same.
    // folder is the text a name is appended to ("D:\art\", "C:", "/tmp/art\"), compared byte for
    // byte with either separator as the same. False when the folder holds no such name or cannot
    // be listed; the folder is listed on the first question about it only.
    bool Find(const char* folder, size_t folderLength, const char* name, size_t nameLength,
              FolderEntry* entry);

    // Whether the folder's names are known; it is listed on the first question about it.
    bool CanList(const char* folder, size_t folderLength);

    // Hands each entry of the folder to visit, with context, in the order the listing gave
    // them; false when the folder cannot be listed. The folder is listed on the first question
    // about it only.
    bool VisitEntries(const char* folder, size_t folderLength,
                      void (*visit)(const FolderEntry& entry, void* context), void* context);

    // How many folders were asked of the system.
    uint32_t ListingsMade() const { return listingsMade_; }

  private:
    ListedFolder* FolderFor(const char* folder, size_t folderLength);
    ListedFolder* FolderNamed(const char* folder, size_t folderLength);
    // The folder's record, with its names when listable.
    ListedFolder* List(const char* folder, size_t folderLength, bool listable);
    void* Take(size_t bytes);

    static constexpr size_t kBuckets = 256;
    FolderText* texts_[kBuckets] = {};        // by the text, either separator the same
    ListedFolder* identified_[kBuckets] = {}; // by what the system says the folder is
    ListedFolder* folders_ = nullptr;         // every one, newest first
    ListingPage* pages_ = nullptr;            // newest first
    size_t pageUsed_ = 0;
    uint32_t listingsMade_ = 0;
};

} // namespace tarnvel
