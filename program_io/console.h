// What the programs say to a person, and what they are given. Text is UTF-8 inside the programs;
// a Windows console is written in UTF-16, so that any file name shows as it is, and everything
// else (a file, a pipe, a Linux terminal) gets the UTF-8 bytes.
#pragma once

#include <string>
#include <vector>

namespace tarnvel {

// On Windows a console gets each text as it is written; any other standard output gets it in
// blocks, written out by FlushOutput and at exit. Natively each text is written out at once.
void WriteOut(const std::string& text);
void WriteErr(const std::string& text);
void FlushOutput();

#if defined(_WIN32)
// The program's arguments in UTF-8, its name left out, split from the command line as Windows
// gave it (SplitCommandLine), so that a quoted folder keeps its trailing backslash.
std::vector<std::string> CommandLineArguments();
#endif

// Whether the program has a console window of its own, one that closes when it ends: it was
// started by double-click or by dropping files or folders onto it in the file manager. False
// anywhere but Windows.
bool HasOwnConsoleWindow();

// In a console window of its own, waits for a key first so that what the program said can be
// read. Does nothing anywhere else, nor when there is no person at the console to press one.
void WaitForKeyIfOwnWindow();

} // namespace tarnvel
