#include "builder/folder_listings.h"

#include <cstdlib>
#include <cstring>

#include "common/ascii_case.h"
#include "platform/win32.h"

namespace tarnvel {

// A block of the listings' memory. Names and folder records are laid one after the other in it
// and live until the listings go.
struct ListingPage {
    ListingPage* next;
    alignas(8) unsigned char bytes[64 * 1024 - 16];
};

struct ListedName {
    ListedName* next; // the folder's names in listing order
    uint16_t length;
    EntryKind kind;
    // length bytes and a NUL follow
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

struct ListedFolder {
    ListedFolder* next; // in its bucket
    uint32_t hash;
    uint32_t pathLength;
    bool listed; // false: the folder could not be listed, or its names not held
    uint32_t nameCount;
    ListedName* names;
    // Open addressing by the names without case; a power of two, twice the names or more.
    ListedName** slots;
    uint32_t slotMask;
    // pathLength bytes follow
    char* Path() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

char SeparatorAsBackslash(char c) {
    return c == '/' ? '\\' : c;
}

// FNV-1a over the bytes as map gives them.
template <char (*map)(char)>
uint32_t HashOf(const char* text, size_t length) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) {
        hash ^= uint8_t(map(text[i]));
        hash *= 16777619u;
    }
    return hash;
}

bool SameFolder(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (SeparatorAsBackslash(a[i]) != SeparatorAsBackslash(b[i])) return false;
    return true;
}

EntryKind KindOf(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Directory;
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::File;
}

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Puts a name into its slot; of two names equal without case, the first in byte order stays.
void Insert(ListedFolder& folder, ListedName* name) {
    uint32_t at = HashOf<AsciiLower>(name->Text(), name->length) & folder.slotMask;
    for (; folder.slots[at] != nullptr; at = (at + 1) & folder.slotMask) {
        ListedName*& held = folder.slots[at];
        if (held->length != name->length ||
            !SameIgnoringAsciiCase(held->Text(), name->Text(), name->length))
            continue;
        if (std::memcmp(name->Text(), held->Text(), name->length) < 0) held = name;
        return;
    }
    folder.slots[at] = name;
}

bool IndexNames(ListedFolder& folder) {
    if (folder.nameCount == 0) return true;
    uint32_t slots = 8;
    while (slots < 2 * uint64_t(folder.nameCount))
        slots *= 2;
    folder.slots = static_cast<ListedName**>(std::calloc(slots, sizeof(ListedName*)));
    if (folder.slots == nullptr) return false;
    folder.slotMask = slots - 1;
    for (ListedName* name = folder.names; name != nullptr; name = name->next)
        Insert(folder, name);
    return true;
}

} // namespace

FolderListings::~FolderListings() {
    for (ListedFolder* chain : buckets_)
        for (ListedFolder* folder = chain; folder != nullptr; folder = folder->next)
            std::free(folder->slots);
    while (pages_ != nullptr) {
        ListingPage* next = pages_->next;
        std::free(pages_);
        pages_ = next;
    }
}

void* FolderListings::Take(size_t bytes) {
    bytes = (bytes + 7) & ~size_t(7);
    if (bytes > sizeof pages_->bytes) return nullptr;
    if (pages_ == nullptr || sizeof pages_->bytes - pageUsed_ < bytes) {
        auto* page = static_cast<ListingPage*>(std::calloc(1, sizeof(ListingPage)));
        if (page == nullptr) return nullptr;
        page->next = pages_;
        pages_ = page;
        pageUsed_ = 0;
    }
    void* taken = pages_->bytes + pageUsed_;
    pageUsed_ += bytes;
    return taken;
}

ListedFolder* FolderListings::List(const char* folder, size_t folderLength, uint32_t hash) {
    auto* record = static_cast<ListedFolder*>(Take(sizeof(ListedFolder) + folderLength + 1));
    if (record == nullptr) return nullptr;
    record->hash = hash;
    record->pathLength = uint32_t(folderLength);
    std::memcpy(record->Path(), folder, folderLength);
    record->next = buckets_[hash % kBuckets];
    buckets_[hash % kBuckets] = record;

    // The pattern is the folder and "*": every name in it.
    char pattern[MAX_PATH];
    if (folderLength + 2 > sizeof pattern) return record;
    std::memcpy(pattern, folder, folderLength);
    pattern[folderLength] = '*';
    pattern[folderLength + 1] = '\0';
    ++listingsMade_;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return record;
    bool held = true;
    ListedName** last = &record->names;
    do {
        found.cFileName[sizeof found.cFileName - 1] = '\0';
        if (IsDotEntry(found.cFileName)) continue;
        const size_t length = std::strlen(found.cFileName);
        auto* name = static_cast<ListedName*>(Take(sizeof(ListedName) + length + 1));
        if (name == nullptr) {
            held = false;
            break;
        }
        name->length = uint16_t(length);
        name->kind = KindOf(found.dwFileAttributes);
        std::memcpy(name->Text(), found.cFileName, length + 1);
        *last = name;
        last = &name->next;
        ++record->nameCount;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    record->listed = held && IndexNames(*record);
    return record;
}

ListedFolder* FolderListings::FolderFor(const char* folder, size_t folderLength) {
    const uint32_t hash = HashOf<SeparatorAsBackslash>(folder, folderLength);
    for (ListedFolder* held = buckets_[hash % kBuckets]; held != nullptr; held = held->next) {
        if (held->hash == hash && held->pathLength == folderLength &&
            SameFolder(held->Path(), folder, folderLength))
            return held;
    }
    return List(folder, folderLength, hash);
}

bool FolderListings::CanList(const char* folder, size_t folderLength) {
    const ListedFolder* listed = FolderFor(folder, folderLength);
    return listed != nullptr && listed->listed;
}

bool FolderListings::VisitEntries(const char* folder, size_t folderLength,
                                  void (*visit)(const FolderEntry& entry, void* context),
                                  void* context) {
    ListedFolder* listed = FolderFor(folder, folderLength);
    if (listed == nullptr || !listed->listed) return false;
    for (ListedName* name = listed->names; name != nullptr; name = name->next)
        visit(FolderEntry{name->Text(), name->length, name->kind}, context);
    return true;
}

bool FolderListings::Find(const char* folder, size_t folderLength, const char* name,
                          size_t nameLength, FolderEntry* entry) {
    ListedFolder* listed = FolderFor(folder, folderLength);
    if (listed == nullptr || !listed->listed || listed->nameCount == 0) return false;
    uint32_t at = HashOf<AsciiLower>(name, nameLength) & listed->slotMask;
    for (; listed->slots[at] != nullptr; at = (at + 1) & listed->slotMask) {
        ListedName* held = listed->slots[at];
        if (held->length != nameLength || !SameIgnoringAsciiCase(held->Text(), name, nameLength))
            continue;
        *entry = FolderEntry{held->Text(), held->length, held->kind};
        return true;
    }
    return false;
}

} // namespace tarnvel
