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
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

void Write(DWORD which, std::FILE* stream, const std::string& text) {
    const HANDLE handle = GetStdHandle(which);
    if (IsConsole(handle)) {
        const std::wstring wide = WideOf(text, CP_UTF8);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    Put(stream, text);
}

#endif

} // namespace

#if defined(_WIN32)

void WriteOut(const std::string& text) {
    Write(STD_OUTPUT_HANDLE, stdout, text);
}

void WriteErr(const std::string& text) {
    Write(STD_ERROR_HANDLE, stderr, text);
}

std::vector<std::string> CommandLineArguments() {
    return SplitCommandLine(TextOf(GetCommandLineW(), CP_UTF8));
}

bool HasOwnConsoleWindow() {
    // The console is the program's own when no other process shares it, a command prompt
    // among them.
    DWORD processes[2];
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

void WaitForKeyIfOwnWindow() {}

#endif

} // namespace tarnvel
