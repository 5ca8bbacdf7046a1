// The whole outcome of an import as JSON, the form in which imports are compared with other tools.
// The shape is fixed; floats are the shortest decimal that reads back to the same 32-bit float.
#pragma once

#include <string>

#include "reference_host/import_run.h"
#include "reference_host/reference_host.h"

// A JSON string of the text's bytes: quote, backslash and control characters escaped, bytes of
// 0x80 and above as \u00XX (each byte one code point, whatever the code page).
void AppendJsonString(std::string& out, const std::string& bytes);
// A JSON string of UTF-8 text: its characters as they stand, and bytes that are not UTF-8 as
// AppendJsonString writes them.
void AppendJsonText(std::string& out, const std::string& utf8);

// Shortest round-trip decimal; NaN and the infinities as the strings "nan", "inf", "-inf".
void AppendJsonFloat(std::string& out, float value);

// file is the model file's full path as it was named to the host, in UTF-8 (on Windows the
// plug-in may have been given its ANSI or short form); the other texts are the plug-in's bytes.
std::string OutcomeJson(const std::string& file, const RunOutcome& outcome,
                        const ReferenceHostModel& host);
