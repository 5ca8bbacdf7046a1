// One import as a host runs it: registration, the read command and, when the read succeeded, the
// import command with the dialog driven by the host.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_interface.h"
#include "reference_host/dialog_reader.h"
#include "reference_host/reference_host.h"

struct RunOptions {
    bool cancel = false; // press Cancel instead of Import
};

// Results that a command did not produce because it was never issued.
constexpr int32_t kNotRun = -1;

struct RunOutcome {
    int32_t registerResult = kNotRun;
    std::string registerProblem; // empty when the record passed the host's checks
    std::string extension;
    std::string description;
    std::string versionText;
    std::string fileTypeName;
    int32_t read = kNotRun;
    std::string message; // the host model's message text after the commands
    bool dialogShown = false;
    DialogContents dialog;
    int32_t import = kNotRun;
    // What went wrong in the host itself (it ran out of memory), or null. The outcome above is
    // then not the plug-in's answer alone, and is no result to compare.
    const char* hostFailure = nullptr;
};

// Whether registration answered 1 and wrote a record that passes the host's checks.
inline bool Registered(const RunOutcome& outcome) {
    return outcome.registerResult == 1 && outcome.registerProblem.empty();
}

// Runs the import of whatever path host's model holds. moduleHandle is the import command's
// argument. Stops after a failed registration or a failed read command.
RunOutcome RunImport(tarnvel::PluginProcFn proc, uintptr_t moduleHandle, ReferenceHostModel& host,
                     const RunOptions& options);

// Registration and the read command only. What a successful read keeps is released by the
// plug-in's next read command, or when it is unloaded.
RunOutcome RunRead(tarnvel::PluginProcFn proc, ReferenceHostModel& host);
