#include "reference_host/import_run.h"

#include "reference_host/dialog_hook.h"

using namespace tarnvel;

namespace {

struct DriverContext {
    const RunOptions* options;
    RunOutcome* outcome;
};

void DriveDialog(HWND dialog, void* context) {
    DriverContext& driver = *static_cast<DriverContext*>(context);
    driver.outcome->dialogShown = true;
    driver.outcome->dialog = ReadDialog(dialog);
    PressDialogButton(dialog, driver.options->cancel ? IDCANCEL : IDOK);
}

// Registration and the read command; answers the command callback, or null when registration
// failed.
PluginCommandProcFn RegisterAndRead(PluginProcFn proc, ReferenceHostModel& host,
                                    RunOutcome& outcome) {
    if (proc == nullptr) {
        outcome.registerProblem = "there is no PluginProc";
        return nullptr;
    }
    ReferenceRegistration registration;
    outcome.registerResult = proc(kMessageRegister, registration.record(), 0);
    outcome.extension = registration.extension();
    outcome.description = registration.description();
    outcome.versionText = registration.versionText();
    outcome.fileTypeName = registration.fileTypeName();
    registration.Check(&outcome.registerProblem);
    if (!Registered(outcome)) return nullptr;

    PluginCommandProcFn command = registration.view().commandProc;
    outcome.read = command(kCommandRead, host.model(), 0);
    outcome.message = host.message();
    return command;
}

} // namespace

RunOutcome RunRead(PluginProcFn proc, ReferenceHostModel& host) {
    RunOutcome outcome;
    RegisterAndRead(proc, host, outcome);
    return outcome;
}

RunOutcome RunImport(PluginProcFn proc, uintptr_t moduleHandle, ReferenceHostModel& host,
                     const RunOptions& options) {
    RunOutcome outcome;
    PluginCommandProcFn command = RegisterAndRead(proc, host, outcome);
    if (command == nullptr || outcome.read == 0) return outcome;

    DriverContext driver{&options, &outcome};
    InstallDialogHook(DriveDialog, &driver);
    outcome.import = command(kCommandImport, host.model(), moduleHandle);
    RemoveDialogHook();
    outcome.message = host.message();
    return outcome;
}
