// The check as a program runs it: tarnvel-check.exe on Windows, tarnvel-host check natively.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tarnvel {

enum CheckExit {
    kCheckAllRead = 0,   // every file reads, with or without warnings
    kCheckCannotRun = 1, // a mistake on the command line, nothing to check, or a program error
    kCheckNotAllRead = 2 // some file does not read, a folder could not be listed, or (--tga) a
                         // BLP texture was not converted
};

struct CheckProgram {
    std::string name;                            // as the usage and the messages call the program
    std::function<void(const std::string&)> out; // the files' lines, the summary, help, version
    std::function<void(const std::string&)> err; // mistakes, and what is said of folders
    bool windowsOptions = false; // also "/?" and "/r", as a Windows program takes them
    bool dropped = false; // started by the file manager with what was dropped onto it: folders
                          // are searched with their sub-folders
};

// Runs the check on the program's arguments (UTF-8, the program's own name left out) and
// answers the exit status.
int RunCheck(const std::vector<std::string>& arguments, const CheckProgram& program);

// The usage text, for --help and after a mistake, in lines of at most 79 columns.
std::string CheckUsage(const CheckProgram& program);

} // namespace tarnvel
