// A flat array with its count beside it, as the parsed model and the host model hold their
// records: the array is there only when its count is positive and it was allocated, and CountIn
// is the one place that asks. Records loops over what it holds.
#pragma once

#include <cstdint>

namespace tarnvel {

// The records an array holds: its count when the array is there, else none.
template <typename T>
int32_t CountIn(const T* array, int32_t count) {
    return array != nullptr && count > 0 ? count : 0;
}

// The records of an array, for a loop over them; none when it is not there.
template <typename T>
struct Records {
    Records(T* array, int32_t count) : first(array), size(CountIn(array, count)) {}
    T* begin() const { return first; }
    T* end() const { return first + size; }
    T* first;
    int32_t size;
};

} // namespace tarnvel
