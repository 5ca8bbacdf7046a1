// A Windows command line as the programs take it. The C runtime's own split reads a backslash
// before a quote as an escaped quote, so a quoted folder with a trailing backslash, as cmd's
// completion and the file manager write one ("my models\", "C:\"), arrives as my models" and
// swallows the arguments after it. No path and no option holds a quote, so here a quote only
// ever opens or closes a quoted stretch, and the backslashes before it stay backslashes.
#pragma once

#include <string>
#include <vector>

namespace tarnvel {

// The arguments of a whole command line (UTF-8), the program's name left out. Spaces and tabs
// outside quotes part arguments. A run of backslashes before a quote stands for itself, halved
// when it is even (2n backslashes are how a program that quotes by the C runtime's rules writes
// n before a closing quote), and the quote opens or closes.
std::vector<std::string> SplitCommandLine(const std::string& line);

} // namespace tarnvel
