#include "checker/check_command.h"

#include <filesystem>

#include "checker/model_files.h"
#include "checker/plugin_path.h"
#include "checker/summary.h"
#include "checker/verdict.h"
#include "tarnvel_build.h"

namespace {

struct CheckOptions {
    std::vector<std::filesystem::path> paths;
    bool recursive = false;
    bool help = false;
    bool version = false;
    std::string mistake; // empty when the command line is good
};

CheckOptions ParseOptions(const std::vector<std::string>& arguments) {
    CheckOptions options;
    bool onlyPaths = false;
    for (const std::string& argument : arguments) {
        if (onlyPaths || argument.size() < 2 || argument[0] != '-') {
            options.paths.push_back(PathFromUtf8(argument));
        } else if (argument == "--") {
            onlyPaths = true;
        } else if (argument == "-r" || argument == "--recursive") {
            options.recursive = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (options.mistake.empty()) {
            options.mistake = "unknown option " + argument;
        }
    }
    if (options.mistake.empty() && options.paths.empty())
        options.mistake = "no FILE or FOLDER given";
    return options;
}

int Mistake(const CheckProgram& program, const std::string& what, bool withUsage) {
    program.err(program.name + ": " + what + "\n" + (withUsage ? CheckUsage(program.name) : ""));
    return kCheckCannotRun;
}

Verdict VerdictOn(const std::filesystem::path& file) {
    const PluginPath path = PluginPathOf(file);
    if (!path.problem.empty()) return {Category::CouldNotBeRead, path.problem};
    return ReadVerdict(path.path);
}

} // namespace

std::string CheckUsage(const std::string& name) {
    std::string usage =
        "usage: " + name +
        " [-r] FILE|FOLDER...\n"
        "Says of each model file whether the tarnvel plug-in can read it, and what an import "
        "would\n"
        "lose: one line per file, \"ok\" or why not, then how many were of each kind. A folder\n"
        "stands for its .mdx files.\n"
        "  -r, --recursive  the .mdx files of sub-folders too\n"
        "  -h, --help       this text\n"
        "      --version    the version of the plug-in that gives the verdict\n"
        "Exit status: 0 when every file reads, 2 when one does not, 1 for a mistake on the\n"
        "command line.\n";
#if defined(_WIN32)
    usage += "Files or a folder can also be dropped onto the program in the file manager.\n";
#endif
    return usage;
}

int RunCheck(const std::vector<std::string>& arguments, const CheckProgram& program) {
    const CheckOptions options = ParseOptions(arguments);
    if (options.help) {
        program.out(CheckUsage(program.name));
        return kCheckAllRead;
    }
    if (options.version) {
        program.out(program.name + " " + TARNVEL_BUILD_TEXT + "\n");
        return kCheckAllRead;
    }
    if (!options.mistake.empty()) return Mistake(program, options.mistake, true);

    const ModelFiles found = FindModelFiles(options.paths, options.recursive);
    for (const std::string& problem : found.problems)
        program.err(program.name + ": " + problem + "\n");
    if (found.files.empty()) {
        if (!found.problems.empty()) return kCheckNotAllRead;
        return Mistake(program,
                       options.recursive ? "no model files to check"
                                         : "no model files to check (-r looks into sub-folders)",
                       false);
    }

    CategoryCounts counts{};
    for (const std::filesystem::path& file : found.files) {
        const Verdict verdict = VerdictOn(file);
        ++counts[size_t(verdict.category)];
        program.out(Utf8Of(file) + ": " + verdict.text + "\n");
    }
    program.out(SummaryLine(counts) + "\n");
    const bool allRead = counts[size_t(Category::Ok)] + counts[size_t(Category::OkWithWarnings)] ==
                         found.files.size();
    return allRead && found.problems.empty() ? kCheckAllRead : kCheckNotAllRead;
}
