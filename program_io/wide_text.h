// Text between a code page and UTF-16 on Windows, through the system's own conversions: the one
// home of the programs' calls to them (the console's UTF-8, the ANSI code page the plug-in takes
// paths in, Windows' own folding of file names and its messages). Nothing elsewhere.
#pragma once

#include <string>

namespace tarnvel {

#if defined(_WIN32)
// text, in the code page (CP_UTF8, CP_ACP), as UTF-16; flags as MultiByteToWideChar takes them.
// Empty for text that does not convert under those flags.
std::wstring WideOf(const std::string& text, unsigned codePage, unsigned long flags = 0);

// wide in the code page; flags as WideCharToMultiByte takes them. usedDefault, when given, tells
// whether a character had no equal there and the code page's default stands for it (never for
// UTF-8, which has every character). Empty for text that does not convert under those flags.
std::string TextOf(const std::wstring& wide, unsigned codePage, unsigned long flags = 0,
                   bool* usedDefault = nullptr);
#endif

} // namespace tarnvel
