// tarnvel-host: imports one model file through the plug-in as the host application would, or
// reads many and says of each whether the plug-in can read it.
//   tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]
//   tarnvel-host check FILE|FOLDER... [--plugin PATH]
// Exit status of import: 0 imported, 2 the read command failed, 3 the import failed, 4 cancelled,
// 1 the host could not run the import at all. Of check: 0 when every file was read, 2 when one
// was not, 1 when the host could not run the check.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reference_host/cli_summary.h"
#include "reference_host/import_run.h"
#include "reference_host/outcome_json.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"

namespace {

enum ExitStatus {
    kExitImported = 0,
    kExitHostError = 1,
    kExitReadFailed = 2,
    kExitImportFailed = 3,
    kExitCancelled = 4,
};

struct CommandLine {
    std::string file;
    std::string plugin;
    std::string json;
    bool cancel = false;
    bool quiet = false;
};

const char kUsage[] =
    "usage: tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]\n"
    "       tarnvel-host check FILE|FOLDER... [--plugin PATH]\n";

bool ParseCommandLine(int argc, char** argv, CommandLine* line, std::string* error) {
    if (argc < 3 || std::strcmp(argv[1], "import") != 0) {
        *error = "expected: import FILE";
        return false;
    }
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--cancel") {
            line->cancel = true;
        } else if (arg == "--quiet") {
            line->quiet = true;
        } else if (arg == "--plugin" || arg == "--json") {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            (arg == "--plugin" ? line->plugin : line->json) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (line->file.empty()) {
            line->file = arg;
        } else {
            *error = "more than one FILE";
            return false;
        }
    }
    if (line->file.empty()) {
        *error = "no FILE given";
        return false;
    }
    return true;
}

// The model files a check names: each file as given, and every .mdx file of a folder (not of its
// sub-folders), in the order of their names.
std::vector<std::filesystem::path> FilesToCheck(const std::vector<std::string>& arguments) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const std::string& argument : arguments) {
        std::error_code failure;
        if (!fs::is_directory(argument, failure)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (const fs::directory_entry& entry : fs::directory_iterator(argument, failure)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (extension == ".mdx" && !entry.is_directory(failure))
                inFolder.push_back(entry.path());
        }
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

void Say(const std::string& text) {
    std::fprintf(stderr, "tarnvel-host: %s\n", text.c_str());
}

// The message for a read or import result, with the host model's message text where there is one.
std::string WithMessage(const std::string& what, const std::string& message) {
    return message.empty() ? what : what + ": " + message;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

int ReportOutcome(const CommandLine& line, const std::string& path, const RunOutcome& outcome,
                  const ReferenceHostModel& host) {
    if (!line.json.empty() && !WriteText(line.json, OutcomeJson(path, outcome, host))) {
        Say("cannot write " + line.json);
        return kExitHostError;
    }
    if (!Registered(outcome)) {
        Say("the plug-in did not register" +
            (outcome.registerProblem.empty() ? std::string() : ": " + outcome.registerProblem));
        return kExitHostError;
    }
    if (outcome.read != 1) {
        std::string reason =
            outcome.message.empty() ? DiagnoseUnreadableFile(path) : outcome.message;
        Say(WithMessage("the plug-in could not read " + path, reason));
        return kExitReadFailed;
    }
    if (!line.quiet && outcome.dialogShown)
        std::fputs(DialogSummary(outcome.dialog).c_str(), stdout);
    if (!line.quiet) std::fputs(ModelSummary(host).c_str(), stdout);
    switch (outcome.import) {
    case 1:
        Say("imported " + path);
        return kExitImported;
    case 2:
        Say(outcome.dialogShown
                ? "the import of " + path + " was cancelled"
                : "the import of " + path + " was cancelled: the dialog could not be shown");
        return kExitCancelled;
    case 0:
        Say(WithMessage("the plug-in failed to import " + path, outcome.message));
        break;
    default:
        Say("the import command answered " + std::to_string(outcome.import) + " for " + path);
    }
    return kExitImportFailed;
}

int Run(const CommandLine& line) {
    std::error_code failure;
    std::filesystem::path absolute = std::filesystem::absolute(line.file, failure);
    if (failure) {
        Say("cannot make an absolute path of " + line.file + ": " + failure.message());
        return kExitHostError;
    }
    std::string path = absolute.lexically_normal().string();
    ReferenceHostModel host;
    if (!host.SetPath(path.c_str())) {
        Say("the path " + path + " is " + std::to_string(path.size()) +
            " bytes long and does not fit the model's 256-byte path field; refused");
        return kExitHostError;
    }
    std::string pluginPath = line.plugin.empty() ? DefaultPluginPath() : line.plugin;
    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(pluginPath.c_str(), &plugin, &error)) {
        Say(error);
        return kExitHostError;
    }
    RunOptions options;
    options.cancel = line.cancel;
    RunOutcome outcome = RunImport(plugin.proc, plugin.moduleHandle, host, options);
    int status = ReportOutcome(line, path, outcome, host);
    UnloadPlugin(&plugin);
    return status;
}

// One line per file: the path, then "ok" or why the plug-in could not read it.
int Check(const std::vector<std::string>& arguments, const std::string& pluginOption) {
    const std::vector<std::filesystem::path> files = FilesToCheck(arguments);
    if (files.empty()) {
        Say("no model files to check");
        return kExitHostError;
    }
    const std::string pluginPath = pluginOption.empty() ? DefaultPluginPath() : pluginOption;
    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(pluginPath.c_str(), &plugin, &error)) {
        Say(error);
        return kExitHostError;
    }
    int status = kExitImported;
    for (const std::filesystem::path& file : files) {
        std::error_code failure;
        const std::filesystem::path absolute = std::filesystem::absolute(file, failure);
        const std::string path = absolute.lexically_normal().string();
        ReferenceHostModel host;
        std::string verdict;
        if (failure || !host.SetPath(path.c_str())) {
            verdict = "the path does not fit the model's 256-byte path field";
        } else {
            const RunOutcome outcome = RunRead(plugin.proc, host);
            if (!Registered(outcome)) {
                Say("the plug-in did not register");
                UnloadPlugin(&plugin);
                return kExitHostError;
            }
            verdict = outcome.read == 1         ? "ok"
                      : outcome.message.empty() ? DiagnoseUnreadableFile(path)
                                                : outcome.message;
        }
        if (verdict != "ok") status = kExitReadFailed;
        std::printf("%s: %s\n", file.string().c_str(), verdict.c_str());
    }
    UnloadPlugin(&plugin);
    return status;
}

int RunCheckCommand(int argc, char** argv) {
    std::vector<std::string> arguments;
    std::string plugin;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plugin" && i + 1 < argc) {
            plugin = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            Say("unknown option " + arg);
            std::fputs(kUsage, stderr);
            return kExitHostError;
        } else {
            arguments.push_back(arg);
        }
    }
    if (arguments.empty()) {
        Say("no FILE or FOLDER given");
        std::fputs(kUsage, stderr);
        return kExitHostError;
    }
    return Check(arguments, plugin);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return RunCheckCommand(argc, argv);
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, &line, &error)) {
        Say(error);
        std::fputs(kUsage, stderr);
        return kExitHostError;
    }
    return Run(line);
}
