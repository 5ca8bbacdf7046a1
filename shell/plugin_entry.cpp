#include "shell/plugin_entry.h"

#include <cstring>

#include "shell/import_state.h"
#include "tarnvel_version.h"

namespace tarnvel {

const char kPluginDescription[] = "WarCraft 3: Reign of Chaos MDX Importer\r\n";
const char kPluginVersionText[] = TARNVEL_VERSION_TEXT;
const char kPluginFileTypeName[] = "WarCraft3 (*.mdx)";
const char kPluginExtension[] = "mdx";

// {ec78bf8b-14cf-4562-ba61-7860ad74683e}, in the little-endian byte order of a GUID. Chosen once;
// never change it, hosts know the plug-in by it.
const uint8_t kPluginId[16] = {0x8b, 0xbf, 0x78, 0xec, 0xcf, 0x14, 0x62, 0x45,
                               0xba, 0x61, 0x78, 0x60, 0xad, 0x74, 0x68, 0x3e};

namespace {

const int32_t kFirstHostWord = 1;
const int32_t kSecondHostWord = 2;
const int32_t kQueryAnswer = 7;

int32_t Register(PluginRegistration* registration) {
    if (registration == nullptr) return 0;
    registration->hostWord1 = kFirstHostWord;
    registration->hostWord2 = kSecondHostWord;
    registration->commandProc = PluginCommandProc;
    std::memcpy(registration->pluginId, kPluginId, sizeof kPluginId);
    std::memcpy(registration->description, kPluginDescription, sizeof kPluginDescription);
    std::memcpy(registration->versionText, kPluginVersionText, sizeof kPluginVersionText);
    std::memcpy(registration->fileTypeName, kPluginFileTypeName, sizeof kPluginFileTypeName);
    return registration->ops->RegisterExtension(registration, kPluginExtension) != 0 ? 1 : 0;
}

} // namespace

} // namespace tarnvel

extern "C" int32_t TARNVEL_CALL PluginProc(uint32_t message,
                                           tarnvel::PluginRegistration* registration,
                                           uintptr_t /*reserved*/) {
    switch (message) {
    case tarnvel::kMessageRegister:
        return tarnvel::Register(registration);
    case tarnvel::kMessageQuery:
        return tarnvel::kQueryAnswer;
    default:
        return 1;
    }
}

namespace tarnvel {

int32_t TARNVEL_CALL PluginCommandProc(uint32_t command, HostModel* model, uintptr_t argument) {
    switch (command) {
    case kCommandRead:
        return model != nullptr ? ReadModelFile(model) : 0;
    case kCommandImport:
        // A missing module handle is refused there, with the reason in the model's message.
        return model != nullptr ? ImportModel(model, argument) : 0;
    default:
        return 0; // among them the host's other commands, 0x10003, 0x10004 and 0x10006
    }
}

} // namespace tarnvel
