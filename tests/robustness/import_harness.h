// One whole import of a model file in this process, as the host runs it, with one host operation
// or one plug-in allocation made to fail, and what the plug-in left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reference_host/import_run.h"
#include "reference_host/reference_host.h"
#include "tests/support/test_files.h"

struct Fault {
    bool hostOp = false; // op fails at its callNumber-th call
    HostOp op = HostOp::AllocVertices;
    int callNumber = 0;
    uint64_t allocationCall = 0; // the plug-in's allocation of this number fails; 0 for none
};

struct ImportRecord {
    RunOutcome outcome;
    std::vector<HostCall> calls; // the host model's calls, in order
    uint64_t allocations = 0;    // the plug-in's allocation requests over the whole run
    uint64_t peakBytes = 0;      // the most the plug-in held at once
    uint64_t liveBytesAfter = 0; // what it still held after the last command
    bool stateEmpty = false;     // the import state as the library loaded it
    std::string nonFinite;       // what in the host model is no finite number; empty for none
    uint64_t hostMaterials = 0;  // the materials the host model holds afterwards
};

// 64 times the file's size plus 1 MiB: the most the plug-in may hold at once for a file.
uint64_t MemoryBoundOfFile(uint64_t fileSize);

// Writes bytes to a file of the test's own and imports it with the dialog accepted (or
// cancelled). The working directory is restored afterwards.
ImportRecord ImportBytes(const std::vector<uint8_t>& bytes, const Fault& fault = Fault{},
                         bool cancel = false);

// The calls of one operation in a record.
int CallsOf(const ImportRecord& record, HostOp op);

// The sample model as committed; empty when it cannot be read.
std::vector<uint8_t> SampleModelBytes();
