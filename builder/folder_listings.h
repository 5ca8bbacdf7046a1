// The names in the folders the texture lookup looks into, each folder listed once for as long as
// the listings are kept: one import in the plug-in, one run in the checker. Names are matched in
// memory, so a folder of thousands of files costs one listing, not a query per candidate name.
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
    ListedFolder* List(const char* folder, size_t folderLength, uint32_t hash);
    void* Take(size_t bytes);

    static constexpr size_t kBuckets = 256;
    ListedFolder* buckets_[kBuckets] = {};
    ListingPage* pages_ = nullptr; // newest first
    size_t pageUsed_ = 0;
    uint32_t listingsMade_ = 0;
};

} // namespace tarnvel
