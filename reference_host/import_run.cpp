/*
 * Runs a plug-in through registration, the read command and the import command, gathering each
 * answer in one RunOutcome. RegisterAndRead does the first two steps for both entry points; its
 * returned callback lets RunImport go on with the same host model. During the import command the
 * dialog hook calls DriveDialog, which fills the same outcome from inside the plug-in's call.
 */
#include "reference_host/import_run.h"

#include "reference_host/dialog_hook.h"

#include <new>

using namespace tarnvel;

namespace {

struct DriverContext {
    const RunOptions* options;
    RunOutcome* outcome;
};

// Runs inside the plug-in's import command: nothing it throws may leave it. A dialog the host
// could not read is cancelled, and the host says why afterwards.
void DriveDialog(HWND dialog, void* context) noexcept {
    // The context is RunImport's local driver, valid here because the hook is removed before that
    // function returns.
    DriverContext& driver = *static_cast<DriverContext*>(context);
    driver.outcome->dialogShown = true;
    bool cancel = driver.options->cancel;
    try {
        driver.outcome->dialog = ReadDialog(dialog);
    } catch (const std::bad_alloc&) {
        driver.outcome->hostFailure = "the host ran out of memory";
        cancel = true;
    } catch (...) {
        driver.outcome->hostFailure = "the host could not read the dialog";
        cancel = true;
    }
    // Pressed after a failed reading too, since the import command is still waiting on its modal
    // dialog.
    PressDialogButton(dialog, cancel ? IDCANCEL : IDOK);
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
    // The texts are copied before the record is checked, so an outcome with a refused record still
    // shows what the plug-in wrote.
    outcome.extension = registration.extension();
    outcome.description = registration.description();
    outcome.versionText = registration.versionText();
    outcome.fileTypeName = registration.fileTypeName();
    registration.Check(&outcome.registerProblem);
    outcome.hostFailure = registration.ownFailure();
    // Registered looks at registerProblem, so Check has to run first.
    if (!Registered(outcome) || outcome.hostFailure != nullptr) return nullptr;

    PluginCommandProcFn command = registration.view().commandProc;
    outcome.read = command(kCommandRead, host.model(), 0);
    outcome.message = host.message();
    outcome.hostFailure = host.ownFailure();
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
    // The callback is also returned after a failed read, hence the separate test of the read
    // result.
    if (command == nullptr || outcome.read == 0 || outcome.hostFailure != nullptr) return outcome;

    DriverContext driver{&options, &outcome};
    InstallDialogHook(DriveDialog, &driver);
    outcome.import = command(kCommandImport, host.model(), moduleHandle);
    // Asked while the hook is still installed, because the answer covers the time since its
    // installation.
    const bool dialogCallsFailed = DialogCallsRanOutOfMemory();
    RemoveDialogHook();
    outcome.message = host.message();
    // The first failure is kept: a reason noted by DriveDialog is more exact than one found
    // afterwards.
    if (outcome.hostFailure == nullptr) outcome.hostFailure = host.ownFailure();
    if (outcome.hostFailure == nullptr && dialogCallsFailed)
        outcome.hostFailure = "the host ran out of memory";
    return outcome;
}
