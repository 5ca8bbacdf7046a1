// Runs a program in a child process with resource limits and a deadline, for tests of what a
// program does when memory or the disk runs out, or when it could wait forever (POSIX only).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ChildLimits {
    unsigned long long addressSpace = 0; // bytes of address space (RLIMIT_AS); 0: unlimited
    unsigned long long fileSize =
        0;            // bytes any file it writes may reach (RLIMIT_FSIZE); 0: unlimited
    int seconds = 60; // killed after this long
};

struct ChildResult {
    bool exited = false; // ended by itself, not by a signal or the deadline
    int status = -1;     // its exit status when it exited
    int signal = 0;      // the signal that ended it, when one did
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs program with arguments, its standard output and error written to files in folder, its
// standard input empty. A write past the file size limit fails (SIGXFSZ is ignored), as on a
// full disk.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& folder, const ChildLimits& limits = {});
