// Small helpers of the reference host: arrays that move when they grow, the vertices' influence
// lists, host-made byte patterns, bounded reading of text fields and the per-operation call
// counter that injects failures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "reference_host/reference_host.h"

#if defined(__SANITIZE_ADDRESS__)
#define TARNVEL_HOST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNVEL_HOST_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(TARNVEL_HOST_ADDRESS_SANITIZER)
#define TARNVEL_HOST_ADDRESS_SANITIZER 0
#endif

// Appends value in a new allocation and frees the old one, so that any pointer into the array
// kept across the growth is left dangling where the sanitizers can see it.
template <typename T>
void GrowMoved(std::vector<T>& array, const T& value) {
    std::vector<T> next;
    next.reserve(array.size() + 1);
    next.insert(next.end(), array.begin(), array.end());
    next.push_back(value);
    array.swap(next);
}

// The influence lists of the host's vertices, each a fresh range of exactly its length whose
// entries start as the host makes them. Under the address sanitizer every list is an allocation
// of its own, freed when its vertex gets a new one, so that an overrun or a kept pointer shows.
// Otherwise lists are carved one after another from large blocks, since an allocation per vertex
// would cost more than the rest of an import; a replaced list then stays until the host goes.
class InfluenceLists {
  public:
    size_t size() const { return lists_.size(); }

    // Makes room for count vertices: those below count keep their lists, new ones have none.
    // Throws std::bad_alloc and then changes nothing.
    void Resize(size_t count) {
        lists_.reserve(count);
#if TARNVEL_HOST_ADDRESS_SANITIZER
        owned_.reserve(count);
        owned_.resize(count);
#endif
        lists_.resize(count, List{nullptr, 0});
    }

    // Gives vertex (below size()) a new list of n > 0 entries, each made, and answers its first
    // entry. Throws std::bad_alloc and then changes nothing.
    tarnvel::HostInfluence* Replace(size_t vertex, size_t n, tarnvel::HostInfluence made) {
#if TARNVEL_HOST_ADDRESS_SANITIZER
        std::unique_ptr<tarnvel::HostInfluence[]> list(new tarnvel::HostInfluence[n]);
        tarnvel::HostInfluence* entries = list.get();
        owned_[vertex] = std::move(list);
#else
        tarnvel::HostInfluence* entries = Carve(n);
#endif
        std::fill(entries, entries + n, made);
        lists_[vertex] = List{entries, n};
        return entries;
    }

    std::vector<tarnvel::HostInfluence> Copy(size_t vertex) const {
        const List& list = lists_[vertex];
        return std::vector<tarnvel::HostInfluence>(list.entries, list.entries + list.count);
    }

  private:
    struct List {
        tarnvel::HostInfluence* entries;
        size_t count;
    };

#if !TARNVEL_HOST_ADDRESS_SANITIZER
    tarnvel::HostInfluence* Carve(size_t n) {
        if (n > blockLeft_) {
            // Blocks grow with the model up to 64 KiB, below the size from which the C library
            // maps fresh pages for a block: larger blocks were given back to the system with
            // every host and faulted in again by the next one.
            constexpr size_t kLargestBlock = size_t(1) << 13;
            const size_t size = std::max(n, nextBlock_);
            std::unique_ptr<tarnvel::HostInfluence[]> block(new tarnvel::HostInfluence[size]);
            blocks_.push_back(std::move(block));
            blockNext_ = blocks_.back().get();
            blockLeft_ = size;
            nextBlock_ = std::min(kLargestBlock, 2 * nextBlock_);
        }
        tarnvel::HostInfluence* entries = blockNext_;
        blockNext_ += n;
        blockLeft_ -= n;
        return entries;
    }

    std::vector<std::unique_ptr<tarnvel::HostInfluence[]>> blocks_;
    tarnvel::HostInfluence* blockNext_ = nullptr;
    size_t blockLeft_ = 0;
    size_t nextBlock_ = 1024;
#else
    std::vector<std::unique_ptr<tarnvel::HostInfluence[]>> owned_; // one per vertex, beside lists_
#endif
    std::vector<List> lists_;
};

// Fills a plain record with the host's pattern byte before its known fields are set.
template <typename T>
void FillHostBytes(T& record) {
    static_assert(std::is_trivially_copyable<T>::value, "host records are plain data");
    std::memset(static_cast<void*>(&record), kHostFillByte, sizeof record);
}

// Whether count elements of elementBytes each are a request the host grants.
inline bool FitsHostArray(int32_t count, size_t elementBytes) {
    return count > 0 && static_cast<size_t>(count) <= kHostMaxArrayBytes / elementBytes;
}

// A text field's bytes up to its first NUL, never past the field.
inline std::string FieldText(const char* field, size_t capacity) {
    const void* end = std::memchr(field, '\0', capacity);
    size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - field) : capacity;
    return std::string(field, length);
}

// Counts the calls of each operation and says which one is to fail.
class HostCallGate {
  public:
    void FailAt(HostOp op, int nthCall) { failAt_[Slot(op)] = nthCall > 0 ? nthCall : 0; }
    // Counts one call of op; true when this is the call to fail.
    bool Count(HostOp op) {
        int slot = Slot(op);
        ++calls_[slot];
        return failAt_[slot] != 0 && calls_[slot] == failAt_[slot];
    }

  private:
    static int Slot(HostOp op) { return static_cast<int>(op); }
    long long calls_[kHostOpCount] = {};
    long long failAt_[kHostOpCount] = {};
};
