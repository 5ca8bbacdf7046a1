// tarnvel-test-launcher.exe: starts a program the way the Windows tests need to meet it, which
// neither Wine's command line nor a script can: with an exact command line, with a file held
// open by another process, or in a console window of its own as the file manager starts it.
//   tarnvel-test-launcher [--hold FILE] [--own-console --out FILE] -- WORD...
// The words are joined by single spaces into the command line exactly as written (quotes and
// backslashes are not escaped), and the first is the program. --hold keeps FILE open without
// sharing until the program ends; --own-console gives it a new console, with its output and
// errors written to FILE. Answers the program's exit status, or 100 when it could not be run.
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
        else
            return Fail("usage: [--hold FILE] [--own-console --out FILE] -- WORD...");
    }
    if (i + 1 >= argc || (ownConsole && out == nullptr)) return Fail("nothing to run");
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
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process))
        return Fail("cannot start the program");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return int(status);
}
