// libFuzzer target: one input is one import as a host runs it, in this process, through the
// reference host: registration, the read command on the input written to a file and, when the
// read succeeds, the import command with the dialog accepted (or cancelled). A fault prefix
// (fuzz_input.h) makes one host operation or one plug-in allocation fail on the way.
//
// Besides the sanitizers, every input is held to the plug-in's own promises: each command answers
// one of its documented results; a file is read, or said to hold no geometry, only when its
// chunks all lie inside it; a file that was read imports unless a fault was injected, with every
// material of the file and no position, texture coordinate or pivot that is not a finite number;
// a failure's message is the text of the reason it recorded, and a reason never names a chunk
// where the file holds none of the format's tags; the import state is empty after every import
// and after every failed read, and the plug-in's live allocations never pass 64 times the file's
// size plus 1 MiB. The checker's sentences on the input are made too, as the checker makes them:
// what a file without geometry holds, from its bytes, and the warnings of a read that succeeded;
// each is printable text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "builder/folder_listings.h"
#include "checker/import_losses.h"
#include "checker/import_warnings.h"
#include "common/failure.h"
#include "fuzz/chunk_mutator.h"
#include "fuzz/fuzz_input.h"
#include "mdx/model_memory.h"
#include "platform/standin/standin_control.h"
#include "program_io/printable_text.h"
#include "reference_host/dialog_hook.h"
#include "reference_host/dialog_reader.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "shell/import_state.h"
#include "shell/plugin_entry.h"
#include "tests/support/chunk_chain.h"
#include "tests/support/import_checks.h"
#include "tests/support/import_state_checks.h"

using namespace tarnvel;

