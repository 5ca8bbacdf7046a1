#include "program_io/console.h"

#include <cstdio>

#include "program_io/command_line.h"
#include "program_io/wide_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnvel {

namespace {

void Put(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

#if defined(_WIN32)

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which is how a redirected stream is told apart.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void ToConsole(HANDLE console, const std::string& text) {
    const std::wstring wide = WideOf(text, CP_UTF8);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
}

// Standard output that is no console (a file, a pipe, NUL, which the C runtime takes for a
// terminal and writes a byte at a time) is written in blocks, and FlushOutput writes out what is
// held; a console gets each text as it comes. Asked once, before the first text.
bool OutputIsConsole() {
    static const bool console = [] {
        if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE))) return true;
        std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
        return false;
    }();
    return console;
}

#endif

} // namespace

#if defined(_WIN32)

void WriteOut(const std::string& text) {
    if (OutputIsConsole())
        ToConsole(GetStdHandle(STD_OUTPUT_HANDLE), text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteErr(const std::string& text) {
    // What standard output holds goes first, so that both keep their order in one file.
    if (!OutputIsConsole()) std::fflush(stdout);
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(handle))
        ToConsole(handle, text);
    else
        Put(stderr, text);
}

void FlushOutput() {
    std::fflush(stdout);
}

std::vector<std::string> CommandLineArguments() {
    return SplitCommandLine(TextOf(GetCommandLineW(), CP_UTF8));
}

bool HasOwnConsoleWindow() {
    // The console is the program's own when no other process shares it, a command prompt
    // among them.
    DWORD processes[2];
    // The call answers how many processes are attached even when the array is too small, so a
    // start from a prompt gives 2 or more; 0 means failure.
    return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKeyIfOwnWindow() {
    // Only a person at a console can press a key.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!HasOwnConsoleWindow() || !IsConsole(input) || !IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)))
        return;
    WriteOut("\nPress any key to close this window.\n");
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record;
    DWORD read = 0;
    while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
        // Key releases are skipped, or letting go of the Enter that started the program could end
        // the wait at once.
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

#else

void WriteOut(const std::string& text) {
    Put(stdout, text);
}

void WriteErr(const std::string& text) {
    Put(stderr, text);
}

bool HasOwnConsoleWindow() {
    return false;
}

void FlushOutput() {}

void WaitForKeyIfOwnWindow() {}

#endif

} // namespace tarnvel
