// The influence step: after the reading pass, every geoset vertex gets the list of the nodes that
// move it, each with its weight.
#pragma once

#include <cstdint>

#include "mdx/parsed_model.h"

// Answers 0 when a list cannot be allocated, and before making any list when the lists would take
// the plug-in's live memory (the file's buffer of fileSize bytes included) past 64 times fileSize
// plus 1 MiB.
int BuildVertexInfluences(ParsedModel& model, uint64_t fileSize);