namespace {

std::string gModelPath;
std::string gWorkingDirectory;
bool gTrace = false; // TARNVEL_FUZZ_TRACE set: one line per input with the answers

[[noreturn]] void Fail(const char* what, long long value) {
    std::fprintf(stderr, "tarnvel fuzz: %s (%lld)\n", what, value);
    std::abort();
}

bool WriteModelFile(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(gModelPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

struct DialogChoice {
    bool cancel;
    bool shown;
};

void DriveDialog(HWND dialog, void* context) {
    auto& choice = *static_cast<DialogChoice*>(context);
    choice.shown = true;
    PressDialogButton(dialog, choice.cancel ? IDCANCEL : IDOK);
}

uint64_t LiveBytes() {
    return GetAllocationStats().liveBytes;
}

// The import state as the library loaded it, and nothing allocated.
void CheckNothingHeld(const char* after) {
    if (!ImportStateIsEmpty()) Fail(after, 0);
    if (LiveBytes() != 0) Fail(after, int64_t(LiveBytes()));
}

// A failure always says why: the recorded reason's own text, word for word, in at most 255
// characters of printable ASCII; a success says nothing. The text is compared whole, since it
// carries names from the file (a bone may be named after any reason's words).
void CheckMessage(ReferenceHostModel& host, bool failed) {
    const std::string message = host.message();
    if (!failed) {
        if (!message.empty()) Fail("a success wrote a message", 0);
        return;
    }
    if (message.empty()) Fail("a failure without a reason", 0);
    if (message.size() > 255) Fail("a message past its field", int64_t(message.size()));
    for (char c : message)
        if (c < 0x20 || c > 0x7E) Fail("a message that is not printable ASCII", c);
    const FailureNote& note = TheImportState().failure;
    if (note.kind == FailureKind::None) Fail("an unrecorded reason", 0);
    char recorded[sizeof host.model()->message];
    FormatFailure(note, recorded, sizeof recorded);
    if (message != recorded) Fail("a message that is not the recorded reason's text", 0);
}

// A checker sentence is printable text: names from the file stay as they are where they are
// whole UTF-8 characters, and every other byte is a question mark.
void CheckSentence(const std::string& sentence) {
    if (PrintableText(sentence) != sentence)
        Fail("a checker sentence that is not printable text", int64_t(sentence.size()));
}

void RunOneImport(const FuzzInput& input) {
    ResetAllocationStats();
    if (input.fault == FaultKind::Allocation)
        GetAllocationStats().failAtCall = uint64_t(input.callNumber);

    ReferenceRegistration registration;
    const bool hostOpFault = input.fault == FaultKind::HostOpFirst;
    const HostOp op = HostOp(input.hostOp);
    if (hostOpFault && op == HostOp::RegisterExtension)
        registration.FailAt(HostOp::RegisterExtension, input.callNumber);
    const int32_t registered = PluginProc(kMessageRegister, registration.record(), 0);
    if (registered != 0 && registered != 1) Fail("registration answered", registered);
    if (registered == 0) return;
    const PluginCommandProcFn command = registration.view().commandProc;

    ReferenceHostModel host;
    if (!host.SetPath(gModelPath.c_str())) Fail("model path too long", 0);
    if (hostOpFault && op != HostOp::RegisterExtension) host.FailAt(op, input.callNumber);

    const int32_t read = command(kCommandRead, host.model(), 0);
    int32_t imported = -1;
    if (read != 0 && read != 1) Fail("read command answered", read);
    CheckMessage(host, read == 0);
    if (NamesAChunkThatIsNot(host.message(), input.file, input.fileSize))
        Fail("a reason names a chunk where the file holds none", 0);
    // The read's verdict is the whole truth: only a file whose chunks all lie inside it is read,
    // or said to hold no geometry.
    const bool whole = ChunkChainIsWhole(input.file, input.fileSize);
    if (read == 1 && !whole) Fail("a file whose chunks pass its end was read", 0);
    if (read == 0 && host.message() == "No geometry found." && !whole)
        Fail("no geometry said of a file whose chunks pass its end", 0);
    if (read == 0) {
        CheckNothingHeld("a failed read left the state or memory held");
        CheckSentence(
            ContentsWithoutGeometry(std::vector<uint8_t>(input.file, input.file + input.fileSize)));
    } else {
        FolderListings listings;
        const ImportState& state = TheImportState();
        const ImportLosses losses =
            CountImportLosses(state.parsed, state.filePath, input.file, input.fileSize, listings);
        CheckSentence(TexturesFound(losses));
        for (const std::string& warning : ImportWarnings(losses))
            CheckSentence(warning);
        DialogChoice choice{input.fault == FaultKind::CancelDialog, false};
        InstallDialogHook(DriveDialog, &choice);
        imported = command(kCommandImport, host.model(), ModuleHandleOf(PluginProc));
        RemoveDialogHook();
        if (!choice.shown) Fail("import without the dialog", imported);
        if (imported != 0 && imported != 1 && imported != 2) Fail("import answered", imported);
        if (choice.cancel && imported != 2) Fail("cancelled import answered", imported);
        // After a read that succeeds, only the host (or memory) can make the import fail.
        if (input.fault == FaultKind::None && imported != 1)
            Fail("a file that was read failed to import", imported);
        if (!NonFiniteInHost(host).empty()) Fail("an imported number is not finite", 0);
        const uint64_t materials = MaterialsBySize(input.file, input.fileSize);
        if (input.fault == FaultKind::None &&
            host.counts().materials != (materials > 0 ? materials : 1))
            Fail("a material of the file was not imported", int64_t(host.counts().materials));
        CheckMessage(host, imported == 0);
        CheckNothingHeld("the import left the state or memory held");
    }

    const uint64_t bound = 64 * uint64_t(input.fileSize) + (uint64_t(1) << 20);
    if (gTrace) {
        std::fprintf(stderr, "read %d import %d peak %llu of %llu allocations %llu\n", read,
                     imported, (unsigned long long)GetAllocationStats().peakBytes,
                     (unsigned long long)bound, (unsigned long long)GetAllocationStats().calls);
    }
    if (GetAllocationStats().peakBytes > bound)
        Fail("live allocations passed 64 x file size + 1 MiB",
             int64_t(GetAllocationStats().peakBytes));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) Fail("no working directory", 0);
    gWorkingDirectory = cwd;
    // One file per process, in memory where the system has it; parallel jobs must not share it.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    gModelPath = std::string(base) + "/tarnvel-fuzz-" + std::to_string(getpid()) + ".mdx";
    standin::Reset();
    gTrace = std::getenv("TARNVEL_FUZZ_TRACE") != nullptr;
    std::atexit([] { std::remove(gModelPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput input = SplitFuzzInput(data, size);
    if (!WriteModelFile(input.file, input.fileSize)) Fail("cannot write the model file", 0);
    RunOneImport(input);
    // The import makes the model's folder the current directory; libFuzzer's own paths are
    // relative to where it started.
    if (chdir(gWorkingDirectory.c_str()) != 0) Fail("cannot return to the working directory", 0);
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return MutateModelInput(data, size, maxSize, seed, LLVMFuzzerMutate);
}
