// Small helpers of the reference host: arrays that move when they grow, host-made byte patterns,
// bounded reading of text fields and the per-operation call counter that injects failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host/reference_host.h"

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
