// The influence step: after the reading pass, every geoset vertex gets the list of the nodes that
// move it, each with its weight.
#pragma once

#include <cstdint>

#include "mdx/parsed_model.h"

namespace tarnvel {

// Answers 0 when a list cannot be allocated, and before making any list when the lists would take
// the plug-in's live memory past the memory bound (mdx/model_memory.h), when there is one.
int BuildVertexInfluences(ParsedModel& model);

} // namespace tarnvel
