// How the fuzz target reads one input: a model file, optionally preceded by a fault prefix that
// makes one host operation or one plug-in allocation fail at its N-th call, or cancels the
// dialog. A plain model file (starting "MDLX") runs without faults, so real files and test
// fixtures are valid inputs as they are.
//
//   byte 0     kFaultMarker
//   byte 1     what fails: FaultKind, taken modulo kFaultKindCount
//   bytes 2-3  call number minus one, little-endian (so 0 fails the first call)
//   byte 4...  the model file
#pragma once

#include <cstddef>
#include <cstdint>

#include "reference_host/reference_host.h"

constexpr uint8_t kFaultMarker = 0xFA;
constexpr size_t kFaultPrefixSize = 4;

constexpr uint8_t kHostOpKinds = uint8_t(kHostOpCount);

// The host operations in the order of HostOp, then the plug-in's own allocations and a
// cancelled dialog. The committed inputs spell faults by these numbers: a new host operation
// renumbers them.
enum class FaultKind : uint8_t {
    HostOpFirst = 0, // HostOp(value) for values below kHostOpKinds
    Allocation = kHostOpKinds,
    CancelDialog,
    None,
};
constexpr uint8_t kFaultKindCount = uint8_t(FaultKind::None);

struct FuzzInput {
    FaultKind fault = FaultKind::None;
    uint8_t hostOp = 0; // when fault is below Allocation
    int callNumber = 0; // 1-based
    const uint8_t* file = nullptr;
    size_t fileSize = 0;
};

inline FuzzInput SplitFuzzInput(const uint8_t* data, size_t size) {
    FuzzInput input;
    input.file = data;
    input.fileSize = size;
    if (size < kFaultPrefixSize || data[0] != kFaultMarker) return input;
    const uint8_t kind = uint8_t(data[1] % kFaultKindCount);
    input.fault = kind < kHostOpKinds ? FaultKind::HostOpFirst : FaultKind(kind);
    input.hostOp = kind < kHostOpKinds ? kind : 0;
    input.callNumber = int(data[2] | (data[3] << 8)) + 1;
    input.file = data + kFaultPrefixSize;
    input.fileSize = size - kFaultPrefixSize;
    return input;
}

// Where the model file starts inside an input.
inline size_t FileOffset(const uint8_t* data, size_t size) {
    return size >= kFaultPrefixSize && data[0] == kFaultMarker ? kFaultPrefixSize : 0;
}
