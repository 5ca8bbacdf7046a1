// tarnvel-test-launcher.exe: starts a program the way the Windows tests need to meet it, which
// neither Wine's command line nor a script can: with an exact command line, with a file held
// open by another process, in a console window of its own as the file manager starts it, or
// stopped before it runs while the test prepares what it will meet.
//   tarnvel-test-launcher [--hold FILE] [--own-console --out FILE] [--pid FILE --go FILE]
//                         -- WORD...
// The words are joined by single spaces into the command line exactly as written (quotes and
// backslashes are not escaped), and the first is the program. --hold keeps FILE open without
// sharing until the program ends; --own-console gives it a new console, with its output and
// errors written to FILE; --pid writes the program's process number to FILE before it runs, and
// lets it run once the file --go names exists. Answers the program's exit status, or 100 when it
// could not be run.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "tarnvel-test-launcher: %s (error %lu)\n", what, GetLastError());
    return 100;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const wchar_t* hold = nullptr;
    const wchar_t* out = nullptr;
    const wchar_t* pid = nullptr;
    const wchar_t* go = nullptr;
    bool ownConsole = false;
    int i = 1;
    for (; i < argc && std::wstring(argv[i]) != L"--"; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--hold" && i + 1 < argc)
            hold = argv[++i];
        else if (option == L"--out" && i + 1 < argc)
            out = argv[++i];
        else if (option == L"--own-console")
            ownConsole = true;
        else if (option == L"--pid" && i + 1 < argc)
            pid = argv[++i];
        else if (option == L"--go" && i + 1 < argc)
            go = argv[++i];
        else
            return Fail("usage: [--hold FILE] [--own-console --out FILE] [--pid FILE --go FILE] "
                        "-- WORD...");
    }
    if (i + 1 >= argc || (ownConsole && out == nullptr) || (pid == nullptr) != (go == nullptr))
        return Fail("nothing to run");
    std::wstring line;
    for (++i; i < argc; ++i)
        line += (line.empty() ? L"" : L" ") + std::wstring(argv[i]);

    HANDLE held = INVALID_HANDLE_VALUE;
    if (hold != nullptr) {
        held = CreateFileW(hold, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (held == INVALID_HANDLE_VALUE) return Fail("cannot hold the file");
    }
    // The program writes where this one does, or with a console of its own, to the file.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE output = INVALID_HANDLE_VALUE;
    DWORD flags = 0;
    if (ownConsole) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        output =
            CreateFileW(out, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
        if (output == INVALID_HANDLE_VALUE) return Fail("cannot write the output file");
        startup.hStdInput = nullptr;
        startup.hStdOutput = output;
        startup.hStdError = output;
        flags = CREATE_NEW_CONSOLE;
    } else {
        for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    if (pid != nullptr) flags |= CREATE_SUSPENDED;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process))
        return Fail("cannot start the program");
    if (pid != nullptr) {
        if (std::FILE* file = _wfopen(pid, L"w")) {
            std::fprintf(file, "%lu\n", process.dwProcessId);
            std::fclose(file);
        }
        while (GetFileAttributesW(go) == INVALID_FILE_ATTRIBUTES)
            Sleep(20);
        ResumeThread(process.hThread);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return int(status);
}
