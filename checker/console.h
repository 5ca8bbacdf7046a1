// What the programs say to a person, and what they are given. Text is UTF-8 inside the programs;
// a Windows console is written in UTF-16, so that any file name shows as it is, and everything
// else (a file, a pipe, a Linux terminal) gets the UTF-8 bytes.
#pragma once

#include <string>
#include <vector>

void WriteOut(const std::string& text);
void WriteErr(const std::string& text);

#if defined(_WIN32)
// The arguments of wmain in UTF-8, the program's name left out.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#endif

// When the program has a console window of its own, one that closes when it ends (it was started
// by double-click or by dropping files onto it), waits for a key first so that what it said can
// be read. Does nothing anywhere else.
void WaitForKeyIfOwnWindow();
