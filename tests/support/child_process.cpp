/*
 * Forks, turns the child into the program with its streams redirected and its limits set, and
 * polls from the parent until the child ends or the deadline passes. Whatever needs allocation,
 * such as the argument array and the output paths, is built before the fork, because the child may
 * make only async-signal-safe calls until exec. The parent then decodes the wait status, reads
 * both output files back and removes them.
 */
#include "tests/support/child_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeProgram(const std::vector<char*>& argv, const std::string& out,
                                const std::string& err, const ChildLimits& limits) {
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 126 means the setup failed and 127 below that exec did; the caller sees either as an
    // ordinary exit status.
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    // An ignored signal stays ignored across exec, so in the program an oversized write returns an
    // error instead of killing it.
    signal(SIGXFSZ, SIG_IGN);
    if (limits.addressSpace != 0) {
        // Soft and hard limit are set alike, so an unprivileged program cannot raise its own limit
        // again.
        const rlimit limit{rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (limits.fileSize != 0) {
        const rlimit limit{rlim_t(limits.fileSize), rlim_t(limits.fileSize)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace

// The folder must exist, and the output names in it are fixed, so runs at the same time need
// separate folders.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const fs::path& folder, const ChildLimits& limits) {
    const std::string out = (folder / "child-stdout.txt").string();
    const std::string err = (folder / "child-stderr.txt").string();
    // Owns the text that argv points into. It is filled completely first, since growing it later
    // could move the strings and leave dangling pointers.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ChildResult result;
    const pid_t child = fork();
    // With no child, the result keeps its defaults: not exited, status -1, no signal, not timed
    // out.
    if (child < 0) return result;
    if (child == 0) BecomeProgram(argv, out, err, limits);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    int raw = 0;
    while (waitpid(child, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Blocks until the killed child is reaped, so no zombie is left and its output files
            // are no longer written.
            waitpid(child, &raw, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The deadline's own SIGKILL is not reported as a signal. An exit with 3 gives exited, 3, 0;
    // an abort gives not exited, -1, SIGABRT; a timeout gives not exited, -1, 0 and timedOut.
    result.exited = !result.timedOut && WIFEXITED(raw);
    result.status = result.exited ? WEXITSTATUS(raw) : -1;
    result.signal = !result.timedOut && WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    result.out = ReadFileText(out);
    result.err = ReadFileText(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}
