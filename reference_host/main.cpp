// tarnvel-host: imports one model file through the plug-in as the host application would, or
// reads many and says of each whether the plug-in can read it.
//   tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]
//   tarnvel-host check [-r] [--tga] FILE|FOLDER...
//   tarnvel-host --help | --version
// Exit status of import: 0 imported, 2 the read command failed, 3 the import failed, 4 cancelled,
// 1 a mistake on the command line or an error of the host. Of check: 0 when every file reads (and
// with --tga, when every BLP texture has its TGA), 2 when not, 1 for a mistake or an error of the
// host. No error of the host shares a status with a verdict on the file.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "checker/check_command.h"
#include "program_io/console.h"
#include "program_io/file_system.h"
#include "program_io/plugin_path.h"
#include "reference_host/cli_summary.h"
#include "reference_host/import_run.h"
#include "reference_host/outcome_json.h"
#include "reference_host/plugin_loader.h"
#include "reference_host/reference_host.h"
#include "reference_host/whole_file.h"
#include "tarnvel_version.h"

using namespace tarnvel;

namespace fs = std::filesystem;

namespace {

enum ExitStatus {
    kExitImported = 0,
    kExitHostError = 1,
    kExitReadFailed = 2,
    kExitImportFailed = 3,
    kExitCancelled = 4,
};

// The paths as full paths, made when the host starts: the import makes the model's folder the
// current directory, and a path given relative to where the host was started must still mean the
// same file afterwards.
struct CommandLine {
    fs::path file;
    fs::path plugin; // empty: the plug-in beside the host
    fs::path json;   // empty: none written
    bool cancel = false;
    bool quiet = false;
    bool help = false;
};

const char kUsage[] =
    "usage: tarnvel-host import FILE [--plugin PATH] [--cancel] [--json OUT] [--quiet]\n"
    "       tarnvel-host check [-r] [--tga] FILE|FOLDER...\n"
    "       tarnvel-host --help | --version\n"
    "import: imports FILE through the plug-in (tarnvel.so or tarnvel.dll beside the host, or\n"
    "  PATH), pressing Import in its dialog (Cancel with --cancel), and prints what the dialog\n"
    "  showed and what the host model holds (nothing with --quiet); --json writes the whole\n"
    "  outcome to OUT. Exit status: 0 imported, 2 the read command failed, 3 the import failed,\n"
    "  4 cancelled.\n"
    "check: says of each model file whether the plug-in reads it, or with --tga writes TGA\n"
    "  copies of the BLP textures the import gives the host (tarnvel-host check --help).\n"
    "  Exit status: 0 when every file reads, 2 when one does not.\n"
    "Exit status 1: a mistake on the command line, or an error of the host.\n";

void Say(const std::string& text) {
    WriteErr("tarnvel-host: " + text + "\n");
}

fs::path FullPath(const std::string& argument) {
    return FullPathOf(PathFromUtf8(argument));
}

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine* line,
                      std::string* error) {
    for (const std::string& arg : arguments)
        line->help = line->help || arg == "--help" || arg == "-h";
    if (line->help) return true;
    if (arguments.size() < 2 || arguments[0] != "import") {
        *error = "expected: import FILE";
        return false;
    }
    bool haveFile = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--cancel") {
            line->cancel = true;
        } else if (arg == "--quiet") {
            line->quiet = true;
        } else if (arg == "--plugin" || arg == "--json") {
            if (i + 1 >= arguments.size()) {
                *error = arg + " needs a value";
                return false;
            }
            (arg == "--plugin" ? line->plugin : line->json) = FullPath(arguments[++i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (!haveFile) {
            line->file = FullPath(arg);
            haveFile = true;
        } else {
            *error = "more than one FILE";
            return false;
        }
    }
    if (!haveFile) {
        *error = "no FILE given";
        return false;
    }
    return true;
}

// The message for a read or import result, with the host model's message text where there is one.
std::string WithMessage(const std::string& what, const std::string& message) {
    return message.empty() ? what : what + ": " + message;
}

int ReportOutcome(const CommandLine& line, const std::string& path, const std::string& pluginPath,
                  const RunOutcome& outcome, const ReferenceHostModel& host) {
    // What the host did wrong is no outcome of the plug-in's: nothing to compare is written.
    if (outcome.hostFailure != nullptr) {
        Say(std::string("error: ") + outcome.hostFailure + " while importing " + path);
        return kExitHostError;
    }
    if (!line.json.empty() && !WriteWholeFile(line.json, OutcomeJson(path, outcome, host))) {
        Say("cannot write " + Utf8Of(line.json));
        return kExitHostError;
    }
    if (!Registered(outcome)) {
        Say("the plug-in did not register" +
            (outcome.registerProblem.empty() ? std::string() : ": " + outcome.registerProblem));
        return kExitHostError;
    }
    if (outcome.read != 1) {
        std::string reason =
            outcome.message.empty() ? DiagnoseUnreadableFile(pluginPath) : outcome.message;
        Say(WithMessage("the plug-in could not read " + path, reason));
        return kExitReadFailed;
    }
    if (!line.quiet && outcome.dialogShown) WriteOut(DialogSummary(outcome.dialog));
    if (!line.quiet) WriteOut(ModelSummary(host));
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

int Import(const CommandLine& line) {
    const std::string path = Utf8Of(line.file);
    const PluginPath model = PluginPathOf(line.file);
    ReferenceHostModel host;
    if (!model.problem.empty() || !host.SetPath(model.path.c_str())) {
        Say("the path " + path + " is refused: " + model.problem);
        return kExitHostError;
    }
    std::string pluginPath = DefaultPluginPath();
    if (!line.plugin.empty()) {
        const PluginPath given = PluginPathOf(line.plugin);
        if (!given.problem.empty()) {
            Say("cannot load " + Utf8Of(line.plugin) + ": " + given.problem);
            return kExitHostError;
        }
        pluginPath = given.path;
    }
    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(pluginPath.c_str(), &plugin, &error)) {
        Say(error);
        return kExitHostError;
    }
    RunOptions options;
    options.cancel = line.cancel;
    RunOutcome outcome = RunImport(plugin.proc, plugin.moduleHandle, host, options);
    int status = ReportOutcome(line, path, model.path, outcome, host);
    UnloadPlugin(&plugin);
    return status;
}

int Run(const std::vector<std::string>& arguments) {
    if (!arguments.empty() && arguments[0] == "check") {
        const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
#if defined(_WIN32)
        const bool windows = true;
#else
        const bool windows = false;
#endif
        return RunCheck(rest, CheckProgram{"tarnvel-host check", WriteOut, WriteErr, windows});
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        WriteOut(std::string("tarnvel-host ") + TARNVEL_VERSION_TEXT + "\n");
        return kExitImported;
    }
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(arguments, &line, &error)) {
        Say(error);
        WriteErr(kUsage);
        return kExitHostError;
    }
    if (line.help) {
        WriteOut(kUsage);
        return kExitImported;
    }
    return Import(line);
}

