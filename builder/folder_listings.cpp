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

// What the system says a folder is: its volume and its number there, the same whatever name or
// link led to it.
struct FolderIdentity {
    uint32_t volume;
    uint32_t indexHigh;
    uint32_t indexLow;
};

struct ListedFolder {
    ListedFolder* next;       // every folder, newest first
    ListedFolder* sameBucket; // of those with an identity, in its bucket
    FolderIdentity identity;  // when identified
    bool listed;              // false: the folder could not be listed, or its names not held
    uint32_t nameCount;
    ListedName* names;
    // Open addressing by the names without case; a power of two, twice the names or more.
    ListedName** slots;
    uint32_t slotMask;
};

// A text a name is appended to, and the folder it leads to (null: none could be held).
struct FolderText {
    FolderText* next; // in its bucket
    uint32_t hash;
    uint32_t length;
    ListedFolder* folder;
    // length bytes follow
    char* Text() { return reinterpret_cast<char*>(this + 1); }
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

// What the system tells of the folder a text names.
enum class Told : uint8_t {
    Identity,   // what it is
    NoIdentity, // it is a folder, on a file system that numbers no files
    NoFolder,   // it is no folder, or one that cannot be opened: it is not listed
};

// No access is asked for: only the folder's attributes are read, which backup semantics let a
// folder be opened for.
Told IdentityOf(const char* folder, size_t folderLength, FolderIdentity* identity) {
    char path[MAX_PATH];
    if (folderLength + 1 > sizeof path) return Told::NoFolder;
    std::memcpy(path, folder, folderLength);
    path[folderLength] = '\0';
    const HANDLE handle =
        CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Told::NoFolder;
    BY_HANDLE_FILE_INFORMATION information;
    const bool told = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!told) return Told::NoIdentity;
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Told::NoFolder;
    // A file system that numbers no files answers 0.
    if (information.nFileIndexHigh == 0 && information.nFileIndexLow == 0) return Told::NoIdentity;
    *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
                 information.nFileIndexLow};
    return Told::Identity;
}

uint32_t BucketOf(const FolderIdentity& identity) {
    return ((identity.volume ^ identity.indexHigh ^ identity.indexLow) * 2654435761u) >> 24;
}

bool SameIdentity(const FolderIdentity& a, const FolderIdentity& b) {
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

bool IndexNames(ListedFolder& folder) {
    // slots stays null here, so Find has to check nameCount before it probes.
    if (folder.nameCount == 0) return true;
    uint32_t slots = 8;
    // 5 names need at least 10 slots and get 16. The 64-bit product cannot wrap.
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
    for (ListedFolder* folder = folders_; folder != nullptr; folder = folder->next)
        std::free(folder->slots);
    while (pages_ != nullptr) {
        ListingPage* next = pages_->next;
        std::free(pages_);
        pages_ = next;
    }
}

void* FolderListings::Take(size_t bytes) {
    bytes = (bytes + 7) & ~size_t(7);
    // Nothing larger than a page can be held. sizeof does not evaluate pages_, so it may still be
    // null here.
    if (bytes > sizeof pages_->bytes) return nullptr;
    if (pages_ == nullptr || sizeof pages_->bytes - pageUsed_ < bytes) {
        // A request that does not fit starts a new page and gives up the rest of the old one. The
        // zeroing matters: List relies on listed, names, nameCount and slots starting as zero.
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

ListedFolder* FolderListings::List(const char* folder, size_t folderLength, bool listable) {
    auto* record = static_cast<ListedFolder*>(Take(sizeof(ListedFolder)));
    if (record == nullptr) return nullptr;
    record->next = folders_;
    folders_ = record;

    // The pattern is the folder and "*": every name in it.
    char pattern[MAX_PATH];
    if (!listable || folderLength + 2 > sizeof pattern) return record;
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

// The folder a text not met before leads to: one already listed under another name, or else
// its listing, made now.
ListedFolder* FolderListings::FolderNamed(const char* folder, size_t folderLength) {
    FolderIdentity identity;
    const Told told = IdentityOf(folder, folderLength, &identity);
    if (told != Told::Identity) return List(folder, folderLength, told == Told::NoIdentity);
    ListedFolder*& bucket = identified_[BucketOf(identity) % kBuckets];
    for (ListedFolder* held = bucket; held != nullptr; held = held->sameBucket)
        if (SameIdentity(held->identity, identity)) return held;
    ListedFolder* listed = List(folder, folderLength, true);
    if (listed == nullptr) return nullptr;
    listed->identity = identity;
    listed->sameBucket = bucket;
    bucket = listed;
    return listed;
}

ListedFolder* FolderListings::FolderFor(const char* folder, size_t folderLength) {
    const uint32_t hash = HashOf<SeparatorAsBackslash>(folder, folderLength);
    FolderText*& bucket = texts_[hash % kBuckets];
    for (FolderText* held = bucket; held != nullptr; held = held->next) {
        if (held->hash == hash && held->length == folderLength &&
            SameFolder(held->Text(), folder, folderLength))
            return held->folder;
    }
    auto* text = static_cast<FolderText*>(Take(sizeof(FolderText) + folderLength + 1));
    if (text == nullptr) return nullptr;
    text->hash = hash;
    text->length = uint32_t(folderLength);
    std::memcpy(text->Text(), folder, folderLength);
    text->folder = FolderNamed(folder, folderLength);
    text->next = bucket;
    bucket = text;
    return text->folder;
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
