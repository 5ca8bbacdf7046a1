// tarnvel-host: imports one model file through the plug-in as the host application would.
//   tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]
// Exit status: 0 imported, 2 the read command failed, 3 the import failed, 4 cancelled, 1 the host
// could not run the import at all.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
    "usage: tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]\n";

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

} // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, &line, &error)) {
        Say(error);
        std::fputs(kUsage, stderr);
        return kExitHostError;
    }
    return Run(line);
}
