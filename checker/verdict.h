// The plug-in's verdict on one model file, from its own read command linked into the program: the
// same code as the shipped plug-in decides, and the checker only tells it.
#pragma once

#include <string>
#include <vector>

#include "checker/categories.h"
#include "common/failure.h"

struct Verdict {
    Category category;
    std::string text; // what follows "PATH: " on the file's line
};

// Runs the read command on the file at path (in the form PluginPathOf gives), then releases all
// that the plug-in holds.
Verdict ReadVerdict(const std::string& path);

// A file that reads: "ok", then what an import of it would lose, "ok; WARNING; WARNING".
Verdict OkVerdict(const std::vector<std::string>& warnings);

// A file the read command refused: the plug-in's reason, and for a file without geometry what it
// holds instead, when that is anything.
Verdict RefusedVerdict(tarnvel::FailureKind kind, const std::string& reason,
                       const std::string& contents);
