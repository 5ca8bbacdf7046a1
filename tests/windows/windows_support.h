// What the tests under Wine share: Windows forms of the build's paths, a scratch folder, and the
// shipped DLL loaded as a host loads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reference_host/plugin_loader.h"

// A path of the build machine as the Windows side names it: Wine shows the Linux root as Z:.
std::string WindowsPath(const std::string& path);

// tarnvel.dll and tarnvel-check.exe as built beside the tests.
std::string ShippedPluginPath();
std::string ShippedCheckerPath();

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; } // no separator at the end
    // Writes bytes to name inside the folder and answers the file's full path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes);

  private:
    std::string path_;
};

// The shipped DLL, loaded for one test and unloaded after it.
class ShippedPlugin {
  public:
    ShippedPlugin();
    ~ShippedPlugin();
    ShippedPlugin(const ShippedPlugin&) = delete;
    ShippedPlugin& operator=(const ShippedPlugin&) = delete;

    bool loaded() const { return plugin_.proc != nullptr; }
    const std::string& error() const { return error_; }
    const LoadedPlugin& get() const { return plugin_; }

  private:
    LoadedPlugin plugin_;
    std::string error_;
};
