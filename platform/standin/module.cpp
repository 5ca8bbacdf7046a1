// Module handles: the base address of a loaded module, which is what a module handle is on
// Windows too. The plug-in's dialog templates are registered under it.
#include <dlfcn.h>

#include "platform/standin/standin_control.h"

namespace standin {

HINSTANCE ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}

} // namespace standin
