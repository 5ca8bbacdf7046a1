// Writing an output file whole or not at all, for the outcomes that builds are compared by: a
// full disk or a failed write never leaves a cut or empty file where a whole one is expected.
#pragma once

#include <filesystem>
#include <string>

// Writes text to a temporary file beside path and renames it onto path, so that path holds
// either what it held before or all of text; the temporary file is removed when anything fails.
// A link is followed: the file it names is replaced. A path that names no regular file (a
// terminal, a pipe, a device) is written directly, since there is no file to replace. Answers
// whether all of text was written.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text);
