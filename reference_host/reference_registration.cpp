// The registration record side of the reference host: a record filled with the host's pattern,
// whose RegisterExtension is recorded and can refuse, and a check of what the plug-in wrote.
#include <cstring>
#include <new>

#include "reference_host/host_arrays.h"
#include "reference_host/reference_host.h"

using namespace tarnvel;

namespace {

// base must stay the first member: the plug-in is only given a pointer to base, and
// RegisterExtensionOp casts that same address back to this struct to reach owner.
struct RegistrationObject {
    PluginRegistration base;
    ReferenceRegistration::Impl* owner;
};

} // namespace

struct ReferenceRegistration::Impl {
    RegistrationObject object;
    std::vector<HostCall> calls;
    HostCallGate gate;
    bool refuse = false;
    // Points at a string literal, so noting a failure needs no allocation even when memory has
    // just run out.
    const char* ownFailure = nullptr;
};

namespace {

TARNVEL_MEMBER_DECLARATIONS_BEGIN

int32_t TARNVEL_MEMBER RegisterExtensionOp(PluginRegistration* self, const char* extension) {
    ReferenceRegistration::Impl& host = *reinterpret_cast<RegistrationObject*>(self)->owner;
    // Counted before the other reasons to fail are looked at, so a call that is refused or passes
    // null still advances the count that FailAt works with.
    bool injected = host.gate.Count(HostOp::RegisterExtension);
    bool failed = injected || host.refuse || extension == nullptr;
    // A call the host cannot record fails; what it throws stays here, out of the plug-in.
    try {
        // Failed calls are recorded too, marked by the last member. A null extension is stored as
        // empty text, which Check later reports as no extension given.
        host.calls.push_back(
            HostCall{HostOp::RegisterExtension, -1, extension ? extension : "", {}, failed});
    } catch (const std::bad_alloc&) {
        host.ownFailure = "the host ran out of memory";
        return 0;
    } catch (...) {
        host.ownFailure = "an operation of the host failed";
        return 0;
    }
    return failed ? 0 : 1;
}

const PluginRegistrationOps kRegistrationOps = {{nullptr, nullptr, nullptr}, RegisterExtensionOp};

TARNVEL_MEMBER_DECLARATIONS_END

// A text the plug-in wrote: NUL-terminated inside the field, every byte after the NUL still the
// host's pattern.
bool CheckTextField(const char* field, size_t capacity, const char* what, std::string* problem) {
    // The search stops at capacity, so an unterminated field is never read past its end.
    const void* nul = std::memchr(field, '\0', capacity);
    if (nul == nullptr) {
        *problem = std::string("the ") + what + " is not NUL-terminated within its field";
        return false;
    }
    // With "abc" in a field of 8 bytes the NUL is at index 3, so bytes 4 to 7 must still hold
    // kHostFillByte.
    for (size_t i = static_cast<size_t>(static_cast<const char*>(nul) - field) + 1; i < capacity;
         ++i) {
        if (static_cast<uint8_t>(field[i]) != kHostFillByte) {
            *problem = std::string("the ") + what + " field was written past its text";
            return false;
        }
    }
    if (nul == field) {
        *problem = std::string("the ") + what + " is empty";
        return false;
    }
    return true;
}

} // namespace

ReferenceRegistration::ReferenceRegistration() : impl_(std::make_unique<Impl>()) {
    // The pattern goes in before ops is set; filling afterwards would wipe out the table pointer.
    FillHostBytes(impl_->object.base);
    impl_->object.base.ops = &kRegistrationOps;
    impl_->object.owner = impl_.get();
}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
ReferenceRegistration::~ReferenceRegistration() = default;

PluginRegistration* ReferenceRegistration::record() {
    return &impl_->object.base;
}
const PluginRegistration& ReferenceRegistration::view() const {
    return impl_->object.base;
}

void ReferenceRegistration::RefuseExtension(bool refuse) {
    // Stays in force for each later call until it is switched off, unlike FailAt, which is given a
    // call number.
    impl_->refuse = refuse;
}
const char* ReferenceRegistration::ownFailure() const {
    return impl_->ownFailure;
}
void ReferenceRegistration::FailAt(HostOp op, int nthCall) {
    impl_->gate.FailAt(op, nthCall);
}
const std::vector<HostCall>& ReferenceRegistration::calls() const {
    return impl_->calls;
}

std::string ReferenceRegistration::description() const {
    return FieldText(view().description, sizeof view().description);
}
std::string ReferenceRegistration::versionText() const {
    return FieldText(view().versionText, sizeof view().versionText);
}
std::string ReferenceRegistration::fileTypeName() const {
    return FieldText(view().fileTypeName, sizeof view().fileTypeName);
}
std::string ReferenceRegistration::extension() const {
    // The text of the latest call, even one that failed; empty both when no call was made and when
    // the call passed null.
    return impl_->calls.empty() ? std::string() : impl_->calls.back().text;
}

// Stops at the first fault and describes it in problem, which may be null; when the record passes,
// problem is left unchanged.
bool ReferenceRegistration::Check(std::string* problem) const {
    std::string ignored;
    if (problem == nullptr) problem = &ignored;
    const PluginRegistration& record = view();
    if (record.ops != &kRegistrationOps) {
        *problem = "the table of operations was overwritten";
        return false;
    }
    if (record.hostWord1 != 1 || record.hostWord2 != 2) {
        *problem = "the host words are not 1 and 2";
        return false;
    }
    // A function pointer made of the fill byte is what an untouched commandProc holds, so a
    // callback that was never written is told apart from one that was set.
    PluginCommandProcFn pattern;
    std::memset(static_cast<void*>(&pattern), kHostFillByte, sizeof pattern);
    if (record.commandProc == nullptr || record.commandProc == pattern) {
        *problem = "no command callback was set";
        return false;
    }
    // GUID byte order: the version nibble is the high half of byte 7, the variant bits 10 lead
    // byte 8.
    if ((record.pluginId[7] >> 4) != 4 || (record.pluginId[8] & 0xC0) != 0x80) {
        *problem = "the plug-in identifier is not a version-4 GUID";
        return false;
    }
    if (!CheckTextField(record.description, sizeof record.description, "description", problem) ||
        !CheckTextField(record.versionText, sizeof record.versionText, "version text", problem) ||
        !CheckTextField(record.fileTypeName, sizeof record.fileTypeName, "file type name", problem))
        return false;
    // Refused calls count here as well, since they are recorded. Passing this test also guarantees
    // that calls[0] exists below.
    if (impl_->calls.size() != 1) {
        *problem = "RegisterExtension was called " + std::to_string(impl_->calls.size()) +
                   " times instead of once";
        return false;
    }
    if (impl_->calls[0].text.empty()) {
        *problem = "RegisterExtension was given no extension";
        return false;
    }
    return true;
}