// Says a fixed reason without allocating: what is said when memory has run out.
void SayPlainly(const char* text) {
    std::fputs("tarnvel-host: ", stderr);
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}

// From main on, an allocation of the host's that fails ends the program with its reason and
// status 1, wherever it happens: inside a call from the plug-in too, without unwinding through
// the plug-in's frames, and even when there is no memory left to throw an exception in.
// Nothing is written half: output files are written whole or not at all (whole_file.h).
[[noreturn]] void RanOutOfMemory() {
    std::fflush(stdout);
    SayPlainly("error: the host ran out of memory");
    std::_Exit(kExitHostError);
}

// Whatever the host throws (out of memory holding a large model, a path that cannot be made
// full) is an error of the host, never told as a verdict on the file. Taking the arguments is
// inside too: from main on, running out of memory is an exit status and its reason.
template <typename Arguments>
int RunCatching(Arguments arguments) {
    std::set_new_handler(RanOutOfMemory);
    try {
        return Run(arguments());
    } catch (const std::bad_alloc&) {
        SayPlainly("error: the host ran out of memory");
    } catch (const std::exception& failure) {
        try {
            Say(std::string("error: ") + failure.what());
        } catch (...) {
            SayPlainly("error: the host failed, and ran out of memory saying why");
        }
    } catch (...) {
        SayPlainly("an unknown error");
    }
    return kExitHostError;
}

} // namespace

#if defined(_WIN32)
int wmain(int, wchar_t**) {
    return RunCatching([] { return CommandLineArguments(); });
}
#else
int main(int argc, char** argv) {
    return RunCatching([&] { return std::vector<std::string>(argv + 1, argv + argc); });
}
#endif
