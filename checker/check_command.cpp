/*
 * Runs the check from the command line to the exit status. ParseOptions sorts the arguments into
 * options and paths, FindModelFiles turns the paths into files, and VerdictOn judges them one at a
 * time. RunCheck counts the verdicts by category and prints a line per file or, with --tga, hands
 * the verdicts of readable files to TgaConversions, whose lines follow after the last file. The
 * folder listings and texture headers are shared by the whole loop. Text leaves only through
 * program.out and program.err, so the same code serves differently started programs.
 */
#include "checker/check_command.h"

#include <filesystem>

#include "builder/folder_listings.h"
#include "checker/model_files.h"
#include "checker/summary.h"
#include "checker/tga_conversion.h"
#include "checker/verdict.h"
#include "program_io/plugin_path.h"
#include "tarnvel_build.h"

namespace tarnvel {

namespace {

struct CheckOptions {
    std::vector<std::filesystem::path> paths;
    bool recursive = false;
    bool tga = false;
    bool help = false;
    bool version = false;
    std::string mistake; // empty when the command line is good
};

// Goes through all the arguments even after a mistake, so a later --help or --version is still
// seen. Options and paths may be mixed: "a.mdx -r b" gives two paths and recursive.
CheckOptions ParseOptions(const std::vector<std::string>& arguments, bool windowsOptions) {
    CheckOptions options;
    // Set by "--", after which every argument is a path, so a file named "-r" can be given.
    bool onlyPaths = false;
    for (const std::string& argument : arguments) {
        // A Windows path may start with a slash: only these two are options.
        if (!onlyPaths && windowsOptions && argument == "/?") {
            options.help = true;
        } else if (!onlyPaths && windowsOptions && (argument == "/r" || argument == "/R")) {
            options.recursive = true;
        } else if (onlyPaths || argument.size() < 2 || argument[0] != '-') {
            // Reached by anything without a leading dash, and by a lone "-" or an empty argument,
            // which are too short to be options. Without windowsOptions "/r" comes here as well,
            // as an ordinary path.
            options.paths.push_back(PathFromUtf8(argument));
        } else if (argument == "--") {
            onlyPaths = true;
        } else if (argument == "-r" || argument == "--recursive") {
            options.recursive = true;
        } else if (argument == "--tga") {
            options.tga = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (options.mistake.empty()) {
            // Only the first unknown option is kept: "-x -y" is reported as "unknown option -x".
            options.mistake = "unknown option " + argument;
        }
    }
    // An unknown option takes precedence over missing paths. This is also set for a bare --help,
    // which is why RunCheck must look at help and version before mistake.
    if (options.mistake.empty() && options.paths.empty())
        options.mistake = "no FILE or FOLDER given";
    return options;
}

// Gives back the exit status, so that a caller can report and return in one statement. The usage
// is added only where the command line itself was wrong.
int Mistake(const CheckProgram& program, const std::string& what, bool withUsage) {
    program.err(program.name + ": " + what + "\n" + (withUsage ? CheckUsage(program) : ""));
    return kCheckCannotRun;
}

// A path that cannot be put in the plug-in's form is not passed to ReadVerdict: the problem
// becomes the verdict's text and the file counts as one that could not be read.
Verdict VerdictOn(const FoundFile& file, tarnvel::FolderListings& listings,
                  TextureHeaders& headers) {
    const PluginPath path = PluginPathOf(file.path);
    Verdict verdict = path.problem.empty() ? ReadVerdict(path.path, listings, headers)
                                           : Verdict{Category::CouldNotBeRead, path.problem};
    // The plug-in says that it is a folder; given by a model file's name, it counts as not one.
    if (file.folder) verdict.category = Category::NotModelFile;
    return verdict;
}

// Given to --tga, a texture or an image, which it converts only as the texture of a model.
bool IsTextureFile(FailureKind kind) {
    // CategoryOfFailure puts these five kinds under NotModelFile, so such a file still gets its
    // own line and makes the status 2. The answer here only decides whether the hint about --tga
    // is given.
    return kind == FailureKind::BlpTexture || kind == FailureKind::DdsTexture ||
           kind == FailureKind::TgaImage || kind == FailureKind::PngImage ||
           kind == FailureKind::JpegImage;
}

// RunCheck calls this from two places, before the files and after the summary, and keeps it to
// once a run with saidTgaTakesModels.
void SayTgaTakesModels(const CheckProgram& program) {
    program.err(program.name +
                ": --tga converts the textures of the models given: name the model files (.mdx) "
                "or the folders that hold them.\n");
}

} // namespace

std::string CheckUsage(const CheckProgram& program) {
    const bool windows = program.windowsOptions;
    std::string usage =
        "usage: " + program.name +
        " [-r] [--tga] FILE|FOLDER...\n"
        "Says of each model file whether the tarnvel plug-in can read it, and what an\n"
        "import would lose: one line per file, \"ok\" or why not, then how many were of\n"
        "each kind. A file named is checked whatever its name; a folder stands for its\n"
        ".mdx files. Wildcards (* and ?) in the last part of FILE are expanded.\n";
    // The two option tables are separate because the Windows one names /r and /? and so needs a
    // wider first column. A change to an option's description has to be made in both.
    usage += windows ? "  -r, /r, --recursive  also the .mdx files of sub-folders (links and\n"
                       "                       junctions to folders are passed over)\n"
                       "      --tga            writes a TGA copy of each BLP and DDS texture the\n"
                       "                       import gives the host beside it (Skin.tga beside\n"
                       "                       Skin.blp or Skin.dds), which the import then\n"
                       "                       takes, but for a file beside the model under the\n"
                       "                       name the model gives, which the host is still\n"
                       "                       given; a file already there is left as it is.\n"
                       "                       Tells what was written, what was there and what\n"
                       "                       could not be converted, instead of how each file\n"
                       "                       reads\n"
                       "  -h, /?, --help       this text\n"
                       "      --version        the version of the plug-in that gives the verdict\n"
                     : "  -r, --recursive  also the .mdx files of sub-folders (links to folders\n"
                       "                   are passed over)\n"
                       "      --tga        writes a TGA copy of each BLP and DDS texture the\n"
                       "                   import gives the host beside it (Skin.tga beside\n"
                       "                   Skin.blp or Skin.dds), which the import then takes,\n"
                       "                   but for a file beside the model under the name the\n"
                       "                   model gives, which the host is still given; a file\n"
                       "                   already there is left as it is. Tells what was\n"
                       "                   written, what was there and what could not be\n"
                       "                   converted, instead of how each file reads\n"
                       "  -h, --help       this text\n"
                       "      --version    the version of the plug-in that gives the verdict\n";
    usage += "Exit status: 0 when every file reads (and with --tga, when every BLP and DDS\n"
             "texture has its TGA), 2 when not, 1 for a mistake on the command line.\n";
    if (windows)
        usage += "Files or folders can also be dropped onto the program in the file manager;\n"
                 "a folder dropped is searched with its sub-folders.\n";
    return usage;
}

int RunCheck(const std::vector<std::string>& arguments, const CheckProgram& program) {
    const CheckOptions options = ParseOptions(arguments, program.windowsOptions);
    // Help wins over version, and both win over a mistake: "--help --bogus" prints the usage to
    // out and answers 0.
    if (options.help) {
        program.out(CheckUsage(program));
        return kCheckAllRead;
    }
    if (options.version) {
        program.out(program.name + " " + TARNVEL_BUILD_TEXT + "\n");
        return kCheckAllRead;
    }
    if (!options.mistake.empty()) return Mistake(program, options.mistake, true);

    // A drop onto the program leaves no way to type -r, so dropped stands in for it.
    const ModelFiles found = FindModelFiles(options.paths, options.recursive || program.dropped);
    for (const std::string& sentence : found.said)
        program.err(program.name + ": " + sentence + "\n");
    const bool saidTgaTakesModels = options.tga && found.foldersWithoutModels > 0;
    if (saidTgaTakesModels) SayTgaTakesModels(program);
    // Nothing to check ends in one of three ways: 2 when the search met a problem, 1 without more
    // words when the search has already said why, and otherwise 1 with a message but no usage.
    if (found.files.empty()) {
        if (found.problem) return kCheckNotAllRead;
        // What the folders hold instead has been said.
        if (!found.said.empty()) return kCheckCannotRun;
        return Mistake(program, "no model files to check", false);
    }

    tarnvel::FolderListings listings; // the run's: each folder is listed once
    TextureHeaders headers;           // and each texture file's header read once
    // Works on the same listings as the verdicts, and is declared after them so that it is
    // destroyed first.
    TgaConversions tga(listings);
    // Zeroed by the braces, as the loop only adds to it. The index is the numeric value of
    // Category.
    CategoryCounts counts{};
    bool textureFileGiven = false;
    for (const FoundFile& file : found.files) {
        const Verdict verdict = VerdictOn(file, listings, headers);
        // Counted before the branches below, so each file is counted exactly once whether or not
        // it reads; the test for allRead relies on that.
        ++counts[size_t(verdict.category)];
        textureFileGiven = textureFileGiven || IsTextureFile(verdict.failure);
        // With --tga, the files whose textures could not be looked for, and those whose textures
        // are found nowhere; what was done with the textures follows once every model that uses
        // them is counted.
        if (!options.tga || !Reads(verdict.category)) {
            program.out(Utf8Of(file.path) + ": " + verdict.text + "\n");
            // Keeps a file that does not read away from ConvertTexturesOf, and without --tga keeps
            // every file away from it.
            continue;
        }
        if (!verdict.texturesFoundNowhere.empty())
            program.out(Utf8Of(file.path) + ": " + verdict.texturesFoundNowhere + "\n");
        tga.ConvertTexturesOf(verdict);
    }
    for (const std::string& line : tga.Lines())
        program.out(line + "\n");
    // Taken after the loop, when the last model's textures have been handed over; the summary and
    // the exit status both use this one copy.
    const TgaCounts converted = tga.Counts();
    program.out((options.tga ? TgaSummaryLine(counts, converted) : SummaryLine(counts)) + "\n");
    if (options.tga && textureFileGiven && !saidTgaTakesModels) SayTgaTakesModels(program);
    // With 3 files ok, 1 ok with warnings and 1 damaged, 4 is compared with 5 and the run answers
    // 2. Warnings alone do not change the status.
    const bool allRead = counts[size_t(Category::Ok)] + counts[size_t(Category::OkWithWarnings)] ==
                         found.files.size();
    const bool allConverted = converted.notConverted == 0;
    // A problem met in the search gives 2 even when all the files that were found read well, since
    // others may have been missed.
    return allRead && allConverted && !found.problem ? kCheckAllRead : kCheckNotAllRead;
}

} // namespace tarnvel
